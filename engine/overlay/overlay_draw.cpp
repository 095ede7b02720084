// Drawing the overlays onto the device's surface: placement, the save-under and the masked draw,
// the cascade over higher overlays, and the hide and show around GWES's drawing calls.
#include "engine/engine_callbacks.h"
#include "engine/overlay/overlay.h"

namespace {

RECT intersect(const RECT& a, const RECT& b) {
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

RECTL as_rectl(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

} // namespace

BOOL CLXVideoDriver::PlaceOverlay(ULONG index, const POINT* point, BOOL clip, RECT* virtual_rect,
                                  POINT* panel_point, RECT* panel_rect) {
    if (index >= OverlayCount || !Overlays[index].Initialized) return FALSE;
    LXOverlay& o = Overlays[index];
    LXSectionGuard hold(o.Lock);
    if (!o.RotatedMask) return FALSE;
    POINT p{};
    if (point) {
        p = *point;
    } else {
        LXSectionGuard position(o.PositionLock);
        p = {o.X, o.Y};
    }
    POINT q{};
    TransformPoint(&q, &p, 1);
    LONG left = q.x - o.RotatedHotSpot.x, top = q.y - o.RotatedHotSpot.y;
    RECT panel{left, top, left + o.RotatedMask->sizlBitmap.cx, top + o.RotatedMask->sizlBitmap.cy};
    if (clip) {
        RECT view{};
        TransformRectangle(&view, &ViewRect, 1);
        panel = intersect(panel, view);
    }
    if (virtual_rect) {
        // Nothing of an empty rectangle lies anywhere on the virtual screen.
        if (LXRectEmpty(panel))
            *virtual_rect = {0, 0, 0, 0};
        else
            TransformRectangle(virtual_rect, &panel, 0);
    }
    if (panel_point) *panel_point = q;
    if (panel_rect) *panel_rect = panel;
    return TRUE;
}

namespace {

// Step 4 of showing and the start of hiding: every higher overlay drawn over INDEX's rectangle
// goes first, so that each save-under holds only what lies below its own overlay.
void hide_higher(CLXVideoDriver& d, ULONG index) {
    const RECT& rect = d.Overlays[index].VirtualRect;
    for (ULONG j = index + 1; j < d.OverlayCount; ++j) {
        LXOverlay& higher = d.Overlays[j];
        if (!higher.Initialized) continue;
        LXSectionGuard hold(higher.Lock);
        if (higher.Visible && LXRectsMeet(higher.VirtualRect, rect)) d.HideOverlay(j, FALSE);
    }
}

// Every higher overlay that is wanted but not drawn goes back on top.
void show_higher(CLXVideoDriver& d, ULONG index) {
    for (ULONG j = index + 1; j < d.OverlayCount; ++j) {
        LXOverlay& higher = d.Overlays[j];
        if (!higher.Initialized) continue;
        LXSectionGuard hold(higher.Lock);
        if (higher.Enabled && !higher.Visible) d.ShowOverlay(j, FALSE);
    }
}

} // namespace

void CLXVideoDriver::ShowOverlay(ULONG index, BOOL cascade) {
    if (index >= OverlayCount || !Overlays[index].Initialized) return;
    LXOverlay& o = Overlays[index];
    LXSectionGuard hold(o.Lock);
    if (!o.Mask || !o.Enabled || o.Visible || !DeviceSurface) return;
    if (o.ImageAngle != RelativeRotation && !LXRotateOverlayImages(o, RelativeRotation)) return;
    RECT virtual_rect{}, panel{};
    POINT panel_point{};
    if (!PlaceOverlay(index, nullptr, TRUE, &virtual_rect, &panel_point, &panel)) return;
    o.VirtualRect = virtual_rect;
    o.PanelPoint = panel_point;
    o.PanelRect = panel;
    if (LXRectEmpty(panel)) return;
    hide_higher(*this, index);

    const LONG width = panel.right - panel.left, height = panel.bottom - panel.top;
    RECTL from = as_rectl(panel);
    RECTL saved = {0, 0, width, height};
    if (!DeviceAnyBlt(o.SaveUnder, DeviceSurface, nullptr, nullptr, LXTrivialTranslation(), nullptr, &saved,
                      &from, nullptr, nullptr, nullptr, LX_ROP4_COPY, 0, 0))
        return;
    // Where the view cuts the image off, its drawn part starts that far into the image.
    const LONG ox = panel.left - (panel_point.x - o.RotatedHotSpot.x);
    const LONG oy = panel.top - (panel_point.y - o.RotatedHotSpot.y);
    RECTL image = {ox, oy, ox + width, oy + height};
    POINTL mask_point = {ox, oy};
    DeviceAnyBlt(DeviceSurface, o.RotatedImage, o.RotatedMask, nullptr, LXTrivialTranslation(), nullptr,
                 &from, &image, &mask_point, nullptr, nullptr, LX_ROP4_OVERLAY, 0, 0);
    o.Visible = TRUE;
    if (cascade) show_higher(*this, index);
}

void CLXVideoDriver::HideOverlay(ULONG index, BOOL cascade) {
    if (index >= OverlayCount || !Overlays[index].Initialized) return;
    LXOverlay& o = Overlays[index];
    LXSectionGuard hold(o.Lock);
    if (!o.Visible) return;
    hide_higher(*this, index);
    const RECT& panel = o.PanelRect;
    RECTL to = as_rectl(panel);
    RECTL saved = {0, 0, panel.right - panel.left, panel.bottom - panel.top};
    DeviceAnyBlt(DeviceSurface, o.SaveUnder, nullptr, nullptr, LXTrivialTranslation(), nullptr, &to, &saved,
                 nullptr, nullptr, nullptr, LX_ROP4_COPY, 0, 0);
    o.Visible = FALSE;
    if (cascade) show_higher(*this, index);
}

// A drawing call on the screen holds every overlay's Lock from here to ShowOverlaysAfter, so no
// overlay is drawn, moved onto the area or saved from it while the picture there changes; only
// the overlays the call touches are hidden.
void CLXVideoDriver::HideOverlaysFor(const LXDrawArea& area) {
    const bool target_screen = IsScreen(area.Target), source_screen = IsScreen(area.Source);
    if (!target_screen && !source_screen) return;
    RECTL changed{};
    bool changes = false;
    if (target_screen) {
        // The changed area is cut to the view, which scrolls from other threads; no overlay lock
        // is held yet, so taking TransformLock keeps the order.
        LXLockGuard guard(TransformLock);
        changes = ChangedArea(area.Clip, area.TargetRect, area.Path, &changed);
    }
    for (ULONG i = 0; i < OverlayCount; ++i) {
        LXOverlay& o = Overlays[i];
        if (!o.Initialized) continue;
        EnterCriticalSection(&o.Lock);
        const bool hit = (changes && LXRectsMeet(changed, o.VirtualRect)) ||
                         (source_screen && area.SourceRect && LXRectsMeet(*area.SourceRect, o.VirtualRect));
        if (!hit) continue;
        ++o.HideCount;
        HideOverlay(i, FALSE);
    }
}

void CLXVideoDriver::ShowOverlaysAfter(const LXDrawArea& area) {
    if (!IsScreen(area.Target) && !IsScreen(area.Source)) return;
    for (ULONG i = 0; i < OverlayCount; ++i) {
        LXOverlay& o = Overlays[i];
        if (!o.Initialized) continue;
        if (o.HideCount > 0) --o.HideCount;
        // Ascending, so a lower overlay is back before the higher ones it hid on its way off.
        if (o.HideCount == 0 && o.Enabled && !o.Visible) ShowOverlay(i, FALSE);
        LeaveCriticalSection(&o.Lock);
    }
}
