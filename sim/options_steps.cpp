// The product's global options, read and written through HLXVideo.dll's client API as the
// settings applet does.
#include "client_api.h"
#include "steps.h"

#include <config/options.h>

#include <iostream>
#include <string>
#include <string_view>

namespace cesim {
namespace {

// A field of the global options: the item switches take 0 or 1, the timings and steps any number.
struct OptionField {
    // The member pointer lets show and set reach a field by its scenario name; it fits DWORD
    // members only.
    std::string_view name;
    DWORD LXGlobalOptions::*member;
    bool is_switch;
};
constexpr OptionField kOptionFields[] = {
    {"today-item", &LXGlobalOptions::ShowTodayItem, true},
    {"status-icon", &LXGlobalOptions::ShowStatusBarIcon, true},
    {"pan-delay", &LXGlobalOptions::ControlRepeatDelay, false},
    {"pan-step", &LXGlobalOptions::ScrollStep, false},
    {"edge-scroll-delay", &LXGlobalOptions::EdgeScrollDelay, false},
    {"edge-scroll-step", &LXGlobalOptions::EdgeScrollStep, false},
};

// Built from the table, so the error text for an unknown field lists a new row without further
// change.
std::string field_names() {
    std::string out;
    for (const OptionField& f : kOptionFields)
        out += (out.empty() ? "" : ", ") + std::string(f.name);
    return out;
}

} // namespace

// Reads the whole record in one call, then prints the fields in table order, one "name value" line
// each.
StepStatus run_options_show(Session&, const Step&, std::string& error) {
    Video video;
    auto get = video.get<decltype(LXGetGlobalOptions)>(u"LXGetGlobalOptions");
    LXGlobalOptions options{};
    // The record is zeroed and its Size filled in before the call, here and in run_options_set.
    options.Size = sizeof options;
    if (!get || !get(&options)) {
        error = "options show: LXGetGlobalOptions failed";
        return StepStatus::Failed;
    }
    for (const OptionField& f : kOptionFields)
        std::cout << "  " << f.name << " " << options.*f.member << std::endl;
    return StepStatus::Done;
}

// Both arguments are checked before the library is loaded, so a wrong field or value is BadInput
// and changes nothing; trouble with the library itself is Failed.
StepStatus run_options_set(Session&, const Step& step, std::string& error) {
    const OptionField* field = nullptr;
    for (const OptionField& f : kOptionFields)
        if (f.name == step.args[0].text) field = &f;
    if (!field) {
        error = "options set: FIELD is one of " + field_names() + ", not \"" + step.args[0].text + "\"";
        return StepStatus::BadInput;
    }
    DWORD value = step.args[1].number;
    // DWORD has no sign, so one comparison covers the range: "today-item 2" is refused, while
    // "pan-step 2" passes.
    if (field->is_switch && value > 1) {
        error = "options set: " + step.args[0].text + " is 0 or 1, not " + step.args[1].text;
        return StepStatus::BadInput;
    }
    Video video;
    auto get = video.get<decltype(LXGetGlobalOptions)>(u"LXGetGlobalOptions");
    auto set = video.get<decltype(LXSetGlobalOptions)>(u"LXSetGlobalOptions");
    LXGlobalOptions options{};
    options.Size = sizeof options;
    // The setter takes the whole record, so the current one has to be read first; without that the
    // other fields would be written back as zero.
    if (!get || !set || !get(&options)) {
        error = "options set: cannot read the options through HLXVideo.dll";
        return StepStatus::Failed;
    }
    options.*field->member = value;
    if (!set(&options)) {
        error = "options set: LXSetGlobalOptions failed";
        return StepStatus::Failed;
    }
    // Reached only after a successful write, so the next step starts once settle_device has
    // returned.
    settle_device();
    return StepStatus::Done;
}

} // namespace cesim
