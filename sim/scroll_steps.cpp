// A window's scroll bars as a person uses them: a tap on an arrow or the track, the thumb dragged
// to a position; and the bar's range, page and position checked.
#include "steps.h"
#include "text.h"

#include <cehost/clock.h>
#include <cehost/controls.h>
#include <cehost/input.h>

#include <iostream>
#include <optional>
#include <string>

namespace cesim {
namespace {

// Device time that passes after each pen event, so that the device can take in one event before
// the next arrives.
constexpr DWORD kTapMs = 50;

struct Part {
    std::string_view word;
    // A pointer to member, so the table can name a rectangle of a view that is read only when the
    // step runs.
    RECT cehost::ScrollBarView::*rect;
};
// The parts that need just a tap. The thumb is left out because it needs a target position;
// run_scroll handles it after this table.
constexpr Part kParts[] = {
    {"line-up", &cehost::ScrollBarView::back_arrow},
    {"line-down", &cehost::ScrollBarView::forward_arrow},
    {"page-up", &cehost::ScrollBarView::back_page},
    {"page-down", &cehost::ScrollBarView::forward_page},
};

bool empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
// Halves are cut off: edges 10 and 21 give 15, which is still inside the rectangle.
POINT centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void pen(POINT p, bool down) {
    cehost::touch_screen(int(p.x), int(p.y), down);
    cehost::run_device_for(kTapMs);
}

// The window titled TITLE and its bar; false with ERROR when either is missing.
bool bar_of(const Step& step, HWND& window, bool& vertical, std::optional<cehost::ScrollBarView>& bar,
            std::string& error) {
    std::string name(step.verb->name);
    std::u16string title = wide(step.args[0].text);
    window = FindWindowW(nullptr, title.c_str());
    if (!window) {
        error = name + ": no window \"" + step.args[0].text + "\"";
        return false;
    }
    const std::string& direction = step.args[1].text;
    if (direction != "vertical" && direction != "horizontal") {
        error = name + ": vertical or horizontal, not \"" + direction + "\"";
        return false;
    }
    vertical = direction == "vertical";
    // A window without that bar is no error here: the result is true with BAR empty. run_scroll
    // then refuses the step, while run_expect_scroll can compare it with "none".
    bar = cehost::scroll_bar_view(window, vertical);
    return true;
}

} // namespace

StepStatus run_scroll(Session&, const Step& step, std::string& error) {
    HWND window;
    bool vertical;
    std::optional<cehost::ScrollBarView> bar;
    if (!bar_of(step, window, vertical, bar, error)) return StepStatus::BadInput;
    if (!bar) {
        error = "scroll: \"" + step.args[0].text + "\" has no " + step.args[1].text + " scroll bar";
        return StepStatus::BadInput;
    }
    const std::string& what = step.args[2].text;
    for (const Part& part : kParts) {
        if (part.word != what) continue;
        const RECT& r = (*bar).*part.rect;
        // A part with no area has no point to tap, and its computed centre could lie on a
        // neighbouring part.
        if (empty(r)) {
            error =
                "scroll: the bar has no " + what + " part now (position " + std::to_string(bar->pos) + ")";
            return StepStatus::BadInput;
        }
        std::cout << "scroll: tap at (" << centre(r).x << ", " << centre(r).y << ")" << std::endl;
        pen(centre(r), true);
        pen(centre(r), false);
        return StepStatus::Done;
    }
    DWORD word = 0;
    // The argument count is tested before args[3] is read. An unknown part, a missing position and
    // an unreadable number all end in the same message.
    if (what != "thumb" || step.args.size() < 4 || !read_word(step.args[3].text, word)) {
        error = "scroll: line-up, line-down, page-up, page-down or thumb N, not \"" + what + "\"";
        return StepStatus::BadInput;
    }
    int to = int(word);
    // The upper bound is the bar's limit and not its max; limit is also the end of the range that
    // the travel is divided over below.
    if (empty(bar->thumb) || to < bar->min || to > bar->limit) {
        error = "scroll: the thumb goes from " + std::to_string(bar->min) + " to " +
                std::to_string(bar->limit) +
                (empty(bar->thumb) ? " but the bar has none now" : ", not to " + std::to_string(to));
        return StepStatus::BadInput;
    }
    // The thumb's leading edge goes to the pixel of its travel nearest to the position's share.
    LONG span = bar->limit - bar->min;
    // Adding half the span rounds to the nearest pixel: with travel 80, range 0 to 30 and target
    // 10, (800 + 15) / 30 gives 27. The product is taken in 64 bits so that large ranges do not
    // overflow, and an empty range gives 0 instead of dividing by zero.
    LONG wanted = span > 0 ? LONG((int64_t(bar->travel) * (to - bar->min) + span / 2) / span) : 0;
    // Measured from the inner edge of the back arrow, the same origin as WANTED, so their
    // difference is how far the pen must move: from 20 to 27 is 7 pixels, wherever the thumb is
    // held.
    LONG now = vertical ? bar->thumb.top - bar->back_arrow.bottom : bar->thumb.left - bar->back_arrow.right;
    LONG offset = wanted - now;
    POINT from = centre(bar->thumb);
    POINT at = vertical ? POINT{from.x, from.y + offset} : POINT{from.x + offset, from.y};
    std::cout << "scroll: drag the thumb from (" << from.x << ", " << from.y << ") to (" << at.x << ", "
              << at.y << ")" << std::endl;
    // Pen down on the thumb, moved while down, then lifted where it stopped. Without the middle
    // call the device would see no movement before the release.
    pen(from, true);
    pen(at, true);
    pen(at, false);
    return StepStatus::Done;
}

StepStatus run_expect_scroll(Session&, const Step& step, std::string& error) {
    HWND window;
    bool vertical;
    std::optional<cehost::ScrollBarView> bar;
    if (!bar_of(step, window, vertical, bar, error)) return StepStatus::BadInput;
    std::string got = bar ? std::to_string(bar->min) + " " + std::to_string(bar->max) + " " +
                                std::to_string(bar->page) + " " + std::to_string(bar->pos)
                          : "none";
    // The remaining words are joined by single spaces and compared as text with "min max page
    // pos", for example "0 99 10 5", or with "none". A number written as 05 would not match 5.
    std::string want = step.args[2].text;
    for (size_t i = 3; i < step.args.size(); ++i)
        want += " " + step.args[i].text;
    if (want == got) return StepStatus::Done;
    error = "expected the " + step.args[1].text + " scroll bar of \"" + step.args[0].text + "\" at " + want +
            ", got " + got;
    return StepStatus::Failed;
}

} // namespace cesim
