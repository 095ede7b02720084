// The glass as a person sees it: screenshots and single pixels.
#include "picture.h"
#include "json_out.h"
#include "png.h"
#include "steps.h"

#include <cehost/clock.h>
#include <cehost/hardware.h>
#include <cehost/panel.h>

#include <iostream>

namespace cesim {
namespace {

// What the glass shows once the device has finished what it is drawing.
Picture glass() {
    // The wait has to come before the read, or the picture could catch a drawing half done.
    cehost::wait_device_idle();
    Picture picture;
    // panel_rgb hands back the pixels and sets width and height through its arguments.
    picture.pixels = cehost::panel_rgb(picture.width, picture.height);
    return picture;
}

// A device without a panel has nothing to show: that is the device failing.
bool has_panel(const Picture& picture, const Step& step, std::string& error) {
    // No pixels at all is the sign of a missing panel, so callers test this before they look at a
    // coordinate.
    if (!picture.pixels.empty()) return true;
    error = std::string(step.verb->name) + ": the device has no panel";
    return false;
}

// The glass pixel a step names (its first two arguments).
StepStatus glass_pixel(const Step& step, uint32_t& rgb, std::string& error) {
    Picture picture = glass();
    if (!has_panel(picture, step, error)) return StepStatus::Failed;
    int x = static_cast<int>(step.args[0].number), y = static_cast<int>(step.args[1].number);
    // The upper bound is tested on the numbers as given, since a larger one does not fit the int
    // that contains() takes. On a glass of 240 x 320 the last pixel is (239, 319); (240, 0) is
    // BadInput, a mistake in the step and not a failure of the device.
    if (step.args[0].number > 0x7FFFFFFF || step.args[1].number > 0x7FFFFFFF || !picture.contains(x, y)) {
        error = std::string(step.verb->name) + ": (" + step.args[0].text + ", " + step.args[1].text +
                ") is outside the glass of " + size_text(picture);
        return StepStatus::BadInput;
    }
    rgb = picture.at(x, y);
    return StepStatus::Done;
}

} // namespace

// Every call takes a fresh picture of the glass. With --lit the copy is dimmed by the backlight's
// present state, so it is all black while the light is off.
StepStatus panel_picture(const Step& step, Picture& picture, std::string& error) {
    picture = glass();
    if (!has_panel(picture, step, error)) return StepStatus::Failed;
    if (step.flag("--lit")) picture = backlit(picture, cehost::backlight_on(), cehost::backlight_level());
    return StepStatus::Done;
}

StepStatus run_shot_panel(Session& session, const Step& step, std::string& error) {
    Picture picture;
    if (StepStatus found = panel_picture(step, picture, error); found != StepStatus::Done) return found;
    return write_shot(session, step, picture, error);
}

// Gives the colour as the panel holds it; the backlight plays no part here or in
// run_expect_pixel_panel.
StepStatus run_pixel_panel(Session&, const Step& step, std::string& error) {
    uint32_t rgb = 0;
    if (StepStatus found = glass_pixel(step, rgb, error); found != StepStatus::Done) return found;
    if (wants_json(step))
        print_json({{"x", step.args[0].number}, {"y", step.args[1].number}, {"colour", colour_text(rgb)}});
    else
        std::cout << colour_text(rgb) << std::endl;
    return StepStatus::Done;
}

StepStatus run_expect_pixel_panel(Session&, const Step& step, std::string& error) {
    uint32_t rgb = 0;
    if (StepStatus found = glass_pixel(step, rgb, error); found != StepStatus::Done) return found;
    uint32_t expected = step.args[2].number;
    // The match is exact, with no tolerance: 0xFF0000 against 0xFE0000 fails, and the error shows
    // both.
    if (rgb == expected) return StepStatus::Done;
    error = "expected " + colour_text(expected) + ", got " + colour_text(rgb);
    return StepStatus::Failed;
}

} // namespace cesim
