/*
 * Turns what the display and HLXVideo.dll report into one line of text. device_status takes the
 * display facts first and asks the library for its configuration only when a display is up;
 * status_text then picks the wording. screen_turn puts the same question to the library but keeps
 * just the angle.
 */
#include "view_status.h"
#include "steps.h"
#include "text.h"
#include "zoom_text.h"
#include "config/running.h"

#include <config/store.h>

#include <cehost/device.h>
#include <cehost/gwes.h>

#include <ce/kernel.h>
#include <ce/wstring.h>

#include <memory>
#include <string_view>

namespace cesim {
namespace {

// Gives back the reference LoadLibraryW added, on every return; unique_ptr does not call it for a
// null module.
struct ModuleRelease {
    void operator()(HINSTANCE__* module) const { FreeLibrary(module); }
};

} // namespace

std::string status_text(const DisplayFacts& display, const LXConfiguration* running) {
    if (!display.up) return "no display";
    if (!running || (running->Options & LX_OPTION_DISABLED))
        return "own driver " + display.driver + ", " + std::to_string(display.width) + " x " +
               std::to_string(display.height);
    return "virtual " + std::to_string(running->Width) + " x " + std::to_string(running->Height) + ", " +
           std::to_string(running->Orientation) + "\u00B0, " + zoom_text(running->ZoomX, running->ZoomY);
}

bool running_configuration(LXConfiguration& running) {
    // Without the product's driver the library is not loaded, and loading it would only run its
    // start-up to say what is already known. Held only for the question: a reset unloads it.
    std::unique_ptr<HINSTANCE__, ModuleRelease> video(
        GetModuleHandleW(u"HLXVideo.dll") ? LoadLibraryW(u"HLXVideo.dll") : nullptr);
    auto current = video ? reinterpret_cast<decltype(&LXGetCurrentConfiguration)>(
                               GetProcAddressW(video.get(), u"LXGetCurrentConfiguration"))
                         : nullptr;
    // False when the library is not loaded, lacks the entry or refuses the question; the callers
    // treat these alike.
    return current && current(LX_DISPLAY_INTERNAL, &running);
}

int screen_turn() {
    LXConfiguration running{};
    if (!cehost::device().running() || !cehost::display_info().up || !running_configuration(running) ||
        (running.Options & LX_OPTION_DISABLED))
        return 0;
    // Only quarter turns count: 270 stays 270 and 450 becomes 90, while 45 gives 0.
    return running.Orientation % 360 % 90 ? 0 : int(running.Orientation % 360);
}

std::string device_status() {
    cehost::DisplayInfo info = cehost::display_info();
    DisplayFacts display{info.up, narrow(info.driver), info.width, info.height};
    std::string light = "; light " + describe_backlight();
    if (!display.up) return status_text(display, nullptr) + light;
    LXConfiguration running{};
    bool read = running_configuration(running);
    return status_text(display, read ? &running : nullptr) + light;
}

} // namespace cesim
