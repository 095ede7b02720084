// Shots against reference pictures: `expect shot panel|virtual|external`, and --update-golden,
// which rewrites a reference that does not match instead of failing.
#include "golden.h"
#include "png.h"
#include "steps.h"

#include <filesystem>
#include <iostream>

namespace cesim {
namespace {

// The step's picture, named as its messages name it, against the reference REF (its argument
// at REF_AT).
StepStatus expect_shot(Session& session, const Step& step, const Picture& shown, const std::string& name,
                       size_t ref_at, std::string& error) {
    Match match;
    if (const FlagValue* flag = step.flag("--tolerance");
        flag && !tolerance_of(flag->values[0].number, match, error)) {
        // tolerance_of names no step, so the verb is put before its message.
        error = std::string(step.verb->name) + ": " + error;
        return StepStatus::BadInput;
    }
    if (const FlagValue* flag = step.flag("--diff")) match.diff = flag->values[0].text;
    const std::string& ref = step.args[ref_at].text;
    std::string why;
    // Looked up before reading, so that a missing reference and an unreadable one are told apart.
    bool present = std::filesystem::exists(ref);
    auto reference = present ? read_png(ref, why) : std::nullopt;
    // Only a missing reference may be created under --update-golden. One that exists but cannot be
    // read ends the step, and the file is left as it is.
    if (!reference && !(session.update_golden && !present)) {
        error = std::string(step.verb->name) + ": " + (present ? why : ref + ": no such reference picture");
        return StepStatus::BadInput;
    }
    // A missing reference counts as Failed, which leads to the rewrite below.
    StepStatus matched =
        reference ? match_pictures(shown, name, *reference, ref, match, why) : StepStatus::Failed;
    if (matched == StepStatus::Done) {
        std::cout << step.verb->name << ": " << size_text(shown) << " as " << ref << std::endl;
        return StepStatus::Done;
    }
    // Failed covers differing sizes as well as differing pixels, so both lead to a rewrite.
    // BadInput, from a difference picture that could not be written, goes past it and the
    // reference stays.
    if (matched == StepStatus::Failed && session.update_golden) {
        if (!write_png(ref, shown, why)) {
            error = std::string(step.verb->name) + ": " + why;
            return StepStatus::BadInput;
        }
        session.rewritten.push_back(ref);
        std::cout << step.verb->name << ": rewrote " << ref << " (" << (reference ? why : "it was missing")
                  << ")" << std::endl;
        return StepStatus::Done;
    }
    error = std::string(step.verb->name) + ": " + why;
    return matched;
}

} // namespace

// The picture is taken first; if that fails, its status and message are the step's and no
// reference is read.
StepStatus run_expect_shot_panel(Session& session, const Step& step, std::string& error) {
    Picture picture;
    if (StepStatus found = panel_picture(step, picture, error); found != StepStatus::Done) return found;
    return expect_shot(session, step, picture, "the glass", 0, error);
}

StepStatus run_expect_shot_virtual(Session& session, const Step& step, std::string& error) {
    Picture picture;
    if (StepStatus found = virtual_picture(picture, error); found != StepStatus::Done) return found;
    return expect_shot(session, step, picture, "the virtual frame buffer", 0, error);
}

StepStatus run_expect_shot_external(Session& session, const Step& step, std::string& error) {
    Picture picture;
    if (StepStatus found = monitor_picture(step, picture, error); found != StepStatus::Done) return found;
    // The monitor is argument 0 here, so the reference is argument 1, where the other two steps
    // have it at 0.
    return expect_shot(session, step, picture, "external monitor " + step.args[0].text, 1, error);
}

} // namespace cesim
