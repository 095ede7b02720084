// Filling with a brush through a mix: spans and single pixels inside the clip, for DrvPaint and the
// path entries.
#pragma once

#include "brush.h"
#include "rop.h"
#include "surface.h"

#include <ce/ddi.h>

#include <vector>

namespace ddi {

class Painter {
  public:
    // False (with the last error set) for a target, brush, clip or mix the driver cannot use.
    bool begin(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, const POINTL* brush_origin, MIX mix,
               const RECTL& bounds);
    // Pixels X0 .. X1 - 1 of row Y, as far as the clip lets them through.
    void span(LONG y, LONG x0, LONG x1) const;
    void plot(LONG x, LONG y) const { span(y, x, x + 1); }
    const std::vector<RECTL>& rects() const { return rects_; }

  private:
    Surface target_;
    Pattern pattern_;
    Rop3Fn rop_ = nullptr;
    bool need_target_ = false;
    std::vector<RECTL> rects_;
};

BOOL DrvPaint(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brush_origin, MIX mix);

} // namespace ddi
