#include "brush.h"

#include "color.h"
#include "driver.h"
#include "surface.h"

namespace ddi {

bool Pattern::load(BRUSHOBJ* brush, const POINTL* origin) {
    if (!brush) return false;
    if (brush->iSolidColor != 0xFFFFFFFFu) {
        solid_ = brush->iSolidColor;
        brush_ = nullptr;
        return true;
    }
    void* realized = brush->pvRbrush;
    if (!realized && engine().BRUSHOBJ_pvGetRbrush) realized = engine().BRUSHOBJ_pvGetRbrush(brush);
    if (!realized) return false;
    brush_ = static_cast<const RealizedBrush*>(realized);
    origin_ = origin ? *origin : POINTL{0, 0};
    return brush_->width > 0 && brush_->height > 0;
}

// The pattern in the target's format. A brush's mask would make it transparent where the mask is
// 0; the system draws transparent hatches with masked blits instead, so it is not kept.
BOOL DrvRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ* xlate, ULONG) {
    auto t = view(target);
    auto p = view(pattern);
    if (!brush || !t || !p) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!engine().BRUSHOBJ_pvAllocRbrush) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    ULONG count = ULONG(p->width) * ULONG(p->height);
    auto* r = static_cast<RealizedBrush*>(
        engine().BRUSHOBJ_pvAllocRbrush(brush, ULONG(sizeof(RealizedBrush) + count * sizeof(uint32_t))));
    if (!r) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    r->width = p->width;
    r->height = p->height;
    Translator translate(xlate, p->bpp, t->bpp);
    for (LONG y = 0; y < p->height; ++y)
        for (LONG x = 0; x < p->width; ++x)
            r->pixels()[y * p->width + x] = translate(p->get(x, y));
    brush->pvRbrush = r;
    return TRUE;
}

} // namespace ddi
