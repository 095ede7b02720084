/*
 * Reads the running configuration from the driver through an escape on the screen's device context
 * and compares a candidate record with it, the first decisive field ending the comparison.
 */
#include "config/running.h"

#include "config/activation.h"
#include "config/escape_codes.h"
#include "config/validation.h"

#include <ce/gdi.h>
#include <ce/kernel.h>

#include <string.h>

CEAPI BOOL LXGetCurrentConfiguration(DWORD display, LXConfiguration* record) {
    if (!record) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!LXIsDriverPresent(display)) return LXGetDisableConfiguration(display, record);
    HDC screen = GetDC(nullptr);
    if (!screen) return FALSE;
    int answer = ExtEscape(screen, static_cast<int>(LX_ESC_CONFIGURATION), 0, nullptr,
                           sizeof(LXConfiguration), reinterpret_cast<LPSTR>(record));
    ReleaseDC(nullptr, screen);
    // An unsupported escape gives 0 and an error a negative number, so neither passes.
    return answer == 1;
}

CEAPI BOOL LXIsResetRequiredForConfigChange(DWORD display, const LXConfiguration* record) {
    LXConfiguration running{};
    if (!record || !LXGetCurrentConfiguration(display, &running)) return FALSE;
    const LXConfiguration& r = *record;
    // XOR keeps the bit only where the records disagree: on to off or off to on.
    if ((r.Options ^ running.Options) & LX_OPTION_DISABLED) return TRUE;
    // Both records are disabled here, so their remaining fields do not matter.
    if (r.Options & LX_OPTION_DISABLED) return FALSE;
    if (!LXDynamicModeChangesAllowed() && (r.Width != running.Width || r.Height != running.Height))
        return TRUE;
    if (r.LogicalPixelsX != running.LogicalPixelsX || r.LogicalPixelsY != running.LogicalPixelsY) return TRUE;
    LXVideoMode mine = LXUnrotatedMode(r.PhysicalMode), theirs = LXUnrotatedMode(running.PhysicalMode);
    if (memcmp(&mine, &theirs, sizeof mine) != 0) return TRUE;
    return r.ScrollBarZoom != running.ScrollBarZoom;
}
