// Boot, reset, the passing of device time, and what the device has loaded.
#include "steps.h"
#include "text.h"

#include <cehost/clock.h>
#include <cehost/device.h>
#include <cehost/gwes.h>

#include <ce/modules.h>
#include <ce/wstring.h>

#include <chrono>

namespace cesim {

// The idle signal is not given while this (participating) thread runs, so it looks again each
// millisecond.
bool settle_device() {
    auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSettleMs);
    while (!cehost::wait_device_idle(1))
        if (std::chrono::steady_clock::now() >= limit) return false;
    return true;
}

// Steps that boot or reset the device, let its time pass, and check which module is loaded or
// which driver runs the display. Boot and reset hand error down for the device to fill in, while
// the two checks write their own and change nothing on the device.
StepStatus run_boot(Session& session, const Step&, std::string& error) {
    return cehost::device().boot(session.profile, session.image, error) ? StepStatus::Done
                                                                        : StepStatus::Failed;
}

StepStatus run_reset(Session&, const Step&, std::string& error) {
    return cehost::device().reset(error) ? StepStatus::Done : StepStatus::Failed;
}

StepStatus run_wait(Session&, const Step& step, std::string&) {
    cehost::run_device_for(step.args[0].number);
    // What falls due at the wait's last moment runs before the next step looks.
    if (cehost::clock_mode() == cehost::ClockMode::Discrete) settle_device();
    return StepStatus::Done;
}

StepStatus run_expect_module(Session&, const Step& step, std::string& error) {
    const std::string& name = step.args[0].text;
    std::u16string module = wide(name);
    // A name that is empty once converted is bad input, rather than a module reported as not
    // loaded.
    if (module.empty()) {
        error = "expect module: \"" + name + "\" is no module name";
        return StepStatus::BadInput;
    }
    // The lookup neither loads the module nor adds a reference, so checking does not alter the
    // answer.
    if (GetModuleHandleW(module.c_str())) return StepStatus::Done;
    error = "expected " + name + " to be loaded, but the device has no such module";
    return StepStatus::Failed;
}

StepStatus run_expect_display(Session&, const Step& step, std::string& error) {
    const std::string& name = step.args[0].text;
    cehost::DisplayInfo display = cehost::display_info();
    // Tested before the driver name, so a device without a display gets its own message.
    if (!display.up) {
        error = "expected the display on " + name + ", but the device has no display";
        return StepStatus::Failed;
    }
    // Case is ignored: "hlxvideo.DLL" matches "HLXVideo.dll".
    if (lstrcmpiW(display.driver.c_str(), wide(name).c_str()) == 0) return StepStatus::Done;
    error = "expected the display on " + name + ", but it runs on " + narrow(display.driver);
    return StepStatus::Failed;
}

} // namespace cesim
