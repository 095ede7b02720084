// ChangeDisplaySettingsEx in test mode: the display's rotation, as its driver reports it through
// the rotation escape; a driver without that escape cannot turn, and shows the panel unturned
// in the rotations the device's panel has.
#include "gdi_state.h"
#include "window_paint.h"

#include <ce/errors.h>
#include <ce/escape.h>
#include <ce/metrics.h>
#include <ce/window.h>
#include <cehost/device.h>
#include <cehost/profile.h>

#include <string>

namespace {

constexpr DWORD kOrientationFields = DM_DISPLAYORIENTATION | DM_DISPLAYQUERYORIENTATION;

struct Rotation {
    int degrees;
    DWORD code;
};
constexpr Rotation kRotations[] = {{0, DMDO_0}, {90, DMDO_90}, {180, DMDO_180}, {270, DMDO_270}};

struct Orientation {
    DWORD current = DMDO_0;
    DWORD supported = 0; // DMDO_90 | DMDO_180 | DMDO_270 bits
};

DWORD profile_rotation_codes() {
    DWORD codes = 0;
    for (int degrees : cehost::current_profile().panel.rotations)
        for (const Rotation& r : kRotations)
            if (r.degrees == degrees) codes |= r.code;
    return codes;
}

// Under the GDI lock.
Orientation orientation_of(const gwes::Display& display) {
    Orientation o;
    PFN_DrvEscape escape = display.table().DrvEscape;
    ULONG query = DRVESC_GETSCREENROTATION;
    if (escape &&
        escape(display.pdev(), display.screen(), QUERYESCSUPPORT, sizeof query, &query, 0, nullptr)) {
        ULONG word = 0;
        // The rotation escape answers 0 (a successful display change) when it has filled the word.
        if (escape(display.pdev(), display.screen(), DRVESC_GETSCREENROTATION, 0, nullptr, sizeof word,
                   &word) == ULONG(DISP_CHANGE_SUCCESSFUL)) {
            o.current = word & 0xFF;
            o.supported = (word >> 8) & 0xFF;
            return o;
        }
    }
    o.supported = profile_rotation_codes() & ~DWORD(DMDO_0);
    return o;
}

LONG refuse(LONG result, DWORD error) {
    SetLastError(error);
    return result;
}

bool is_rotation_code(DWORD code) {
    for (const Rotation& r : kRotations)
        if (r.code == code) return true;
    return false;
}

// Everything that draws follows the new screen: windows lay themselves out again and repaint.
void tell_windows(LONG width, LONG height, int bpp) {
    gwes::screen_changed();
    PostMessageW(HWND_BROADCAST, WM_DISPLAYCHANGE, WPARAM(bpp), LPARAM(MAKELONG(width, height)));
}

// Turns the screen: the driver's rotation escape, then the PDEV and screen again at the new size.
// Only the orientation can be changed; a turn to where the screen already is does nothing unless
// CDS_RESET asks for the PDEV anew.
LONG change_orientation(const DEVMODEW& mode, DWORD flags) {
    if (mode.dmSize < DEVMODEW_SIZE_4 || mode.dmFields != DM_DISPLAYORIENTATION ||
        !is_rotation_code(mode.dmDisplayOrientation))
        return refuse(DISP_CHANGE_BADMODE, ERROR_INVALID_PARAMETER);
    LONG width = 0, height = 0;
    int bpp = 0;
    {
        gwes::GdiLock lock;
        gwes::Display* display = gwes::current_display();
        if (!display) return DISP_CHANGE_FAILED;
        if (!(flags & CDS_RESET) && orientation_of(*display).current == mode.dmDisplayOrientation)
            return DISP_CHANGE_SUCCESSFUL;
        std::string why;
        LONG turned = display->turn(mode.dmDisplayOrientation, why);
        if (turned != DISP_CHANGE_SUCCESSFUL) {
            if (!display->has_screen()) {
                // The PDEV could not be had again: the device has no display until its next reset.
                cehost::device().log("gwes: the display could not be enabled again after turning: " + why);
                gwes::gdi().display.reset();
            }
            return refuse(turned, ERROR_NOT_SUPPORTED);
        }
        width = display->width();
        height = display->height();
        bpp = display->bpp();
    }
    tell_windows(width, height, bpp);
    return DISP_CHANGE_SUCCESSFUL;
}

} // namespace

CEAPI LONG ChangeDisplaySettingsEx(LPCWSTR device, DEVMODEW* mode, HWND window, DWORD flags, LPVOID param) {
    if (device || window || param || !mode) return refuse(DISP_CHANGE_BADPARAM, ERROR_INVALID_PARAMETER);
    if (!(flags & CDS_TEST)) return change_orientation(*mode, flags);
    DWORD asked = mode->dmFields & kOrientationFields;
    if (asked == 0 || asked == kOrientationFields || mode->dmSize < DEVMODEW_SIZE_4)
        return refuse(DISP_CHANGE_BADPARAM, ERROR_INVALID_PARAMETER);
    if (mode->dmFields & ~kOrientationFields) return refuse(DISP_CHANGE_BADMODE, ERROR_NOT_SUPPORTED);
    gwes::GdiLock lock;
    const gwes::Display* display = gwes::current_display();
    if (!display) return DISP_CHANGE_FAILED;
    Orientation o = orientation_of(*display);
    mode->dmDisplayOrientation = asked == DM_DISPLAYORIENTATION ? o.current : o.supported;
    return DISP_CHANGE_SUCCESSFUL;
}
