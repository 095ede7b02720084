// The path of one line or polygon call: one figure of 28.4 fixed-point points, enumerated as a
// single sub-path.
#pragma once

#include "live_set.h"

#include <ce/ddi.h>

#include <vector>

namespace gwes {

class PathObject {
  public:
    // The figure through COUNT device pixels; CLOSED joins the last point back to the first.
    PathObject(const POINT* points, size_t count, bool closed);

    PATHOBJ* get() { return &record_; }
    static PathObject* find(const PATHOBJ* record);

    void enum_start() { next_ = 0; }
    BOOL enumerate(PATHDATA* data);
    RECTFX bounds() const;
    // The pixels the figure's points span, widened by MARGIN on every side.
    RECTL pixel_bounds(LONG margin) const;

  private:
    struct Figure {
        size_t first;
        size_t count;
        bool closed;
    };
    PATHOBJ record_{};
    std::vector<POINTFIX> points_;
    std::vector<Figure> figures_;
    size_t next_ = 0;
    LiveEntry<PathObject> live_;
};

} // namespace gwes
