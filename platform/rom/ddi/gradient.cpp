// Rectangle gradients: the colour runs from one vertex's colour at its edge of the rectangle to
// the other's at the opposite edge, both end pixels taking their vertex's colour exactly. The
// colours are exact, so the bounds and dither origin GDI passes are not needed.
#include "clip.h"
#include "color.h"
#include "effects.h"

#include <algorithm>
#include <vector>

namespace ddi {
namespace {

uint32_t rgb_of_vertex(const TRIVERTEX& v) {
    return uint32_t(v.Red >> 8) << 16 | uint32_t(v.Green >> 8) << 8 | uint32_t(v.Blue >> 8);
}

// The colour at STEP of LAST (0 .. LAST) between A and B.
uint32_t mix_rgb(uint32_t a, uint32_t b, LONG step, LONG last) {
    if (last <= 0) return a;
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        int ca = int(a >> shift & 0xFF), cb = int(b >> shift & 0xFF);
        int c = ca + int((int64_t(cb - ca) * step + (cb >= ca ? last / 2 : -last / 2)) / last);
        out |= uint32_t(std::clamp(c, 0, 255)) << shift;
    }
    return out;
}

} // namespace

BOOL DrvGradientFill(SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* vertices, ULONG vertex_count,
                     PVOID mesh, ULONG mesh_count, RECTL*, POINTL*, ULONG mode) {
    auto t = view(target);
    if (!t || !vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG k = 0; k < mesh_count; ++k)
        if (rects[k].UpperLeft >= vertex_count || rects[k].LowerRight >= vertex_count) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    ColorFormat format = format_of_side(xlate, XO_DESTPALETTE, t->bpp);
    bool horizontal = mode == GRADIENT_FILL_RECT_H;
    std::vector<RECTL> parts;
    for (ULONG k = 0; k < mesh_count; ++k) {
        const TRIVERTEX& a = vertices[rects[k].UpperLeft];
        const TRIVERTEX& b = vertices[rects[k].LowerRight];
        RECTL r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        if (empty(r)) continue;
        // The vertex nearer the start edge gives the start colour.
        bool a_first = horizontal ? a.x <= b.x : a.y <= b.y;
        uint32_t from = rgb_of_vertex(a_first ? a : b), to = rgb_of_vertex(a_first ? b : a);
        LONG start = horizontal ? r.left : r.top;
        LONG last = (horizontal ? r.right - r.left : r.bottom - r.top) - 1;
        std::vector<uint32_t> ramp(size_t(last + 1));
        for (LONG step = 0; step <= last; ++step)
            ramp[size_t(step)] = format.from_rgb(mix_rgb(from, to, step, last));
        RECTL area = r;
        if (!intersect(area, t->bounds())) continue;
        if (!clip_rects(clip, area, parts)) return FALSE;
        for (const RECTL& p : parts)
            for (LONG y = p.top; y < p.bottom; ++y)
                for (LONG x = p.left; x < p.right; ++x)
                    t->put(x, y, ramp[size_t((horizontal ? x : y) - start)]);
    }
    return TRUE;
}

} // namespace ddi
