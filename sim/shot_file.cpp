// Writing a shot step's picture: its --scale and the line it prints.
#include "png.h"
#include "steps.h"

#include <iostream>

namespace cesim {
namespace {

// Large enough for a VGA shot on a poster, small enough that a typo cannot fill the disk.
constexpr DWORD kMostScale = 16;

} // namespace

StepStatus write_shot(Session& session, const Step& step, const Picture& picture, std::string& error) {
    DWORD scale = 1;
    if (const FlagValue* flag = step.flag("--scale")) scale = flag->values[0].number;
    if (scale < 1 || scale > kMostScale) {
        error = std::string(step.verb->name) + ": --scale takes 1 to " + std::to_string(kMostScale) +
                ", not " + std::to_string(scale);
        return StepStatus::BadInput;
    }
    const std::string& file = step.args[0].text;
    bool written = scale == 1 ? write_png(file, picture, error)
                              : write_png(file, enlarged(picture, static_cast<int>(scale)), error);
    if (!written) return StepStatus::BadInput;
    std::string caption = file.substr(file.find_last_of('/') + 1);
    if (const FlagValue* flag = step.flag("--caption")) {
        caption.clear();
        for (const Argument& word : flag->values)
            caption += (caption.empty() ? "" : " ") + word.text;
    }
    session.shots.push_back({file, caption});
    std::cout << step.verb->name << ": " << picture.width << " x " << picture.height;
    if (scale != 1) std::cout << " at " << scale << "x";
    std::cout << " into " << file << std::endl;
    return StepStatus::Done;
}

} // namespace cesim
