/*
 * Reduces a clip object to a list of rectangles already cut to the caller's bounds, so drawing
 * loops need no clip test per pixel. Trivial and single-rectangle clips are answered directly;
 * others are read from the engine in batches.
 */
#include "clip.h"

#include "driver.h"

#include <algorithm>

namespace ddi {
namespace {

// What one CLIPOBJ_bEnum call fills.
struct RectBatch {
    ULONG c;
    RECTL arcl[16];
};

} // namespace

bool empty(const RECTL& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

bool intersect(RECTL& r, const RECTL& with) {
    r.left = std::max(r.left, with.left);
    r.top = std::max(r.top, with.top);
    r.right = std::min(r.right, with.right);
    r.bottom = std::min(r.bottom, with.bottom);
    if (!empty(r)) return true;
    // One fixed empty value keeps negative widths from reaching callers.
    r = {0, 0, 0, 0};
    return false;
}

bool clip_rects(CLIPOBJ* clip, const RECTL& bounds, std::vector<RECTL>& out) {
    out.clear();
    RECTL r = bounds;
    if (!clip || clip->iDComplexity == DC_TRIVIAL) {
        if (!empty(r)) out.push_back(r);
        return true;
    }
    if (clip->iDComplexity == DC_RECT) {
        if (intersect(r, clip->rclBounds)) out.push_back(r);
        return true;
    }
    const ENGCALLBACKS& e = engine();
    if (!e.CLIPOBJ_cEnumStart || !e.CLIPOBJ_bEnum) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Nothing outside the clip's bounds is drawn.
    if (!intersect(r, clip->rclBounds)) return true;
    e.CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0);
    RectBatch batch;
    BOOL more = TRUE;
    while (more) {
        // Cleared so that a call which fills in nothing adds no stale rectangles.
        batch.c = 0;
        // The batch that ends the enumeration can still hold rectangles, so they are added before
        // MORE is tested.
        more = e.CLIPOBJ_bEnum(clip, sizeof(batch), reinterpret_cast<ULONG*>(&batch));
        for (ULONG i = 0; i < std::min<ULONG>(batch.c, 16); ++i) {
            RECTL part = batch.arcl[i];
            if (intersect(part, r)) out.push_back(part);
        }
    }
    return true;
}

} // namespace ddi
