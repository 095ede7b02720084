// The external monitors as a person sees them, numbered from 1: screenshots and single pixels.
#include "picture.h"
#include "json_out.h"
#include "steps.h"

#include <cehost/clock.h>
#include <cehost/monitor.h>

#include <iostream>

namespace cesim {
namespace {} // namespace

// Waits for the device to go idle before reading the pixels, so drawing still under way gets
// finished first. On BadInput the picture is left untouched.
StepStatus monitor_picture(const Step& step, Picture& picture, std::string& error) {
    cehost::wait_device_idle();
    DWORD number = step.args[0].number;
    int count = cehost::monitor_count();
    if (number < 1 || number > DWORD(count)) {
        error = std::string(step.verb->name) + ": the device has no external monitor " + step.args[0].text;
        return StepStatus::BadInput;
    }
    // Steps number the monitors from 1 and the host from 0: monitor 1 is index 0, which the range
    // check above keeps from going negative.
    picture.pixels = cehost::monitor_rgb(int(number) - 1, picture.width, picture.height);
    return StepStatus::Done;
}

namespace {

// The pixel a step names after its monitor (its second and third arguments).
StepStatus monitor_pixel(const Step& step, uint32_t& rgb, std::string& error) {
    Picture picture;
    if (StepStatus found = monitor_picture(step, picture, error); found != StepStatus::Done) return found;
    const Argument &ax = step.args[1], &ay = step.args[2];
    int x = static_cast<int>(ax.number), y = static_cast<int>(ay.number);
    // The unsigned values are tested as well as the converted ones, since a number above
    // 0x7FFFFFFF does not fit an int: 0xFFFFFFFF would turn into -1.
    if (ax.number > 0x7FFFFFFF || ay.number > 0x7FFFFFFF || !picture.contains(x, y)) {
        error = std::string(step.verb->name) + ": (" + ax.text + ", " + ay.text +
                ") is outside the picture of " + size_text(picture) + " on external monitor " +
                step.args[0].text;
        return StepStatus::BadInput;
    }
    rgb = picture.at(x, y);
    return StepStatus::Done;
}

} // namespace

StepStatus run_shot_external(Session& session, const Step& step, std::string& error) {
    Picture picture;
    if (StepStatus found = monitor_picture(step, picture, error); found != StepStatus::Done) return found;
    // write_shot takes the file as the first argument.
    Step shot = step;
    // The step is const and still needed as given, so the monitor number is taken off a copy,
    // which keeps the verb and flags: "2 a.bmp" becomes "a.bmp".
    shot.args.erase(shot.args.begin());
    return write_shot(session, shot, picture, error);
}

// The colour is printed alone on its line, or with --json together with the monitor and position
// it was read from.
StepStatus run_pixel_external(Session&, const Step& step, std::string& error) {
    uint32_t rgb = 0;
    if (StepStatus found = monitor_pixel(step, rgb, error); found != StepStatus::Done) return found;
    if (wants_json(step))
        print_json({{"monitor", step.args[0].number},
                    {"x", step.args[1].number},
                    {"y", step.args[2].number},
                    {"colour", colour_text(rgb)}});
    else
        std::cout << colour_text(rgb) << std::endl;
    return StepStatus::Done;
}

// A pixel outside the picture or an unknown monitor ends as BadInput from monitor_pixel; Failed is
// kept for a colour that was read and differs.
StepStatus run_expect_pixel_external(Session&, const Step& step, std::string& error) {
    uint32_t rgb = 0;
    if (StepStatus found = monitor_pixel(step, rgb, error); found != StepStatus::Done) return found;
    uint32_t expected = step.args[3].number;
    if (rgb == expected) return StepStatus::Done;
    error = "expected " + colour_text(expected) + ", got " + colour_text(rgb);
    return StepStatus::Failed;
}

} // namespace cesim
