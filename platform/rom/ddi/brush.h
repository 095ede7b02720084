// Brushes: a solid colour, or a pattern realised in the target's format and tiled from the
// brush origin.
#pragma once

#include <ce/ddi.h>

#include <cstdint>

namespace ddi {

// The realised brush's header; width * height target values follow it, row by row.
struct RealizedBrush {
    LONG width;
    LONG height;
    uint32_t* pixels() { return reinterpret_cast<uint32_t*>(this + 1); }
    const uint32_t* pixels() const { return reinterpret_cast<const uint32_t*>(this + 1); }
};

class Pattern {
  public:
    // False when the brush is missing or its pattern cannot be realised.
    bool load(BRUSHOBJ* brush, const POINTL* origin);
    // One colour everywhere: a solid brush.
    bool solid() const { return !brush_; }
    uint32_t at(LONG x, LONG y) const {
        if (!brush_) return solid_;
        LONG px = (x - origin_.x) % brush_->width, py = (y - origin_.y) % brush_->height;
        if (px < 0) px += brush_->width;
        if (py < 0) py += brush_->height;
        return brush_->pixels()[py * brush_->width + px];
    }

  private:
    uint32_t solid_ = 0;
    const RealizedBrush* brush_ = nullptr;
    POINTL origin_{0, 0};
};

BOOL DrvRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* xlate,
                     ULONG hatch);

} // namespace ddi
