// The icons of the shell's status area, where a scenario can tap them.
#include "steps.h"
#include "text.h"

#include <cehost/clock.h>
#include <cehost/status_icons.h>

#include <iostream>

namespace cesim {

// One line an icon: its window's class, its id and its rectangle (left, top, right, bottom) on
// the screen, which is the glass of an unturned panel on the device's own driver.
StepStatus run_status_icons(Session&, const Step&, std::string&) {
    cehost::wait_device_idle();
    for (const auto& icon : cehost::status_icons())
        std::cout << narrow(icon.window_class) << " " << icon.id << " (" << icon.screen.left << ", "
                  << icon.screen.top << ", " << icon.screen.right << ", " << icon.screen.bottom << ")"
                  << std::endl;
    return StepStatus::Done;
}

} // namespace cesim
