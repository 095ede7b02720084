// GWES's drawing entries: each runs through one wrapper around the device operation, and the
// blits GWES has other names for become DrvAnyBlt.
#include "engine/video_driver.h"

#include "engine/engine_callbacks.h"

namespace {

// A capture blit of a colour translation copies exactly one pixel from the origin.
bool is_capture_rect(const RECTL* rect) {
    // The rectangle is half-open, so right and bottom of 1 make it one pixel. A blit from
    // DrvBitBlt to {5, 7, 6, 8} without a source point arrives as {0, 0, 1, 1} and passes; a null
    // rectangle does not.
    return rect && rect->left == 0 && rect->top == 0 && rect->right == 1 && rect->bottom == 1;
}

// Both bytes hold the source-copy code, one for each state of a mask bit, so the source is copied
// whatever the mask says.
constexpr ROP4 kSourceCopy = 0xCCCC;

} // namespace

// Hides the overlays, draws, refreshes, then shows the overlays again. The callable runs once
// before this returns, so the callers' lambdas may capture their parameters by reference.
template <class Draw>
BOOL CLXVideoDriver::DrawWrapped(const LXDrawArea& area, bool enumerates_clip, Draw draw) {
    HideOverlaysFor(area);
    // Only the path operations ask for the rewind. Without a clip, or without the engine callback,
    // the drawing goes ahead as it is.
    if (enumerates_clip && area.Clip) {
        // The device driver walks the clip from its start, whatever GWES left it at.
        if (auto start = LXEngineCallbacks().CLIPOBJ_cEnumStart)
            start(area.Clip, TRUE, CT_RECTANGLES, CD_ANY, 0);
    }
    BOOL result = draw();
    // Runs after the device has drawn and before the overlays return; a failed drawing has nothing
    // to pass on.
    if (result) RefreshArea(area.Target, area.Clip, area.TargetRect, area.Path);
    // Also reached when the drawing failed, so that each hide is matched by a show.
    ShowOverlaysAfter(area);
    return result;
}

// After a failed activation every drawing call would fail the same way and ask for the reset
// again; the screen is left as it is until a new configuration activates it.
void CLXVideoDriver::ActivateOnFirstDraw(SURFOBJ* target) {
    // Drawing into other bitmaps does not activate the screen. DrvEnablePDEV clears both flags, so
    // the first screen drawing after it tries again. The outcome isn't returned, and the caller
    // goes on to draw either way.
    if (!Activated && !ActivationFailed && IsScreen(target)) ActivateVirtualScreen(FALSE, target);
}

// The common path for blits. A blit may be swallowed as a colour capture or as half of an overlay
// icon; both report success, so GWES does not see a failed call. Everything else is drawn.
BOOL CLXVideoDriver::DrvAnyBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                               XLATEOBJ* xlate, POINTL* halftone_origin, RECTL* target_rect,
                               RECTL* source_rect, POINTL* mask_point, BRUSHOBJ* brush, POINTL* brush_origin,
                               ROP4 rop4, ULONG mode, ULONG blt_flags) {
    ActivateOnFirstDraw(target);

    if (CaptureXlate && is_capture_rect(source_rect)) {
        // Cleared before the translation is taken, so one request captures one blit.
        CaptureXlate = FALSE;
        LXCaptureTranslation(xlate);
        return TRUE;
    }
    // An index of -1 means that no overlay waits for a shape. A PendingThread of 0 accepts blits
    // from any thread; otherwise blits from other threads are drawn normally meanwhile.
    if (PendingOverlay != -1 && (PendingThread == 0 || PendingThread == GetCurrentThreadId())) {
        // An icon arrives as two blits, its mask and then its colour image; neither is drawn.
        if (!PendingMask) {
            // The mask is copied because the source is only good for this call, while the shape is
            // built during the next one.
            PendingMask = LXCopySurface(source);
            return TRUE;
        }
        SetOverlayShape(static_cast<ULONG>(PendingOverlay), PendingMask, source, xlate, 0, 0, -1, -1);
        LXFreeSurface(PendingMask);
        // Ends the capture: the next blit is drawn again.
        PendingOverlay = -1;
        return TRUE;
    }

    // The area keeps GWES's own pointers. DeviceAnyBlt swaps the screen only in its by-value
    // parameters, so the refresh and the overlays still see the screen as the target.
    LXDrawArea area{target, source, clip, target_rect, source_rect, nullptr};
    return DrawWrapped(area, false, [&] {
        return DeviceAnyBlt(target, source, mask, clip, xlate, halftone_origin, target_rect, source_rect,
                            mask_point, brush, brush_origin, rop4, mode, blt_flags);
    });
}

