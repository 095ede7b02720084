// The device's running processes, as toolhelp lists them.
#include "steps.h"
#include "text.h"

#include <cehost/clock.h>
#include <cehost/process.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>

namespace cesim {
namespace {

// Each byte goes in as unsigned char because std::tolower is undefined for negative values, which
// bytes from 0x80 up are where char is signed.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

StepStatus run_processes(Session&, const Step&, std::string&) {
    cehost::wait_device_idle();
    for (const auto& p : cehost::running_processes())
        std::cout << p.id << " " << narrow(p.exe_name) << std::endl;
    return StepStatus::Done;
}

// Names are compared as the file system does, without regard to case.
StepStatus run_expect_process(Session&, const Step& step, std::string& error) {
    cehost::wait_device_idle();
    std::string name = lower(step.args[0].text);
    int running = 0;
    for (const auto& p : cehost::running_processes())
        if (lower(narrow(p.exe_name)) == name) ++running;
    // The count is optional. Without it one running copy is enough; with it the match is exact, so
    // two copies fail a count of 1, and a count of 0 passes only when none runs.
    bool counted = step.args.size() > 1;
    if (counted ? running == int(step.args[1].number) : running > 0) return StepStatus::Done;
    // The count is echoed as typed, so a 0x2 in the step reads 0x2 here too.
    error = "expected " + (counted ? step.args[1].text : std::string("at least one")) + " of " +
            step.args[0].text + " running, got " + std::to_string(running);
    return StepStatus::Failed;
}

} // namespace cesim
