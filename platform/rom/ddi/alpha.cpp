// Alpha blending over the target: a constant alpha, or per-pixel alpha of a 32-bit source whose
// colours are premultiplied by it, as the platform's AC_SRC_ALPHA defines.
#include "clip.h"
#include "color.h"
#include "effects.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ddi {
namespace {

// Blends a source rectangle over a target rectangle, stretching it by picking the nearest source
// pixel for each target pixel. Both pixels are brought to RGB, mixed channel by channel and
// converted back to the target's format. All weights run from 0 to 255, and scale multiplies by
// one and divides by 255 with rounding, so 255 leaves a value unchanged and 0 clears it.
uint32_t scale(uint32_t c, uint32_t alpha) {
    return (c * alpha + 127) / 255;
}

} // namespace

BOOL DrvAlphaBlend(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* target_rect,
                   RECTL* source_rect, BLENDOBJ* blend) {
    auto t = view(target);
    auto s = view(source);
    if (!t || !s || !target_rect || !source_rect || !blend || blend->BlendFunction.BlendOp != AC_SRC_OVER) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const BLENDFUNCTION& f = blend->BlendFunction;
    bool per_pixel = (f.AlphaFormat & AC_SRC_ALPHA) != 0;
    // The alpha is read from the top byte of the pixel, which only this depth has.
    if (per_pixel && s->bpp != 32) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECTL tr = *target_rect, sr = *source_rect;
    // Reversed corners are put in order, so they do not mirror the image.
    if (tr.left > tr.right) std::swap(tr.left, tr.right);
    if (tr.top > tr.bottom) std::swap(tr.top, tr.bottom);
    if (sr.left > sr.right) std::swap(sr.left, sr.right);
    if (sr.top > sr.bottom) std::swap(sr.top, sr.bottom);
    if (empty(tr) || empty(sr)) return TRUE;
    ColorFormat from = format_of_side(xlate, XO_SRCPALETTE, s->bpp);
    ColorFormat to = format_of_side(xlate, XO_DESTPALETTE, t->bpp);
    RECTL area = tr;
    std::vector<RECTL> parts;
    if (!intersect(area, t->bounds())) return TRUE;
    if (!clip_rects(clip, area, parts)) return FALSE;
    // Sizes come from the whole rectangles, not the clipped area, so clipping hides pixels without
    // shifting or rescaling the rest.
    LONG tw = tr.right - tr.left, th = tr.bottom - tr.top, sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    uint32_t constant = f.SourceConstantAlpha;
    for (const RECTL& p : parts) {
        for (LONG y = p.top; y < p.bottom; ++y) {
            // Maps the centre of the target row to a source row: from 4 rows to 2, offsets 0 and 1
            // pick rows 1 and 3. Equal sizes map one to one. The product is formed in 64 bits so
            // that large rectangles do not overflow it.
            LONG sy = sr.top + LONG((int64_t(2 * (y - tr.top) + 1) * sh) / (2 * int64_t(th)));
            // Target pixels whose source lies outside the surface keep their colour.
            if (sy < 0 || sy >= s->height) continue;
            for (LONG x = p.left; x < p.right; ++x) {
                LONG sx = sr.left + LONG((int64_t(2 * (x - tr.left) + 1) * sw) / (2 * int64_t(tw)));
                if (sx < 0 || sx >= s->width) continue;
                uint32_t raw = s->get(sx, sy);
                uint32_t src = per_pixel ? raw & 0xFFFFFF : from.to_rgb(raw);
                // Both alphas combine: 128 in the pixel with a constant of 128 gives 64.
                uint32_t src_alpha = per_pixel ? scale(raw >> 24, constant) : constant;
                uint32_t dst = to.to_rgb(t->get(x, y));
                uint32_t out = 0;
                for (int shift : {16, 8, 0}) {
                    // With a constant of 128 and no pixel alpha, source 200 over target 100 gives
                    // 100 + 50 = 150.
                    uint32_t sc = src >> shift & 0xFF, dc = dst >> shift & 0xFF;
                    // A premultiplied source carries its own alpha in its colour already.
                    uint32_t c = scale(sc, constant) + scale(dc, 255 - src_alpha);
                    // A colour brighter than its alpha can push the sum above 255, which would
                    // spill into the next channel.
                    out |= std::min<uint32_t>(c, 255) << shift;
                }
                t->put(x, y, to.from_rgb(out));
            }
        }
    }
    return TRUE;
}

} // namespace ddi
