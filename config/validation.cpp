#include "config/validation.h"

#include "devices/video_modes.h"
#include "engine/zoom_limits.h"

#include <ce/ddi.h>
#include <ce/kernel.h>

#include <limits.h>
#include <string.h>

namespace {

constexpr LPCWSTR kSystemLibrary = u"COREDLL.DLL";
constexpr LPCWSTR kChangeDisplaySettingsEx = u"ChangeDisplaySettingsEx";

bool is_right_angle(DWORD degrees) {
    return degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270;
}

// Whether two angles differ by a quarter turn either way.
bool quarter_turn_apart(DWORD a, DWORD b) {
    DWORD difference = (a + 360 - b % 360) % 360;
    return difference == 90 || difference == 270;
}

void swap_sides(LXVideoMode& mode) {
    DWORD width = mode.Width;
    mode.Width = mode.Height;
    mode.Height = width;
}

// Steps 4 and 5: the panel turns the picture itself when its driver has the rotation, otherwise
// the engine does and the panel stays at 0.
void fit_panel_rotation(LXConfiguration& record) {
    LXVideoMode& mode = record.PhysicalMode;
    if (record.Orientation == mode.Orientation) return;
    DWORD supported = 0;
    LXGetPhysicalOrientation(LX_DISPLAY_INTERNAL, nullptr, &supported);
    LONG code = LXAngleToRotationCode(static_cast<LONG>(record.Orientation));
    if (code > 0 && (supported & static_cast<DWORD>(code))) {
        if (quarter_turn_apart(mode.Orientation, record.Orientation)) swap_sides(mode);
        mode.Orientation = record.Orientation;
    } else {
        if (mode.Orientation == 90 || mode.Orientation == 270) swap_sides(mode);
        mode.Orientation = 0;
    }
}

// A mode as its device would have it unturned.
// The panel's sides under the virtual x and y axes of a screen at ORIENTATION over MODE; a mode
// without sides (an adapter's not yet chosen) bounds no zoom.
struct Sides {
    LONG x, y;
};
Sides target_sides(DWORD orientation, const LXVideoMode& mode) {
    if (mode.Width == 0 || mode.Height == 0) return {LONG_MAX, LONG_MAX};
    bool across = quarter_turn_apart(orientation, mode.Orientation);
    return {LONG(across ? mode.Height : mode.Width), LONG(across ? mode.Width : mode.Height)};
}

bool zooms_run(LONG x, LONG y, DWORD orientation, const LXVideoMode& mode) {
    Sides sides = target_sides(orientation, mode);
    return LXZoomRuns(x, sides.x) && LXZoomRuns(y, sides.y);
}

bool has_format(DWORD bpp) {
    return DdiFormatOfBpp(bpp) != 0;
}

bool same_bytes(const void* a, const void* b, size_t size) {
    return memcmp(a, b, size) == 0;
}

} // namespace

LXVideoMode LXUnrotatedMode(LXVideoMode mode) {
    if (mode.Orientation == 90 || mode.Orientation == 270) swap_sides(mode);
    mode.Orientation = 0;
    return mode;
}

