/*
 * Turns device points into a fixed-point path that can be walked through a PATHOBJ. The
 * constructor fills the points, the figure and the record and registers the record's address, so
 * that find can lead from a bare PATHOBJ back to its object. enumerate hands out figures from a
 * cursor that enum_start rewinds.
 */
#include "path_object.h"

#include <algorithm>

namespace gwes {
namespace {

LiveSet<PathObject>& live_paths() {
    static auto* set = new LiveSet<PathObject>;
    return *set;
}

constexpr int kFixShift = 4; // 28.4

} // namespace

PathObject::PathObject(const POINT* points, size_t count, bool closed) : live_(live_paths(), &record_, this) {
    for (size_t i = 0; i < count; ++i)
        points_.push_back(POINTFIX{points[i].x * (1 << kFixShift), points[i].y * (1 << kFixShift)});
    if (count) figures_.push_back(Figure{0, count, closed});
    // Closing adds the segment back to the start: 4 points give 3 segments open and 4 closed, a
    // single point none.
    size_t segments = count > 1 ? count - 1 + (closed ? 1 : 0) : 0;
    record_.fl = 0;
    record_.cCurves = ULONG(segments);
}

PathObject* PathObject::find(const PATHOBJ* record) {
    return live_paths().find(record);
}

BOOL PathObject::enumerate(PATHDATA* data) {
    if (!data) return FALSE;
    if (next_ >= figures_.size()) {
        *data = PATHDATA{};
        return FALSE;
    }
    const Figure& f = figures_[next_];
    data->flags =
        PD_BEGINSUBPATH | PD_ENDSUBPATH | (f.closed ? PD_CLOSEFIGURE : 0) | (next_ == 0 ? PD_RESETSTYLE : 0);
    data->count = ULONG(f.count);
    data->pptfx = points_.data() + f.first;
    ++next_;
    // TRUE means more figures follow, so the last one is delivered together with FALSE.
    return next_ < figures_.size();
}

RECTFX PathObject::bounds() const {
    if (points_.empty()) return RECTFX{};
    RECTFX b{points_[0].x, points_[0].y, points_[0].x, points_[0].y};
    for (const POINTFIX& p : points_) {
        b.xLeft = std::min(b.xLeft, p.x);
        b.yTop = std::min(b.yTop, p.y);
        b.xRight = std::max(b.xRight, p.x);
        b.yBottom = std::max(b.yBottom, p.y);
    }
    return b;
}

RECTL PathObject::pixel_bounds(LONG margin) const {
    RECTFX b = bounds();
    // The + 1 makes right and bottom exclusive: points at x 2 and 5 with margin 1 give 1 to 7.
    return RECTL{(b.xLeft >> kFixShift) - margin, (b.yTop >> kFixShift) - margin,
                 (b.xRight >> kFixShift) + 1 + margin, (b.yBottom >> kFixShift) + 1 + margin};
}

} // namespace gwes
