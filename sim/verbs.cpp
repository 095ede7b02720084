#include "verbs.h"

#include <cehost/clock.h>
#include <cehost/device.h>

namespace cesim {
namespace {

bool run_boot(Session& session, const Step&, std::string& error) {
    return cehost::device().boot(session.profile, session.image, error);
}

bool run_reset(Session&, const Step&, std::string& error) {
    return cehost::device().reset(error);
}

bool run_wait(Session&, const Step& step, std::string&) {
    cehost::run_device_for(step.args[0].number);
    return true;
}

constexpr Verb kVerbs[] = {
    {"boot", "boot", "boot the device from the profile into the image", {}, 0, DeviceUse::Boots, run_boot},
    {"reset",
     "reset",
     "soft reset: stop everything, boot again from the image",
     {},
     0,
     DeviceUse::Needs,
     run_reset},
    {"wait",
     "wait MS",
     "let the device run until its clock has moved by MS milliseconds",
     {ArgKind::Number},
     1,
     DeviceUse::Needs,
     run_wait},
};

} // namespace

std::span<const Verb> verbs() {
    return kVerbs;
}

const Verb* find_verb(std::string_view name) {
    for (const Verb& verb : kVerbs)
        if (verb.name == name) return &verb;
    return nullptr;
}

} // namespace cesim
