// `gif FILE.gif`: the run's shots so far as an animated GIF, each frame a shot with its caption.
#include "caption.h"
#include "gif.h"
#include "png.h"
#include "steps.h"

#include <algorithm>
#include <iostream>

namespace cesim {
namespace {

constexpr uint32_t kBackground = kShotBackground;
// The band under the shot: 4 pixels above the caption, where frame_of starts it, and 6 left below.
constexpr int kCaptionHeight = kCaptionPixels + 10;
constexpr DWORD kDefaultDelayMs = 1500;
constexpr DWORD kMostDelayMs = 60000;

// SHOT centred on a frame of WIDTH x HEIGHT (its caption under it).
bool frame_of(const Picture& shot, const std::string& caption, int width, int height, Picture& frame,
              std::string& error) {
    // The frame must be at least as wide and high as the shot, since whole rows are copied into
    // it; run_gif sizes it from the largest.
    frame = Picture{width, height, std::vector<uint32_t>(size_t(width) * height, kBackground)};
    int left = (width - shot.width) / 2;
    for (int y = 0; y < shot.height; ++y)
        std::copy_n(&shot.pixels[size_t(y) * shot.width], shot.width,
                    &frame.pixels[size_t(y) * width + left]);
    // A caption wider than the frame starts at 0 instead of a negative x.
    int text = caption_width(kCaptionPixels, caption);
    return draw_caption(frame, std::max(0, (width - text) / 2), height - kCaptionHeight + 4, kCaptionPixels,
                        caption, kCaptionColour, error);
}

} // namespace

StepStatus run_gif(Session& session, const Step& step, std::string& error) {
    DWORD delay = kDefaultDelayMs;
    if (const FlagValue* flag = step.flag("--delay")) delay = flag->values[0].number;
    // write_gif counts in hundredths of a second, so less than 10 ms would come out as 0; the
    // upper limit, 6000 hundredths, fits the two bytes it has.
    if (delay < 10 || delay > kMostDelayMs) {
        error =
            "gif: --delay takes 10 to " + std::to_string(kMostDelayMs) + " ms, not " + std::to_string(delay);
        return StepStatus::BadInput;
    }
    if (session.shots.empty()) {
        error = "gif: no shot was taken before it in this run";
        return StepStatus::BadInput;
    }
    // All shots are read before any frame is composed, because the frame takes the largest width
    // and the largest height among them: 800 x 480 and 640 x 600 give 800 x 600 plus the caption
    // band.
    std::vector<Picture> shots;
    int width = 0, height = 0;
    for (const Shot& shot : session.shots) {
        std::optional<Picture> picture = read_png(shot.file, error);
        if (!picture) return StepStatus::BadInput; // removed or replaced since
        width = std::max(width, picture->width);
        height = std::max(height, picture->height);
        shots.push_back(std::move(*picture));
    }
    height += kCaptionHeight;
    // The product is taken in 64 bits so that it cannot wrap, and checked before the frames are
    // allocated.
    if (uint64_t(width) * uint64_t(height) > kMostPicturePixels) {
        error = "gif: a frame of " + std::to_string(width) + " x " + std::to_string(height) + " is too large";
        return StepStatus::BadInput;
    }
    std::vector<Picture> frames(shots.size());
    for (size_t i = 0; i < shots.size(); ++i)
        if (!frame_of(shots[i], session.shots[i].caption, width, height, frames[i], error))
            return StepStatus::Failed;
    const std::string& file = step.args[0].text;
    if (!write_gif(file, frames, int(delay), error)) return StepStatus::BadInput;
    std::cout << "gif: " << frames.size() << " frames, " << width << " x " << height << " into " << file
              << std::endl;
    return StepStatus::Done;
}

} // namespace cesim
