// The panel's overlays on the external display: the external instance shows the pointer where the
// panel's virtual screen has it. Its images are made from the panel's own through the mirroring
// translation, so the pointer gets the monitor's format as every mirrored pixel does. No icon is
// drawn on the external context: that would be a GDI call, which MirrorLock cannot cover, and the
// external instance could go during it. The on-screen control stays on the panel.
#include "devices/internal_display/internal_display.h"
#include "engine/overlay/overlay.h"

#include "devices/onscreen_control.h"

namespace {

bool repeated(const CLXInternalDisplay& d, ULONG index) {
    return index != d.ControlOverlay;
}

} // namespace

// MirrorLock, this object's overlay Lock, then the external instance's locks: the order of every
// mirroring copy.
void CLXInternalDisplay::RepeatOverlay(ULONG index, OverlayRepeat what) {
    if (!repeated(*this, index) || index >= OverlayCount || !Overlays[index].Initialized) return;
    LXOverlay& o = Overlays[index];
    LXSectionGuard hold(o.Lock);
    if (!o.Mask || !o.Image) {
        External->SetOverlayCursor(index, 0);
        return;
    }
    if (what == OverlayRepeat::Loss) return;
    LONG x = 0, y = 0;
    GetOverlayPosition(index, &x, &y);
    External->SetOverlayShape(index, o.Mask, o.Image, MirrorXlate, o.HotSpot.x, o.HotSpot.y, x, y);
}

// Every new image ends here, an icon's through its capture.
ULONG CLXInternalDisplay::SetOverlayShape(ULONG index, SURFOBJ* mask, SURFOBJ* colour, XLATEOBJ* xlate,
                                          LONG hot_x, LONG hot_y, LONG x, LONG y) {
    ULONG result = CLXVideoDriver::SetOverlayShape(index, mask, colour, xlate, hot_x, hot_y, x, y);
    LXLockGuard guard(MirrorLock);
    if (External) RepeatOverlay(index, OverlayRepeat::Images);
    return result;
}

// A new icon reached the external display through SetOverlayShape; an overlay left without
// images has not.
BOOL CLXInternalDisplay::SetOverlayCursor(ULONG index, DWORD cursor_id) {
    BOOL result = CLXVideoDriver::SetOverlayCursor(index, cursor_id);
    LXLockGuard guard(MirrorLock);
    if (External) RepeatOverlay(index, OverlayRepeat::Loss);
    return result;
}

BOOL CLXInternalDisplay::SetOverlayImage(ULONG index, ULONG icon_index) {
    BOOL result = CLXVideoDriver::SetOverlayImage(index, icon_index);
    LXLockGuard guard(MirrorLock);
    if (External) RepeatOverlay(index, OverlayRepeat::Loss);
    return result;
}

void CLXInternalDisplay::MoveOverlay(ULONG index, LONG x, LONG y) {
    if (index == ControlOverlay)
        LXMoveOnscreenControl(*this, x, y);
    else
        CLXVideoDriver::MoveOverlay(index, x, y);
    RepeatOverlayPlace(index);
}

// The place as it is here, whoever moved it last; a move there only sets it and wakes the
// external display's overlay thread.
void CLXInternalDisplay::RepeatOverlayPlace(ULONG index) {
    if (!repeated(*this, index) || index >= OverlayCount || !Overlays[index].Initialized) return;
    LONG x = 0, y = 0;
    GetOverlayPosition(index, &x, &y);
    LXLockGuard guard(MirrorLock);
    if (External) External->MoveOverlay(index, x, y);
}
