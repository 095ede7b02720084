// The view's status line: the virtual screen's size, orientation and zoom, as the product's
// running driver reports them, or the device's own driver when the product's is not running.
#pragma once

#include <config/configuration.h>

#include <string>

namespace cesim {

// What GWES runs its display on.
struct DisplayFacts {
    bool up = false;
    std::string driver; // "DDI.DLL"
    int width = 0;
    int height = 0;
};

// The line for DISPLAY and the product's RUNNING configuration (null, or one with
// LX_OPTION_DISABLED, when the product's driver does not run).
std::string status_text(const DisplayFacts& display, const LXConfiguration* running);

// The line for the running device, asking HLXVideo.dll's LXGetCurrentConfiguration as any
// program on the device would.
std::string device_status();
// The product's running configuration, as LXGetCurrentConfiguration gives it; false when the
// product's driver does not run.
bool running_configuration(LXConfiguration& running);
// Degrees the screen stands turned on the glass: the running virtual screen's orientation, 0
// without one.
int screen_turn();

} // namespace cesim
