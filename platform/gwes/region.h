// A region: non-overlapping rectangles in bands (sorted by top, then left), as clipping and the
// region objects keep them. Rectangles are right- and bottom-exclusive.
#pragma once

#include <ce/types.h>

#include <vector>

namespace gwes {

bool rect_empty(const RECTL& r);
RECTL rect_intersect(const RECTL& a, const RECTL& b); // empty (all zero) when they do not meet
bool rect_contains(const RECTL& outer, const RECTL& inner);
RECTL rect_normalized(LONG left, LONG top, LONG right, LONG bottom);

class Region {
  public:
    enum class Op { And, Or, Xor, Diff };

    Region() = default;
    explicit Region(const RECTL& rect);

    static Region combine(const Region& a, const Region& b, Op op);
    Region intersected(const RECTL& rect) const;

    bool empty() const { return rects_.empty(); }
    const std::vector<RECTL>& rects() const { return rects_; }
    RECTL bounds() const;
    bool contains(LONG x, LONG y) const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int complexity() const;

  private:
    std::vector<RECTL> rects_;
};

} // namespace gwes
