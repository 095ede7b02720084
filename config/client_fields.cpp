// Single fields of the running configuration: each getter reads it, each setter changes a field
// and applies the record.
#include "config/apply.h"
#include "config/client.h"
#include "config/registry_places.h"
#include "config/store.h"
#include "config/validation.h"
#include "config/running.h"
#include "devices/video_modes.h"

#include <ce/kernel.h>
#include <ce/metrics.h>

namespace {

// Reads the running record, lets CHANGE edit it and applies it with reset allowed.
template <typename Change> BOOL set_fields(DWORD display, DWORD flags, Change change) {
    // Starting from the whole running record keeps the fields that the change does not touch. If
    // the read fails, nothing is applied.
    LXConfiguration record{};
    if (!LXGetCurrentConfiguration(display, &record)) return FALSE;
    change(record);
    // The null means that callers of the setters are not told whether the change needs a reset.
    return LXSetConfiguration(display, &record, flags, TRUE, nullptr);
}

// Reads the running record and hands it to COPY; 0 when every out pointer is null.
template <typename Copy> BOOL get_fields(DWORD display, bool wanted, Copy copy) {
    LXConfiguration record{};
    // The copy runs only after a successful read, so the caller's variables stay untouched on
    // failure.
    if (!wanted || !LXGetCurrentConfiguration(display, &record)) return FALSE;
    copy(record);
    return TRUE;
}

// A quarter turn between two angles of the rotation table either way; 450 is no angle of it, so
// it is no quarter turn from 0 or from 180.
bool quarter_turn_apart(DWORD a, DWORD b) {
    auto in_table = [](DWORD angle) { return LXAngleToRotationCode(LONG(angle)) >= 0; };
    DWORD difference = a > b ? a - b : b - a;
    return in_table(a) && in_table(b) && (difference == 90 || difference == 270);
}

} // namespace

CEAPI BOOL LXGetResolution(DWORD display, DWORD* width, DWORD* height) {
    return get_fields(display, width || height, [&](const LXConfiguration& r) {
        if (width) *width = r.Width;
        if (height) *height = r.Height;
    });
}

CEAPI BOOL LXSetResolution(DWORD display, DWORD width, DWORD height, DWORD flags) {
    return set_fields(display, flags, [&](LXConfiguration& r) {
        // Zero keeps the current value: (0, 640) changes the height alone.
        if (width) r.Width = width;
        if (height) r.Height = height;
    });
}

CEAPI BOOL LXGetOrientation(DWORD display, DWORD* angle) {
    return get_fields(display, angle, [&](const LXConfiguration& r) { *angle = r.Orientation; });
}

CEAPI BOOL LXSetOrientation(DWORD display, DWORD angle, DWORD flags) {
    bool dynamic = LXDynamicModeChangesAllowed();
    return set_fields(display, flags, [&](LXConfiguration& r) {
        // On a quarter turn the sides swap with the angle: 240x320 at 0 degrees becomes 320x240 at
        // 90, while a turn to 180 keeps 240x320. The sides also stay as they are when dynamic mode
        // changes are not allowed or the keep-resolution option is set.
        if (dynamic && !(r.Options & LX_OPTION_KEEPRESOLUTIONONROTATE) &&
            quarter_turn_apart(angle, r.Orientation)) {
            DWORD width = r.Width;
            r.Width = r.Height;
            r.Height = width;
        }
        // Must follow the test above, which needs the old angle to tell how far the screen turns.
        r.Orientation = angle;
    });
}

CEAPI BOOL LXGetZoom(DWORD display, LONG* x, LONG* y) {
    return get_fields(display, x || y, [&](const LXConfiguration& r) {
        if (x) *x = r.ZoomX;
        if (y) *y = r.ZoomY;
    });
}

CEAPI BOOL LXSetZoom(DWORD display, LONG x, LONG y, DWORD flags) {
    return set_fields(display, flags, [&](LXConfiguration& r) {
        // Both factors are always written; zero does not mean keep here, as it does for the
        // resolution.
        r.ZoomX = x;
        r.ZoomY = y;
    });
}

CEAPI BOOL LXGetDarken(DWORD display, DWORD* value) {
    return get_fields(display, value, [&](const LXConfiguration& r) { *value = r.Darken; });
}

CEAPI BOOL LXSetDarken(DWORD display, DWORD value, DWORD flags) {
    return set_fields(display, flags, [&](LXConfiguration& r) { r.Darken = value; });
}

CEAPI BOOL LXGetOptions(DWORD display, DWORD* bits) {
    return get_fields(display, bits, [&](const LXConfiguration& r) { *bits = r.Options; });
}

CEAPI BOOL LXSetOptions(DWORD display, DWORD bits, DWORD flags) {
    // Replaces the whole option word. To change one bit, read the word with LXGetOptions, edit it
    // and pass it back, or the other bits are lost.
    return set_fields(display, flags, [&](LXConfiguration& r) { r.Options = bits; });
}

CEAPI BOOL LXGetTodayScreenZoom(DWORD* value) {
    // A record holding 0 reads as 100, so setting 0 and reading back does not return the same
    // number.
    return get_fields(LX_DISPLAY_INTERNAL, value, [&](const LXConfiguration& r) {
        *value = r.TodayScreenZoom ? r.TodayScreenZoom : 100;
    });
}

CEAPI BOOL LXSetTodayScreenZoom(DWORD value, DWORD flags) {
    return set_fields(LX_DISPLAY_INTERNAL, flags, [&](LXConfiguration& r) { r.TodayScreenZoom = value; });
}

CEAPI BOOL LXGetScrollBarZoom(DWORD* value) {
    return get_fields(LX_DISPLAY_INTERNAL, value,
                      [&](const LXConfiguration& r) { *value = r.ScrollBarZoom; });
}

CEAPI BOOL LXSetScrollBarZoom(DWORD value, DWORD flags) {
    return set_fields(LX_DISPLAY_INTERNAL, flags, [&](LXConfiguration& r) { r.ScrollBarZoom = value; });
}

CEAPI BOOL LXGetPreserveOnSoftReset() {
    LXConfiguration stored{};
    // Reads the stored record rather than the running one the other getters use. FALSE means
    // either that the bit is clear or that the read failed.
    if (!LXReadConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), &stored)) return FALSE;
    return (stored.Options & LX_OPTION_PRESERVEONSOFTRESET) != 0;
}

// The bit is set with LXSetOptions.
CEAPI BOOL LXSetPreserveOnSoftReset() {
    return FALSE;
}

CEAPI double LXGetAspectRatio(DWORD) {
    // Uses the system's screen size whatever display is passed. The cast comes before the division
    // to keep the fraction: 320x240 gives about 1.33, not 1. A height of zero yields 0.0.
    int height = GetSystemMetrics(SM_CYSCREEN);
    return height ? static_cast<double>(GetSystemMetrics(SM_CXSCREEN)) / height : 0.0;
}
