// The input panel shown or hidden, as its button in the menu bar would.
#include "steps.h"

#include <ce/sip.h>
#include <cehost/clock.h>

#include <iostream>

namespace cesim {
namespace {

constexpr DWORD kFollowMs = 50; // the windows that follow the panel move in this time

} // namespace

StepStatus run_sip(Session&, const Step& step, std::string& error) {
    const std::string& what = step.args[0].text;
    if (what != "show" && what != "hide") {
        error = "sip: show or hide, not \"" + what + "\"";
        return StepStatus::BadInput;
    }
    if (!SipShowIM(what == "show" ? SIPF_ON : SIPF_OFF)) {
        error = "sip: the device has no input panel";
        return StepStatus::BadInput;
    }
    cehost::run_device_for(kFollowMs);
    SIPINFO info{};
    info.cbSize = sizeof info;
    SipGetInfo(&info);
    const RECT& r = info.rcVisibleDesktop;
    std::cout << "sip: " << (what == "show" ? "shown" : "hidden") << ", the visible desktop (" << r.left
              << ", " << r.top << ", " << r.right << ", " << r.bottom << ")" << std::endl;
    return StepStatus::Done;
}

} // namespace cesim
