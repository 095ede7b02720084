// Drawing on the device's screen through GDI, as a program on the device does.
#include "steps.h"
#include "test_picture.h"

#include <ce/gdi.h>
#include <ce/kernel.h>

#include <iostream>

namespace cesim {

// Success prints the size of the screen, so a scenario's output shows what was drawn on.
StepStatus run_draw_test_picture(Session&, const Step& step, std::string& error) {
    HDC screen = GetDC(nullptr);
    if (!screen) {
        error = "draw test-picture: the device has no screen (GetDC failed, error " +
                std::to_string(GetLastError()) + ")";
        return StepStatus::Failed;
    }
    int width = GetDeviceCaps(screen, HORZRES), height = GetDeviceCaps(screen, VERTRES);
    // The order matters: nothing is drawn on a screen without a size, and the dither band goes on
    // only after the picture succeeded.
    bool drawn = width > 0 && height > 0 && draw_test_picture(screen, width, height, error) &&
                 (!step.flag("--dither") || draw_dither_band(screen, width, height, error));
    // Neither drawing function ran in this case, so the message has to be set here.
    if (width <= 0 || height <= 0) error = "draw test-picture: the screen has no size";
    // Released ahead of both returns, so a failed drawing gives the device context back too.
    ReleaseDC(nullptr, screen);
    if (!drawn) return StepStatus::Failed;
    std::cout << "draw test-picture: " << width << " x " << height << std::endl;
    return StepStatus::Done;
}

} // namespace cesim
