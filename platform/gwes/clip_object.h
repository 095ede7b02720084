// The clip object of one drawing call: the visible part of the call's area as rectangles, with
// the complexity a driver looks at first and the enumeration it can ask for.
#pragma once

#include "live_set.h"
#include "region.h"

#include <ce/ddi.h>

#include <vector>

namespace gwes {

class ClipObject {
  public:
    // AREA of a surface whose visible part is VISIBLE. Trivial when AREA lies in one visible
    // rectangle, unless the clip itself is what gets painted (DrvPaint): then at least DC_RECT.
    ClipObject(const Region& visible, const RECTL& area, bool clip_is_area = false);

    CLIPOBJ* get() { return &record_; }
    bool empty() const { return rects_.empty(); }
    const RECTL& bounds() const { return record_.rclBounds; }

    static ClipObject* find(const CLIPOBJ* record);
    ULONG enum_start(BOOL all, ULONG type, ULONG direction, ULONG limit);
    BOOL enumerate(ULONG size, ULONG* buffer);

  private:
    CLIPOBJ record_{};
    std::vector<RECTL> rects_; // banded: top to bottom, left to right
    std::vector<RECTL> order_; // as the current enumeration hands them out
    size_t next_ = 0;
    LiveEntry<ClipObject> live_;
};

} // namespace gwes
