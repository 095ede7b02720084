/*
 * Runs a scenario's steps in order and stops at the first that is not done, turning its status
 * into an exit status. Each step runs under a guard that returns even if the step resets the
 * device, and a reset still pending is then carried out before the step counts as done. Around
 * each step the loop marks in the session which message boxes appeared.
 */
#include "step_loop.h"
#include "commands.h"
#include "run_report.h"

#include <cehost/answers.h>
#include <cehost/device.h>
#include <cehost/system.h>

#include <ce/kernel.h>

#include <chrono>
#include <iostream>

namespace cesim {
namespace {

int exit_status(StepStatus status) {
    return status == StepStatus::BadInput ? kExitBadInput : kExitDeviceFailed;
}

} // namespace

std::string step_text(const Step& step) {
    std::string text(step.verb->name);
    for (auto& arg : step.args)
        text += " " + arg.text;
    return text;
}

std::optional<int> run_steps(const Scenario& scenario, Session& session, bool echo,
                             std::vector<StepResult>* results) {
    std::string error;
    for (const Step& step : scenario.steps) {
        std::string text = step_text(step);
        auto wall_start = std::chrono::steady_clock::now();
        DWORD device_start = GetTickCount();
        if (echo)
            std::cout << "[" << scenario.file << ":" << step.line << ", " << GetTickCount() << " ms] " << text
                      << std::endl;
        StepStatus result = StepStatus::Done;
        bool expectation = step.verb->name.starts_with("expect");
        // Expectations leave the range alone, so several in a row can all check the message boxes
        // of the last step that acted.
        if (!expectation) session.last_boxes_from = cehost::message_boxes().size();
        // A call of the step that resets the device does not come back: the step ends there.
        if (!cehost::run_until_reset([&] { result = step.verb->run(session, step, error); }))
            std::cout << text << ": the device resets" << std::endl;
        if (!expectation) session.last_boxes_to = cehost::message_boxes().size();
        if (result == StepStatus::Done && !cehost::device().poll_reset(error)) result = StepStatus::Failed;
        if (results) {
            // A boot or reset starts the device clock again from 0.
            DWORD device_end = GetTickCount();
            std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
            // The result keeps a pointer into the scenario's steps, so the scenario must outlive
            // RESULTS. If the clock restarted, the time since then is recorded: a start of 5000
            // and an end of 300 give 300.
            results->push_back(
                {&step, result, result == StepStatus::Done ? "" : where(scenario, step) + error,
                 device_end >= device_start ? device_end - device_start : device_end, wall.count()});
        }
        if (result != StepStatus::Done) {
            std::cerr << where(scenario, step) << error << std::endl;
            return exit_status(result);
        }
    }
    return std::nullopt;
}

} // namespace cesim
