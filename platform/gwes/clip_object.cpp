/*
 * Turns a visible region and a drawing area into the CLIPOBJ a driver reads, and hands out its
 * rectangles in batches. The constructor cuts the region to the area and grades the result by
 * complexity. enum_start() picks an order and rewinds, and repeated enumerate() calls advance
 * through it until nothing is left.
 */
#include "clip_object.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace gwes {
namespace {

LiveSet<ClipObject>& live_clips() {
    static auto* set = new LiveSet<ClipObject>;
    return *set;
}

std::atomic<ULONG> next_uniq{1};

// Enumeration orders by CD_* code: rows downwards or upwards, each row rightwards or leftwards.
struct Direction {
    bool down;
    bool right;
};
// Indexed by the direction code, so the order of the entries matters: 1 is downwards and
// leftwards.
constexpr Direction kDirections[] = {{true, true}, {true, false}, {false, true}, {false, false}};

// The most a bEnum buffer can take, for a limit of 0 ("no limit").
constexpr ULONG kNoLimit = 0;
constexpr ULONG kTooMany = 0xFFFFFFFFu;

} // namespace

ClipObject::ClipObject(const Region& visible, const RECTL& area, bool clip_is_area)
    : live_(live_clips(), &record_, this) {
    rects_ = visible.intersected(area).rects();
    record_.iUniq = next_uniq++;
    record_.iMode = TC_RECTANGLES;
    bool inside_one = std::any_of(visible.rects().begin(), visible.rects().end(),
                                  [&](const RECTL& r) { return rect_contains(r, area); });
    if (rects_.empty()) {
        record_.iDComplexity = DC_RECT;
        record_.iFComplexity = FC_RECT;
    } else if (inside_one && !clip_is_area) {
        record_.iDComplexity = DC_TRIVIAL;
        record_.iFComplexity = FC_RECT;
        record_.rclBounds = area;
    } else if (rects_.size() == 1) {
        record_.iDComplexity = DC_RECT;
        record_.iFComplexity = FC_RECT;
        record_.rclBounds = rects_.front();
    } else {
        record_.iDComplexity = DC_COMPLEX;
        // A single rectangle was dealt with above, so FC_RECT4 means two to four here and five
        // become FC_COMPLEX.
        record_.iFComplexity = rects_.size() <= 4 ? FC_RECT4 : FC_COMPLEX;
        record_.rclBounds = visible.intersected(area).bounds();
    }
    // Lets enumerate() work without a preceding enum_start().
    order_ = rects_;
}

ClipObject* ClipObject::find(const CLIPOBJ* record) {
    return live_clips().find(record);
}

ULONG ClipObject::enum_start(BOOL, ULONG type, ULONG direction, ULONG limit) {
    order_ = rects_;
    next_ = 0;
    if (direction < std::size(kDirections)) {
        Direction d = kDirections[direction];
        // Codes past the table keep the banded order. For code 1, corners (0, 0), (10, 0), (0, 5)
        // come out as (10, 0), (0, 0), (0, 5).
        std::stable_sort(order_.begin(), order_.end(), [d](const RECTL& a, const RECTL& b) {
            if (a.top != b.top) return d.down ? a.top < b.top : a.top > b.top;
            return d.right ? a.left < b.left : a.left > b.left;
        });
    }
    if (type != CT_RECTANGLES) return kTooMany;
    ULONG count = ULONG(order_.size());
    // Three rectangles under a limit of 2 give 0xFFFFFFFF, yet enumerate() still delivers the
    // three.
    return limit == kNoLimit || count <= limit ? count : kTooMany;
}

BOOL ClipObject::enumerate(ULONG size, ULONG* buffer) {
    if (!buffer || size < offsetof(ENUMRECTS, arcl)) return next_ < order_.size();
    // ENUMRECTS: a count, then as many rectangles as SIZE has room for.
    auto* bytes = reinterpret_cast<BYTE*>(buffer);
    // With a 4-byte count and 16-byte rectangles, 40 bytes have room for two: five rectangles
    // leave in batches of 2, 2 and 1, and the last call returns FALSE.
    size_t room = (size - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
    size_t count = std::min(room, order_.size() - next_);
    ULONG c = ULONG(count);
    std::memcpy(bytes + offsetof(ENUMRECTS, c), &c, sizeof c);
    if (count) std::memcpy(bytes + offsetof(ENUMRECTS, arcl), order_.data() + next_, count * sizeof(RECTL));
    next_ += count;
    return next_ < order_.size();
}

} // namespace gwes