BOOL CLXVideoDriver::DrvBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                               XLATEOBJ* xlate, RECTL* target_rect, POINTL* source_point, POINTL* mask_point,
                               BRUSHOBJ* brush, POINTL* brush_origin, ROP4 rop4) {
    RECTL source_rect{};
    RECTL* source_area = nullptr;
    // DrvAnyBlt wants a source rectangle where GWES gives only a point, so the target's size is
    // added to it: target {10, 20, 110, 70} and point {5, 6} give {5, 6, 105, 56}. Without a
    // target rectangle there is no size, and the source stays null.
    if (target_rect) {
        POINTL origin = source_point ? *source_point : POINTL{0, 0};
        source_rect = {origin.x, origin.y, origin.x + (target_rect->right - target_rect->left),
                       origin.y + (target_rect->bottom - target_rect->top)};
        source_area = &source_rect;
    }
    return DrvAnyBlt(target, source, mask, clip, xlate, nullptr, target_rect, source_area, mask_point, brush,
                     brush_origin, rop4, 0, DDI_BLT_NORMAL);
}

BOOL CLXVideoDriver::DrvTransparentBlt(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                                       RECTL* target_rect, RECTL* source_rect, ULONG transparent) {
    // The colour that stays transparent travels as the brush's first word.
    BRUSHOBJ key{transparent, nullptr, 0};
    // The key lives on this stack frame, which is enough because the blit finishes before the call
    // returns.
    return DrvAnyBlt(target, source, nullptr, clip, xlate, nullptr, target_rect, source_rect, nullptr, &key,
                     nullptr, kSourceCopy, 0, DDI_BLT_TRANSPARENT);
}

BOOL CLXVideoDriver::DrvCopyBits(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) {
    return FALSE;
}

BOOL CLXVideoDriver::DrvPaint(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brush_origin,
                              MIX mix) {
    ActivateOnFirstDraw(target);
    // A paint has no rectangle or path, so the clip alone bounds it for the refresh and the
    // overlays.
    LXDrawArea area{target, nullptr, clip, nullptr, nullptr, nullptr};
    return DrawWrapped(area, false, [&] { return DevicePaint(target, clip, brush, brush_origin, mix); });
}

BOOL CLXVideoDriver::DrvFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                                 POINTL* brush_origin, MIX mix, FLONG options) {
    ActivateOnFirstDraw(target);
    LXDrawArea area{target, nullptr, clip, nullptr, nullptr, path};
    // TRUE rewinds the clip; the path in the area takes the place of a target rectangle.
    return DrawWrapped(area, true,
                       [&] { return DeviceFillPath(target, path, clip, brush, brush_origin, mix, options); });
}

BOOL CLXVideoDriver::DrvStrokePath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                                   BRUSHOBJ* brush, POINTL* brush_origin, LINEATTRS* line, MIX mix) {
    ActivateOnFirstDraw(target);
    LXDrawArea area{target, nullptr, clip, nullptr, nullptr, path};
    // Strokes walk the clip as fills do, hence the same rewind.
    return DrawWrapped(area, true, [&] {
        return DeviceStrokePath(target, path, clip, xform, brush, brush_origin, line, mix);
    });
}

BOOL CLXVideoDriver::DrvGradientFill(SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* vertices,
                                     ULONG vertex_count, PVOID mesh, ULONG mesh_count, RECTL* bounds,
                                     POINTL* dither_origin, ULONG mode) {
    ActivateOnFirstDraw(target);
    // Tested before DrawWrapped, so a device without the entry costs no hiding and showing of
    // overlays.
    if (!DeviceTable.Table.DrvGradientFill) return FALSE;
    // The bounds serve as the target rectangle, so the refresh need not work them out from the
    // vertices.
    LXDrawArea area{target, nullptr, clip, bounds, nullptr, nullptr};
    return DrawWrapped(area, false, [&] {
        return DeviceGradientFill(target, clip, xlate, vertices, vertex_count, mesh, mesh_count, bounds,
                                  dither_origin, mode);
    });
}

BOOL CLXVideoDriver::DrvAlphaBlend(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                                   RECTL* target_rect, RECTL* source_rect, BLENDOBJ* blend) {
    ActivateOnFirstDraw(target);
    // FALSE is returned here without touching the overlays, though the screen may already have
    // been activated above.
    if (!DeviceTable.Table.DrvAlphaBlend) return FALSE;
    // Unlike the fills, a blend also reads a surface, so the source and its rectangle go into the
    // area too.
    LXDrawArea area{target, source, clip, target_rect, source_rect, nullptr};
    return DrawWrapped(area, false, [&] {
        return DeviceAlphaBlend(target, source, clip, xlate, target_rect, source_rect, blend);
    });
}
