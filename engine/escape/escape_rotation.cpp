// The platform's rotation escapes: the virtual screen turns in the object, and the panel's own
// driver turns the glass as far as the panel can.
#include "engine/escape/escape_handlers.h"

#include "config/store.h"

#include <ce/escape.h>

#include <utility>

namespace {

struct RotationRow {
    DWORD degrees;
    ULONG code;
};
constexpr RotationRow kRotations[] = {{0, DMDO_0}, {90, DMDO_90}, {180, DMDO_180}, {270, DMDO_270}};

// The rotation word's bits from 8 up name the codes a screen can take besides 0.
constexpr ULONG kSupportedShift = 8;
constexpr ULONG kVirtualSupport = (DMDO_90 | DMDO_180 | DMDO_270) << kSupportedShift;

bool turns_across(DWORD from, DWORD to) {
    return (from + 360 - to) % 180 != 0;
}

} // namespace

// The panel follows ORIENTATION if it can take it, else it goes upright.

bool LXRotateDevice(CLXVideoDriver& driver, SURFOBJ* surface, DWORD orientation, LXVideoMode& panel) {
    ULONG word = 0;
    driver.DeviceEscape(surface, DRVESC_GETSCREENROTATION, 0, nullptr, sizeof word, &word);
    if (word < (1u << kSupportedShift)) return false;
    ULONG code = LXRotationCodeOf(orientation);
    if (!(code & (word >> kSupportedShift))) code = DMDO_0;
    if (driver.DeviceEscape(surface, DRVESC_SETSCREENROTATION, code, nullptr, 0, nullptr) !=
        ULONG(DISP_CHANGE_SUCCESSFUL))
        return false;
    DWORD degrees = DWORD(LXDegreesOfRotationCode(code));
    if (turns_across(panel.Orientation, degrees)) std::swap(panel.Width, panel.Height);
    panel.Orientation = degrees;
    return true;
}

ULONG LXRotationCodeOf(DWORD degrees) {
    for (const RotationRow& row : kRotations)
        if (row.degrees == degrees) return row.code;
    return DMDO_0;
}

LONG LXDegreesOfRotationCode(ULONG code) {
    for (const RotationRow& row : kRotations)
        if (row.code == code) return LONG(row.degrees);
    return -1;
}

// GWES's next drawing activates the turned screen again. The input callbacks wait for
// TransformLock, so the registry save and the panel's turn happen outside it: once Activated is 0
// nothing refreshes, and the physical mode joins the rest before that drawing comes.
ULONG LXEscapeSetRotation(CLXVideoDriver& driver, const LXEscapeCall& call) {
    if (driver.ModeFrozen) return 0;
    LONG degrees = LXDegreesOfRotationCode(call.InSize);
    if (degrees < 0) return LXEscapeInvalid(ULONG(DISP_CHANGE_BADPARAM));
    driver.SwitchOverlaysOff();
    LXConfiguration turned;
    {
        LXLockGuard guard(driver.TransformLock);
        driver.Activated = FALSE;
        driver.ActivationFailed = FALSE; // the turned screen is a new configuration to try
        LXConfiguration& config = driver.Config;
        if (driver.ReloadOnRotate) {
            // The client has stored the turned configuration already.
            LXRereadConfiguration(driver);
        } else {
            if (turns_across(config.Orientation, DWORD(degrees))) std::swap(config.Width, config.Height);
            config.Orientation = DWORD(degrees);
        }
        turned = config;
    }
    if (!driver.ReloadOnRotate) LXSaveConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), &turned);
    LXVideoMode panel = turned.PhysicalMode;
    if (LXRotateDevice(driver, call.Surface, turned.Orientation, panel)) {
        LXLockGuard guard(driver.TransformLock);
        driver.Config.PhysicalMode = panel;
    }
    return ULONG(DISP_CHANGE_SUCCESSFUL);
}

// The virtual screen turns to every angle whatever the panel can.
ULONG LXEscapeGetRotation(CLXVideoDriver& driver, const LXEscapeCall& call) {
    ULONG word = LXRotationCodeOf(driver.Config.Orientation) | kVirtualSupport;
    LXEscapeWrite(call.Out, word);
    return ULONG(DISP_CHANGE_SUCCESSFUL);
}

ULONG LXEscapeDeviceRotation(CLXVideoDriver& driver, const LXEscapeCall& call) {
    ULONG word = 0;
    if (driver.DeviceEscape(call.Surface, DRVESC_GETSCREENROTATION, 0, nullptr, sizeof word, &word) !=
        ULONG(DISP_CHANGE_SUCCESSFUL))
        return 0;
    LXEscapeWrite(call.Out, word);
    return 1;
}