CEAPI BOOL LXValidateConfiguration(DWORD display, LXConfiguration* record) {
    if (!record) return TRUE; // validation never fails; there is nothing to complete
    LXConfiguration& r = *record;
    r.Size = sizeof(LXConfiguration);
    if (!is_right_angle(r.Orientation)) r.Orientation = 0;
    if (r.PhysicalMode.OutputType == 0)
        LXGetDefaultPhysicalMode(LX_DISPLAY_INTERNAL, LX_OUTPUT_INTERNAL, &r.PhysicalMode);
    fit_panel_rotation(r);
    bool across = quarter_turn_apart(r.Orientation, r.PhysicalMode.Orientation);
    if (r.Width == 0) r.Width = across ? r.PhysicalMode.Height : r.PhysicalMode.Width;
    if (r.Height == 0) r.Height = across ? r.PhysicalMode.Width : r.PhysicalMode.Height;
    if (r.LogicalPixelsX == 0 || r.LogicalPixelsY == 0) {
        LXLogicalPixels pixels{};
        if (LXGetDefaultLogicalPixels(LX_DISPLAY_INTERNAL, &pixels)) {
            if (r.LogicalPixelsX == 0) r.LogicalPixelsX = pixels.X;
            if (r.LogicalPixelsY == 0) r.LogicalPixelsY = pixels.Y;
        }
    }
    // Rounded up to even; the largest odd width rounds down rather than wrap to 0.
    if (r.Width & 1) r.Width = r.Width == 0xFFFFFFFFu ? r.Width - 1 : r.Width + 1;
    if (r.ZoomX == 0) r.ZoomX = 100;
    if (r.ZoomY == 0) r.ZoomY = 100;
    if (r.Bpp == 0) r.Bpp = r.PhysicalMode.Bpp;
    if (!is_right_angle(r.ExtOrientation)) r.ExtOrientation = 0;
    if (r.ExtZoomX == 0) r.ExtZoomX = 100;
    if (r.ExtZoomY == 0) r.ExtZoomY = 100;
    if (r.ExtBpp == 0) r.ExtBpp = r.ExtPhysicalMode.Bpp;
    if (r.TodayScreenZoom == 0) r.TodayScreenZoom = 100;
    if (r.ScrollBarZoom == 0) r.ScrollBarZoom = 100;
    if (r.TouchPadSpeed == 0) r.TouchPadSpeed = 5;
    if (!is_right_angle(r.TouchPadOrientation)) r.TouchPadOrientation = 0;
    if (r.Options & LX_OPTION_DISABLED) {
        // Only the default itself, with the bit, is the disable configuration. A default that
        // could not be read (no memory for the mode or density lists) proves nothing: the bit stays.
        LXConfiguration disabled{};
        bool known = LXGetDisableConfiguration(display, &disabled) && disabled.PhysicalMode.OutputType != 0 &&
                     disabled.LogicalPixelsX != 0 && disabled.LogicalPixelsY != 0;
        if (known && !same_bytes(&disabled, &r, sizeof r)) r.Options &= ~LX_OPTION_DISABLED;
    }
    return TRUE;
}

bool LXConfigurationRuns(const LXConfiguration& r) {
    // The disable configuration runs the device's own drivers.
    if (r.Options & LX_OPTION_DISABLED) return true;
    if (!has_format(r.Bpp) || !zooms_run(r.ZoomX, r.ZoomY, r.Orientation, r.PhysicalMode)) return false;
    if (r.ExtDisplayDevice == 0) return true;
    // An external depth of 0 is the adapter's mode's.
    return (r.ExtBpp == 0 || has_format(r.ExtBpp)) &&
           zooms_run(r.ExtZoomX, r.ExtZoomY, r.ExtOrientation, r.ExtPhysicalMode);
}

CEAPI FARPROC LXGetChangeDisplaySettingsExPointer(HMODULE* module) {
    if (!module) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    *module = nullptr;
    HMODULE library = LoadLibraryW(kSystemLibrary);
    if (!library) return nullptr;
    FARPROC entry = GetProcAddressW(library, kChangeDisplaySettingsEx);
    if (!entry) {
        FreeLibrary(library);
        return nullptr;
    }
    *module = library;
    return entry;
}

CEAPI BOOL LXDynamicModeChangesAllowed() {
    HMODULE module = nullptr;
    FARPROC entry = LXGetChangeDisplaySettingsExPointer(&module);
    if (module) FreeLibrary(module);
    return entry != nullptr;
}

CEAPI BOOL LXGetDefaultConfiguration(DWORD display, LXConfiguration* record) {
    if (!record) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *record = LXConfiguration{};
    record->Size = sizeof(LXConfiguration);
    record->PhysicalMode.Size = sizeof(LXVideoMode);
    record->ExtPhysicalMode.Size = sizeof(LXVideoMode);
    record->DisplayDevice = LX_DISPLAY_INTERNAL;
    return LXValidateConfiguration(display, record);
}

CEAPI BOOL LXGetDisableConfiguration(DWORD display, LXConfiguration* record) {
    if (!LXGetDefaultConfiguration(display, record)) return FALSE;
    record->Options |= LX_OPTION_DISABLED;
    return TRUE;
}
