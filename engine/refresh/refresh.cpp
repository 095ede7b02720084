// Keeping the panel in step with the virtual frame buffer: no timer and no dirty list, each
// successful drawing call brings its one changed rectangle over at once. Also activation of the
// virtual screen and scrolling of the view across it.
#include "engine/engine_callbacks.h"
#include "engine/transform/view_snapshot.h"
#include "engine/video_driver.h"

namespace {

constexpr ROP4 kSourceCopy = 0xCCCC;
constexpr ROP4 kBlackness = 0x0000;

bool is_empty(const RECTL& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// A intersected with B; empty when they do not overlap.
RECTL intersect(const RECTL& a, const RECTL& b) {
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

RECTL as_rectl(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// The pixel bounds of PATH's points (28.4 fixed point) through GWES's enumeration; false for a
// path without points or without the callbacks to walk it.
bool path_bounds(PATHOBJ* path, RECTL* bounds) {
    const ENGCALLBACKS& engine = LXEngineCallbacks();
    if (!engine.PATHOBJ_vEnumStart || !engine.PATHOBJ_bEnum) return false;
    engine.PATHOBJ_vEnumStart(path);
    bool any = false;
    FIX min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    BOOL more = TRUE;
    while (more) {
        PATHDATA data{};
        more = engine.PATHOBJ_bEnum(path, &data);
        for (ULONG i = 0; data.pptfx && i < data.count; ++i) {
            const POINTFIX& p = data.pptfx[i];
            if (!any || p.x < min_x) min_x = p.x;
            if (!any || p.y < min_y) min_y = p.y;
            if (!any || p.x > max_x) max_x = p.x;
            if (!any || p.y > max_y) max_y = p.y;
            any = true;
        }
    }
    if (!any) return false;
    *bounds = {min_x >> 4, min_y >> 4, ((max_x + 15) >> 4) + 1, ((max_y + 15) >> 4) + 1};
    return true;
}

} // namespace

BOOL CLXVideoDriver::ChangedArea(CLIPOBJ* clip, const RECTL* target_rect, PATHOBJ* path, RECTL* area) {
    RECTL changed{};
    if (!clip) {
        changed = target_rect ? *target_rect : as_rectl(ViewRect);
    } else if (clip->iDComplexity == DC_TRIVIAL) {
        // A path's own bounds say where it drew, the view being all a trivial clip allows;
        // anything else without a target rectangle changed nothing that can be told.
        if (!target_rect && !path) return FALSE;
        changed = target_rect ? *target_rect : as_rectl(ViewRect);
    } else {
        // Any region is reduced to its bounds: one transfer covers it whatever its shape.
        changed = target_rect ? intersect(*target_rect, clip->rclBounds) : clip->rclBounds;
        if (is_empty(changed)) return FALSE;
    }
    RECTL bounds{};
    if (path && path_bounds(path, &bounds)) {
        changed = intersect(changed, bounds);
        if (is_empty(changed)) return FALSE;
    }
    changed = intersect(changed, as_rectl(ViewRect));
    if (is_empty(changed)) return FALSE;
    *area = changed;
    return TRUE;
}

void CLXVideoDriver::RefreshArea(SURFOBJ* target, CLIPOBJ* clip, RECTL* target_rect, PATHOBJ* path) {
    // The view and the configuration change under scrolls and activations from other threads:
    // decide, clip and copy in one hold.
    LXLockGuard guard(TransformLock);
    if (!IsScreen(target) || !Activated || UpdatesFrozen) return;
    if (Config.Options & LX_OPTION_NOREFRESH) return;
    // The panel serves as a touch pad while an external display shows the picture.
    if (DeviceType == LX_DEVICE_INTERNAL && (Config.Options & LX_OPTION_TOUCHPAD) && Config.ExtDisplayDevice)
        return;
    // Direct mode: GWES drew on the panel itself.
    if (RenderTarget == DeviceSurface) return;
    RECTL area{};
    if (ChangedArea(clip, target_rect, path, &area)) RefreshRect(&area);
}

void CLXVideoDriver::RefreshRect(const RECTL* rect) {
    LXLockGuard guard(TransformLock);
    SURFOBJ* destination = ScaleSurface ? ScaleSurface : DeviceSurface;
    if (!destination || !VirtualFrameBuffer) return;
    if (FastTransfer)
        FastTransfer(this, destination, VirtualFrameBuffer, rect);
    else
        ScaleTransfer(destination, rect);
    if (!ScaleSurface) return;

    // The device converts the depth while it copies the scaled picture onto the glass.
    RECTL panel{};
    TransformRectangle(&panel, rect, 1);
    RECTL glass = {0, 0, LONG(Config.PhysicalMode.Width), LONG(Config.PhysicalMode.Height)};
    panel = intersect(panel, glass);
    if (is_empty(panel)) return;
    DeviceAnyBlt(DeviceSurface, ScaleSurface, nullptr, nullptr, LXTrivialTranslation(), nullptr, &panel,
                 &panel, nullptr, nullptr, nullptr, kSourceCopy, 0, 0);
}

void CLXVideoDriver::RefreshAll(const RECTL* rect) {
    if (!rect) return;
    RECTL area = *rect;
    LXDrawArea overlays{PrimarySurface, nullptr, nullptr, &area, nullptr, nullptr};
    HideOverlaysFor(overlays);
    RefreshArea(PrimarySurface, nullptr, &area, nullptr);
    ShowOverlaysAfter(overlays);
}

void CLXVideoDriver::ClearDeviceScreen() {
    if (!DeviceSurface) return;
    RECTL glass = {0, 0, LONG(Config.PhysicalMode.Width), LONG(Config.PhysicalMode.Height)};
    DeviceAnyBlt(DeviceSurface, nullptr, nullptr, nullptr, nullptr, nullptr, &glass, nullptr, nullptr,
                 nullptr, nullptr, kBlackness, 0, 0);
}

void CLXVideoDriver::SetUpdatesFrozen(BOOL frozen) {
    bool thawing;
    {
        LXLockGuard guard(TransformLock);
        thawing = UpdatesFrozen && !frozen;
        UpdatesFrozen = frozen ? TRUE : FALSE;
    }
    if (!thawing) return;
    RECTL view = as_rectl(LXSnapshotView(*this).View);
    RefreshAll(&view);
}

// The overlays are hidden over the view while the picture changes under them; the overlay table
// and its thread exist from the first activation on.
BOOL CLXVideoDriver::ActivateVirtualScreen(BOOL full, SURFOBJ*) {
    if (Activated) return TRUE;
    RECTL view = as_rectl(LXSnapshotView(*this).View);
    LXDrawArea overlays{PrimarySurface, nullptr, nullptr, &view, nullptr, nullptr};
    if (full) HideOverlaysFor(overlays);

    SURFOBJ* previous = RenderTarget;
    if (!InitializeView() || !SelectTransferRoutines()) {
        if (full) ShowOverlaysAfter(overlays);
        ActivationFailed = TRUE;
        return FailEnable();
    }
    view = as_rectl(LXSnapshotView(*this).View); // a scroll may move it already
    bool shrinks = ShrinkX || ShrinkY;
    if (full) {
        if (RenderTarget != previous) {
            // The picture survives the switch between the panel and the frame buffer.
            if (previous && RenderTarget) {
                RECTL screen = {0, 0, LONG(Config.Width), LONG(Config.Height)};
                DeviceAnyBlt(RenderTarget, previous, nullptr, nullptr, LXTrivialTranslation(), nullptr,
                             &screen, &screen, nullptr, nullptr, nullptr, kSourceCopy, 0, DDI_BLT_NORMAL);
            }
            if (RenderTarget == VirtualFrameBuffer) {
                ClearDeviceScreen();
                RefreshRect(&view);
            }
        } else if (shrinks) {
            ClearDeviceScreen();
            RefreshRect(&view);
        }
    } else if (shrinks) {
        // The borders around a virtual screen smaller than the panel.
        ClearDeviceScreen();
    }

    RestoreSystemSettings();
    if (full) ShowOverlaysAfter(overlays);
    InitOverlays(LX_OVERLAY_SLOTS);
    {
        LXLockGuard guard(TransformLock); // scrolls and refreshes from other threads look at it
        Activated = TRUE;
        ActivationFailed = FALSE;
    }
    // Overlays, icons and locks are whole again: the input callbacks may come back.
    InputGate.Open();
    return TRUE;
}

void CLXVideoDriver::UpdateScrollRect() {
    // Edge scrolling starts this many panel pixels inside the view: 5 at 96 dots per inch.
    LONG margin = static_cast<LONG>(Config.LogicalPixelsX * 5 / 96);
    RECT panel{};
    TransformRectangle(&panel, &ViewRect, 1);
    panel = {panel.left + margin, panel.top + margin, panel.right - margin, panel.bottom - margin};
    TransformRectangle(&ScrollRect, &panel, 0);
}

namespace {

// Clamps (dx, dy) to the virtual screen for VIEW as it stands; false when nothing would move.
bool clamp_scroll(const RECT& view, const LXConfiguration& config, LONG& dx, LONG& dy) {
    if (config.Options & LX_OPTION_NOSTYLUSPAN) {
        dx = -view.left;
        dy = -view.top;
    }
    const LONG width = LONG(config.Width), height = LONG(config.Height);
    if (view.left + dx < 0) dx = -view.left;
    if (view.top + dy < 0) dy = -view.top;
    if (view.right + dx > width) dx = width - view.right;
    if (view.bottom + dy > height) dy = height - view.bottom;
    return dx != 0 || dy != 0;
}

} // namespace

// Clamps (dx, dy) to the virtual screen, moves the view and refreshes it. Scrolls come from the
// escapes, the keys and the edge band at once: each clamps against the view under TransformLock.
void CLXVideoDriver::ScrollView(LONG dx, LONG dy) {
    RECTL old_view;
    {
        LXLockGuard guard(TransformLock);
        if (!clamp_scroll(ViewRect, Config, dx, dy)) return;
        old_view = as_rectl(ViewRect);
    }
    // The overlay thread takes an overlay's lock before TransformLock: hide with neither held.
    LXDrawArea overlays{PrimarySurface, nullptr, nullptr, &old_view, nullptr, nullptr};
    HideOverlaysFor(overlays);
    RECTL view;
    bool moved;
    {
        LXLockGuard guard(TransformLock);
        // Another scroll may have moved the view meanwhile.
        moved = clamp_scroll(ViewRect, Config, dx, dy);
        if (moved) {
            ViewRect = {ViewRect.left + dx, ViewRect.top + dy, ViewRect.right + dx, ViewRect.bottom + dy};
            UpdateScrollRect();
        }
        view = as_rectl(ViewRect);
    }
    if (moved) {
        RefreshArea(PrimarySurface, nullptr, &view, nullptr);
        const ULONG offset[] = {ControlOverlay, PointerOverlay};
        for (ULONG index : offset) {
            if (index < OverlayCount) OffsetOverlay(index, dx, dy); // X and Y under their own lock
        }
    }
    ShowOverlaysAfter(overlays);
}

void CLXVideoDriver::ScrollViewTo(LONG x, LONG y) {
    LONG dx, dy;
    {
        LXLockGuard guard(TransformLock);
        dx = x - ViewRect.left;
        dy = y - ViewRect.top;
    }
    ScrollView(dx, dy);
}
