// The overlays' icons: HLXVideo's own icon table at the configured pixel density, the system
// cursors they stand in for, and the capture of an icon into an overlay through GWES's drawing.
#include "engine/overlay/overlay.h"

#include <ce/gdi.h>
#include <ce/icons.h>

namespace {

struct IconEntry {
    WORD Resource;
    LONG Size; // width and height at 96 dots per inch
};
constexpr IconEntry kIcons[LX_OVERLAY_ICONS] = {
    {218, 32}, {219, 32}, {220, 32}, {221, 32}, {145, 16}, {144, 16}, {141, 32}, {142, 32}, {152, 32},
    {151, 32}, {148, 32}, {150, 32}, {143, 32}, {153, 32}, {147, 32}, {149, 32}, {146, 16},
};

struct CursorIcon {
    DWORD Cursor;
    ULONG Icon;
};
// The first match wins.
constexpr CursorIcon kCursorIcons[] = {
    {32512, 0}, {32513, 1}, {32514, 2},  {32515, 3},  {32516, 4},  {32646, 5},  {32642, 7},
    {32643, 8}, {32644, 9}, {32645, 10}, {32648, 12}, {32650, 13}, {32651, 14}, {32649, 15},
};

} // namespace

// Every activation asks again; the icons stay while the density does, as the input threads may be
// picking one of them up for the pointer right then. A new table is made with the input callbacks
// kept out; the activation lets them in again when it is done.
void CLXVideoDriver::LoadOverlayIcons() {
    if (IconCount && IconPixelsX == Config.LogicalPixelsX && IconPixelsY == Config.LogicalPixelsY) return;
    InputGate.Close();
    DestroyOverlayIcons();
    if (!Instance) return;
    IconPixelsX = Config.LogicalPixelsX;
    IconPixelsY = Config.LogicalPixelsY;
    for (ULONG i = 0; i < LX_OVERLAY_ICONS; ++i) {
        int cx = int(ULONG(kIcons[i].Size) * Config.LogicalPixelsX / 96);
        int cy = int(ULONG(kIcons[i].Size) * Config.LogicalPixelsY / 96);
        Icons[i] = LoadImageW(Instance, MAKEINTRESOURCEW(kIcons[i].Resource), IMAGE_ICON, cx, cy, 0);
    }
    IconCount = LX_OVERLAY_ICONS;
}

void CLXVideoDriver::DestroyOverlayIcons() {
    for (ULONG i = 0; i < IconCount; ++i) {
        if (Icons[i]) DestroyIcon(static_cast<HICON>(Icons[i]));
        Icons[i] = nullptr;
    }
    IconCount = 0;
}

BOOL CLXVideoDriver::SetOverlayCursor(ULONG index, DWORD cursor_id) {
    HANDLE handle = nullptr;
    if (cursor_id != 0) {
        // An id outside the table is taken for an icon's own handle.
        handle = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(cursor_id));
        for (const CursorIcon& row : kCursorIcons) {
            if (row.Cursor != cursor_id) continue;
            handle = row.Icon < IconCount ? Icons[row.Icon] : nullptr;
            break;
        }
    }
    return SetOverlayHandle(index, handle);
}

BOOL CLXVideoDriver::SetOverlayImage(ULONG index, ULONG icon_index) {
    return SetOverlayHandle(index, icon_index < IconCount ? Icons[icon_index] : nullptr);
}

// No overlay lock is held across GDI: GWES holds its own lock around every call into this
// driver, which takes the overlay locks, so the capture's two blits take them from inside.
BOOL CLXVideoDriver::SetOverlayHandle(ULONG index, HANDLE handle) {
    if (index >= OverlayCount || !Overlays[index].Initialized) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LXOverlay& o = Overlays[index];
    {
        LXSectionGuard hold(o.Lock);
        if (!handle) {
            HideOverlay(index, TRUE);
            LXFreeOverlayImages(o);
            return TRUE;
        }
        if (handle == o.ImageHandle) return TRUE;
    }
    // The external display's context belongs to its device class.
    HDC context = nullptr;
    bool drawn = LXOutsideInputGate([&] {
        context = DeviceType == LX_DEVICE_INTERNAL ? GetDC(nullptr) : nullptr;
        if (!context) return;
        PendingOverlay = LONG(index);
        PendingThread = GetCurrentThreadId();
        DrawIconEx(context, 0, 0, static_cast<HICON>(handle), 0, 0, 0, nullptr, DI_NORMAL);
        PendingOverlay = -1;
        PendingThread = 0;
        LXFreeSurface(PendingMask);
        ReleaseDC(nullptr, context);
    });
    // A stylus sample's overlay went with the screen while GWES drew the icon.
    if (!drawn) return FALSE;
    if (!context) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LXSectionGuard hold(o.Lock);
    o.ImageHandle = handle;
    return TRUE;
}
