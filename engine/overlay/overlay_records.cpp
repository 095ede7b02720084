// The overlay records: their life from InitOverlays to DestroyOverlays, their position, whether
// they are wanted on the panel, and their rectangle.
#include "engine/overlay/overlay.h"

// Keeps the overlays' records and passes their changes on to the drawing. A move writes the
// position under PositionLock alone and sets WakeEvent; the overlay thread then hides and shows
// the overlay, so the mover waits for no blit. Switching on or off instead draws at once, on the
// caller's thread and under Lock. InitOverlays has to come first, as the methods refuse or skip a
// record that is not Initialized.
void LXResetOverlay(LXOverlay& o) {
    o = {};
    o.ImageAngle = -1;
    o.X = o.Y = LX_OVERLAY_UNSET;
    o.PanelPoint = {LX_OVERLAY_UNSET, LX_OVERLAY_UNSET};
    o.HotSpot = o.RotatedHotSpot = o.PanelPoint;
    o.VirtualRect = {LX_OVERLAY_UNSET, LX_OVERLAY_UNSET, LX_OVERLAY_UNSET, LX_OVERLAY_UNSET};
    o.PanelRect = o.VirtualRect;
}

void LXFreeOverlayImages(LXOverlay& o) {
    LXFreeSurface(o.Mask);
    LXFreeSurface(o.RotatedMask);
    LXFreeSurface(o.Image);
    LXFreeSurface(o.RotatedImage);
    LXFreeSurface(o.SaveUnder);
    // LXRotateOverlayImages accepts no angle of -1, so the next images count as not yet turned.
    o.ImageAngle = -1;
    o.ImageHandle = nullptr;
}

void CLXVideoDriver::InitOverlays(ULONG count) {
    // Set once: the input threads read it while a later activation comes through here again.
    const ULONG slots = count < LX_OVERLAY_SLOTS ? count : LX_OVERLAY_SLOTS;
    if (OverlayCount != slots) OverlayCount = slots;
    for (ULONG i = 0; i < OverlayCount; ++i) {
        LXOverlay& o = Overlays[i];
        if (o.Initialized) continue;
        LXResetOverlay(o);
        // Manual reset: it stays set until the overlay thread resets it, so several moves before
        // that can share one redraw at the last position.
        o.WakeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // Without its event the overlay could never be redrawn: it stays uninitialised.
        if (!o.WakeEvent) continue;
        InitializeCriticalSection(&o.Lock);
        InitializeCriticalSection(&o.PositionLock);
        // Set last, since the other methods use the locks once they see it.
        o.Initialized = TRUE;
    }
    LoadOverlayIcons();
    StartOverlayThread();
}

void CLXVideoDriver::DestroyOverlays() {
    // The thread waits on the WakeEvents and takes the locks, so it must end before they go.
    StopOverlayThread();
    for (LXOverlay& o : Overlays) {
        if (!o.Initialized) continue;
        LXFreeOverlayImages(o);
        DeleteCriticalSection(&o.Lock);
        DeleteCriticalSection(&o.PositionLock);
        CloseHandle(o.WakeEvent);
        o = {};
    }
    OverlayCount = 0;
    DestroyOverlayIcons();
}

void CLXVideoDriver::SwitchOverlaysOff() {
    StopOverlayThread();
    SetOverlayEnabled(-1, FALSE);
}

void CLXVideoDriver::MoveOverlay(ULONG index, LONG x, LONG y) {
    if (index >= OverlayCount || !Overlays[index].Initialized) return;
    LXOverlay& o = Overlays[index];
    {
        LXSectionGuard hold(o.PositionLock);
        o.X = x;
        o.Y = y;
    }
    SetEvent(o.WakeEvent);
}

void CLXVideoDriver::OffsetOverlay(ULONG index, LONG dx, LONG dy) {
    if (index >= OverlayCount || !Overlays[index].Initialized) return;
    LXOverlay& o = Overlays[index];
    {
        LXSectionGuard hold(o.PositionLock);
        // Read and written under one hold, so simultaneous offsets add up: 10 moved by 3 and by 4
        // ends at 17.
        o.X += dx;
        o.Y += dy;
    }
    SetEvent(o.WakeEvent);
}

BOOL CLXVideoDriver::GetOverlayPosition(ULONG index, LONG* x, LONG* y) {
    if (index >= OverlayCount || !Overlays[index].Initialized || !x || !y) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LXOverlay& o = Overlays[index];
    LXSectionGuard hold(o.PositionLock);
    *x = o.X;
    *y = o.Y;
    return TRUE;
}

void CLXVideoDriver::SetOverlayEnabled(LONG index, BOOL enabled) {
    for (ULONG i = 0; i < OverlayCount; ++i) {
        // An index of -1 picks every overlay.
        if (index != -1 && ULONG(index) != i) continue;
        LXOverlay& o = Overlays[i];
        if (!o.Initialized) continue;
        LXSectionGuard hold(o.Lock);
        o.Enabled = enabled ? TRUE : FALSE;
        if (o.Enabled)
            ShowOverlay(i, TRUE);
        else
            HideOverlay(i, TRUE);
    }
}

BOOL CLXVideoDriver::GetOverlayRect(ULONG index, RECT* rect) {
    if (index >= OverlayCount || !Overlays[index].Initialized || !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT virtual_rect{};
    // Unclipped and at the stored position; this fails while the overlay has no turned mask.
    if (!PlaceOverlay(index, nullptr, FALSE, &virtual_rect, nullptr, nullptr)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    *rect = virtual_rect;
    return TRUE;
}
