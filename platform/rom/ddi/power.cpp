// Display power and contrast. Any state but D0 blanks the panel; its memory stays.
#include "driver.h"
#include "entries.h"

#include <cehost/hardware.h>

#include <algorithm>

namespace ddi {
namespace {

// DrvContrastControl commands.
enum : ULONG {
    kContrastGet = 0,
    kContrastSet = 1,
    kContrastIncrease = 2,
    kContrastDecrease = 3,
    kContrastDefault = 4,
    kContrastMax = 5,
};

} // namespace

bool set_power(ULONG state) {
    // A state past kPowerOff is refused before anything changes, so the recorded state and the
    // panel stay as they were.
    if (state > kPowerOff) return false;
    driver().power = state;
    cehost::set_panel_power(state == kPowerOn);
    return true;
}

void DrvPowerHandler(DHPDEV, BOOL off) {
    // set_power takes no lock itself, so one is held here across both the record and the panel
    // change.
    Locked lock;
    set_power(off ? kPowerOff : kPowerOn);
}

BOOL DrvContrastControl(DHPDEV, ULONG command, ULONG* value) {
    // Only the default command can do without a value: it reads none and skips the write back.
    if (!value && command != kContrastDefault) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int level = cehost::panel_contrast();
    switch (command) {
    case kContrastGet:
        *value = ULONG(level);
        return TRUE;
    case kContrastMax:
        *value = ULONG(cehost::kPanelContrastMax);
        return TRUE;
    case kContrastSet:
        level = LONG(*value);
        break;
    // Steps stop at the ends of the range.
    case kContrastIncrease:
        level = std::min(level + LONG(*value), cehost::kPanelContrastMax);
        break;
    case kContrastDecrease:
        // The signed step lets the difference go below zero: level 3 less 5 is -2, which becomes
        // 0.
        level = std::max(level - LONG(*value), 0);
        break;
    case kContrastDefault:
        level = cehost::kPanelContrastDefault;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Set is not clamped, so a level the panel refuses ends here with *value unchanged.
    if (!cehost::set_panel_contrast(level)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Hands back the level after clamping, which can differ from the step asked for.
    if (value) *value = ULONG(level);
    return TRUE;
}

} // namespace ddi
