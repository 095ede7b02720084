// The backlight and the power source as the hardware has them, and the named events the device
// set since it started.
#include "steps.h"

#include <cehost/clock.h>
#include <cehost/hardware.h>
#include <cehost/system.h>

#include <iostream>
#include <string>

namespace cesim {
namespace {

struct SourceRow {
    const char* word;
    cehost::PowerSource source;
};
// Read in both directions: run_power_source turns a word into a source, source_word turns a source
// back into its word. A new row serves both, but the error text in run_power_source spells the
// words out by hand.
constexpr SourceRow kSources[] = {{"battery", cehost::PowerSource::Battery}, {"ac", cehost::PowerSource::AC}};

const char* source_word(cehost::PowerSource source) {
    for (const SourceRow& row : kSources)
        if (row.source == source) return row.word;
    return "?";
}

// Copies each byte into one UTF-16 unit without decoding UTF-8, so the text must be ASCII to come
// out as the same name.
std::u16string widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

} // namespace

// Gives text such as "on, level 3, battery", shared by the printing step and by the failure
// message of run_expect_backlight.
std::string describe_backlight() {
    return std::string(cehost::backlight_on() ? "on" : "off") + ", level " +
           std::to_string(cehost::backlight_level()) + ", " + source_word(cehost::power_source());
}

StepStatus run_backlight(Session&, const Step&, std::string&) {
    // Lets the device finish what earlier steps set off, so the state printed is a settled one.
    cehost::wait_device_idle();
    std::cout << describe_backlight() << std::endl;
    return StepStatus::Done;
}

StepStatus run_expect_backlight(Session&, const Step& step, std::string& error) {
    const std::string& state = step.args[0].text;
    if (state != "on" && state != "off") {
        error = "expect backlight: on or off, not \"" + state + "\"";
        return StepStatus::BadInput;
    }
    cehost::wait_device_idle();
    // The check above leaves only two words, so "off" makes the right side false and matches a
    // backlight that is not on.
    bool matches = cehost::backlight_on() == (state == "on");
    // The level is optional: without a second argument only on or off is compared.
    if (step.args.size() > 1) matches = matches && cehost::backlight_level() == int(step.args[1].number);
    if (matches) return StepStatus::Done;
    error = "expected the backlight " + state + (step.args.size() > 1 ? " at " + step.args[1].text : "") +
            ", got " + describe_backlight();
    return StepStatus::Failed;
}

StepStatus run_power_source(Session&, const Step& step, std::string& error) {
    for (const SourceRow& row : kSources) {
        if (step.args[0].text != row.word) continue;
        cehost::set_power_source(row.source);
        // Waits after the change, so the next step meets a device that has already reacted to the
        // new source.
        cehost::wait_device_idle();
        return StepStatus::Done;
    }
    error = "power-source: ac or battery, not \"" + step.args[0].text + "\"";
    return StepStatus::BadInput;
}

// The count must match exactly: 0 checks that the event was not set at all, and 2 fails when it
// was set three times.
StepStatus run_expect_event(Session&, const Step& step, std::string& error) {
    cehost::wait_device_idle();
    int sets = cehost::named_event_sets(widen(step.args[0].text));
    if (sets == int(step.args[1].number)) return StepStatus::Done;
    error = "expected \"" + step.args[0].text + "\" set " + step.args[1].text + " times since boot, got " +
            std::to_string(sets);
    return StepStatus::Failed;
}

} // namespace cesim
