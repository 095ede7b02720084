/*
 * Combines a brush with the pixels of a surface through a raster operation. Painter::begin
 * resolves target, mix and brush and cuts the bounds down to a list of rectangles; span then
 * writes only inside that list, so begin has to succeed first. DrvPaint feeds it whole rectangles,
 * and the path entries their own rows and pixels.
 */
#include "paint.h"

#include "clip.h"

#include <algorithm>

namespace ddi {

bool Painter::begin(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, const POINTL* brush_origin, MIX mix,
                    const RECTL& bounds) {
    auto t = view(target);
    int rop = rop3_of_rop2(mix & 0xFF);
    if (!t || rop < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    target_ = *t;
    rop_ = kRop3[size_t(rop)];
    need_target_ = rop3_uses_target(unsigned(rop));
    if (rop3_uses_pattern(unsigned(rop)) && !pattern_.load(brush, brush_origin)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    RECTL area = bounds;
    rects_.clear();
    // An area wholly off the surface is a success with an empty list, so later spans draw nothing.
    if (!intersect(area, target_.bounds())) return true;
    return clip_rects(clip, area, rects_);
}

void Painter::span(LONG y, LONG x0, LONG x1) const {
    uint32_t keep = target_.value_mask();
    for (const RECTL& r : rects_) {
        if (y < r.top || y >= r.bottom) continue;
        LONG from = std::max(x0, r.left), to = std::min(x1, r.right);
        for (LONG x = from; x < to; ++x) {
            // The target is read only when the operation depends on it. The source operand is 0,
            // since a fill has none.
            uint32_t d = need_target_ ? target_.get(x, y) : 0;
            target_.put(x, y, rop_(pattern_.at(x, y), 0, d) & keep);
        }
    }
}

// The clip's area; a trivial clip stands for the whole surface.
BOOL DrvPaint(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brush_origin, MIX mix) {
    RECTL everything{LONG(0x80000000), LONG(0x80000000), 0x7FFFFFFF, 0x7FFFFFFF};
    RECTL bounds = clip && clip->iDComplexity != DC_TRIVIAL ? clip->rclBounds : everything;
    Painter painter;
    if (!painter.begin(target, clip, brush, brush_origin, mix, bounds)) return FALSE;
    // span walks the whole list again for each row, so the rectangles must not overlap: a pixel
    // combined twice would come out wrong under an XOR mix.
    for (const RECTL& r : painter.rects())
        for (LONG y = r.top; y < r.bottom; ++y)
            painter.span(y, r.left, r.right);
    return TRUE;
}

} // namespace ddi
