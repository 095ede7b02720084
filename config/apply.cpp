#include "config/apply.h"

#include "config/activation.h"
#include "config/client.h"
#include "config/driver_entries.h"
#include "config/registry_places.h"
#include "config/reset.h"
#include "config/store.h"
#include "config/validation.h"
#include "devices/video_modes.h"
#include "config/escape_codes.h"
#include "config/running.h"
#include "util/library.h"
#include "util/language_strings.h"
#include "util/platform_helpers.h"
#include "util/registry_helpers.h"
#include "util/window_helpers.h"

#include <ce/kernel.h>
#include <ce/message_box.h>
#include <ce/resources.h>
#include <ce/window.h>

#include <string.h>

namespace {

constexpr LPCWSTR kStringLibrary = u"HLXString.dll";
constexpr UINT kWarningCaptionId = 24577;
constexpr UINT kPreserveTextId = 24866;
constexpr UINT kZoomTextId = 24838;
constexpr UINT kTouchTextId = 24842;
constexpr UINT kDensityTextId = 24867; // a format taking LogicalPixelsX
constexpr UINT kResetTextId = 24840;
constexpr UINT kAskStyle = MB_OKCANCEL | MB_ICONEXCLAMATION | MB_TOPMOST;
constexpr UINT kRefuseStyle = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;
constexpr int kTextChars = 1024;
constexpr DWORD kNameChars = 128;

constexpr LPCWSTR kDensityPackKey = u"SOFTWARE\\Apps\\Halvorin 96 DPI Resource Pack";
constexpr LPCWSTR kDensityPackValue = u"Instl";
constexpr LPCWSTR kRotationKey = u"System\\GDI\\Rotation";
constexpr LPCWSTR kRotationAngle = u"Angle";
constexpr LPCWSTR kTodayClass = u"DesktopExplorerWindow";
constexpr LPCWSTR kTodayTitle = u"Desktop";

// What ChangeDisplaySettingsEx looks like; the system may lack it.
using ChangeDisplaySettingsExFn = LONG(LPCWSTR, DEVMODEW*, HWND, DWORD, LPVOID);
constexpr DWORD kResetModeFlag = 0x40000000; // CDS_RESET

bool same_record(const LXConfiguration& a, const LXConfiguration& b) {
    return memcmp(&a, &b, sizeof a) == 0;
}

// Asks with OK and Cancel; false when the user cancels.
bool ask(const LXLibrary& strings, HWND owner, UINT text_id) {
    return MessageBoxFromResource(owner, strings.handle(), text_id, kWarningCaptionId, kAskStyle) != IDCANCEL;
}

bool density_pack_installed() {
    DWORD installed = 0;
    return RegGetValue(HKEY_LOCAL_MACHINE, kDensityPackKey, kDensityPackValue, nullptr, &installed,
                       sizeof installed) &&
           installed != 0;
}

// The density refusal: the record's horizontal density put into the format text.
void refuse_density(const LXLibrary& strings, HWND owner, DWORD density) {
    WCHAR caption[kTextChars] = {}, format[kTextChars] = {}, text[kTextChars + 16] = {};
    if (!LoadStringW(strings.handle(), kWarningCaptionId, caption, kTextChars) ||
        !LoadStringW(strings.handle(), kDensityTextId, format, kTextChars))
        return;
    wsprintfW(text, format, static_cast<int>(density));
    MessageBoxW(owner, text, caption, kRefuseStyle);
}

// Steps 4 to 7 of the warnings for a record; false when the change is declined or refused.
bool record_warnings(const LXLibrary& strings, const LXConfiguration& r, DWORD flags, HWND owner) {
    if ((flags & LX_WARN_PRESERVE) && (r.Options & LX_OPTION_PRESERVEONSOFTRESET)) {
        if (!ask(strings, owner, kPreserveTextId)) return false;
    } else if ((flags & LX_WARN_ZOOM) &&
               ((r.ZoomX != 0 && r.ZoomX != 100) || (r.ZoomY != 0 && r.ZoomY != 100))) {
        if (!ask(strings, owner, kZoomTextId)) return false;
    }
    if ((flags & LX_WARN_TOUCH) && !LXOKToRecalibrateTouch() && !ask(strings, owner, kTouchTextId))
        return false;
    LXLogicalPixels* pairs = nullptr;
    DWORD default_index = 0;
    DWORD count = LXGetSupportedLogicalPixels(LX_DISPLAY_INTERNAL, &pairs, &default_index);
    LXLogicalPixels density{96, 96};
    if (pairs && default_index < count) density = pairs[default_index];
    if (pairs) LocalFree(pairs);
    bool other_density = r.LogicalPixelsX != density.X || r.LogicalPixelsY != density.Y;
    if ((flags & LX_WARN_DPI) && other_density && !density_pack_installed()) {
        refuse_density(strings, owner, r.LogicalPixelsX);
        return false;
    }
    return true;
}

// The escapes around an on-the-fly change.
void driver_escape(ULONG code) {
    LXExtEscape(LX_DISPLAY_GWES, static_cast<int>(code), 0, nullptr, 0, nullptr);
}

void driver_escape(ULONG code, DWORD value) {
    LXExtEscape(LX_DISPLAY_GWES, static_cast<int>(code), sizeof value, reinterpret_cast<LPCSTR>(&value), 0,
                nullptr);
}

// Step 10: a new size or orientation through the system's own mode change, where it has one.
bool change_mode_through_system(const LXConfiguration& record, const LXConfiguration& running) {
    if (!LXDynamicModeChangesAllowed()) return false;
    if (record.Width == running.Width && record.Height == running.Height &&
        record.Orientation == running.Orientation)
        return false;
    LONG code = LXAngleToRotationCode(static_cast<LONG>(record.Orientation));
    if (code < 0) return false;
    HMODULE module = nullptr;
    auto* change = reinterpret_cast<ChangeDisplaySettingsExFn*>(LXGetChangeDisplaySettingsExPointer(&module));
    if (!change) return false;
    driver_escape(LX_ESC_RELOAD_ON_ROTATE, 1);
    DEVMODEW mode{};
    mode.dmSize = DEVMODEW_SIZE_4;
    mode.dmFields = DM_DISPLAYORIENTATION;
    bool changed = true;
    if (record.Orientation == running.Orientation) {
        // A turn by half forces the system to take the new size.
        mode.dmDisplayOrientation =
            static_cast<DWORD>(LXAngleToRotationCode(static_cast<LONG>((record.Orientation + 180) % 360)));
        changed = change(nullptr, &mode, nullptr, kResetModeFlag, nullptr) == DISP_CHANGE_SUCCESSFUL;
    }
    if (changed) {
        mode.dmDisplayOrientation = static_cast<DWORD>(code);
        changed = change(nullptr, &mode, nullptr, kResetModeFlag, nullptr) == DISP_CHANGE_SUCCESSFUL;
    }
    driver_escape(LX_ESC_RELOAD_ON_ROTATE, 0);
    FreeLibrary(module);
    return changed;
}

// Step 12: the Today screen lays itself out again at its own size.
void relayout_today_screen() {
    if (!PWIsPocketPC()) return;
    HWND today = FindWindowW(kTodayClass, kTodayTitle);
    RECT rect{};
    if (!today || !GetWindowRect(today, &rect)) return;
    SendMessageW(today, WM_SIZE, 0,
                 static_cast<LPARAM>(MAKELONG(rect.right - rect.left, rect.bottom - rect.top)));
}

// Steps 8 to 13: the running driver takes the saved record now.
bool apply_to_running_driver(DWORD display, const LXConfiguration& record) {
    LXConfiguration running{};
    if (!LXGetCurrentConfiguration(display, &running)) return false;
    LXWindowRects* windows = nullptr;
    if (!GetWindowRects(nullptr, &windows)) return false;
    driver_escape(LX_ESC_MIRROR_FREEZE);
    driver_escape(LX_ESC_FREEZE_UPDATES);
    bool applied = change_mode_through_system(record, running) ||
                   LXExtEscape(LX_DISPLAY_GWES, static_cast<int>(LX_ESC_APPLY_CONFIGURATION), 0, nullptr, 0,
                               nullptr) == 1;
    if (applied) LXResizeWorkArea(display, windows);
    FreeWindowRects(windows);
    relayout_today_screen();
    driver_escape(LX_ESC_THAW_UPDATES);
    driver_escape(LX_ESC_MIRROR_REFRESH);
    return applied;
}

// Whether the next start loads the display interposer.
bool next_start_interposed() {
    WCHAR name[LX_DRIVER_NAME_CHARS] = {};
    if (!RegGetValue(HKEY_LOCAL_MACHINE, LX_DRIVER_DISPLAY.Key, LX_DRIVER_DISPLAY.Value, nullptr, name,
                     sizeof name - sizeof(WCHAR)))
        return false;
    return lstrcmpiW(name, LX_DRIVER_DISPLAY.Interposer) == 0;
}

void restore_drivers(bool interposed) {
    if (interposed)
        LXActivateDrivers(FALSE);
    else
        LXDeactivateDrivers(FALSE);
}

// Step 6: which drivers the next start loads. Validation leaves the disable bit only on the disable
// configuration itself, so the bit decides; building the configuration again to compare could
// fail and start the virtual screen with a disabled record. False, with the drivers as they were,
// when the registry refused a switch the record needs: the disable configuration must start the
// device's own driver, a record kept for the next start the interposer.
bool register_drivers(const LXConfiguration& record, BOOL reset_required) {
    bool interposed = next_start_interposed();
    if (record.Options & LX_OPTION_DISABLED) {
        LXDeactivateDrivers(FALSE);
        if (next_start_interposed()) return restore_drivers(interposed), false;
        if (PWGetOSVersion() >= 4.0) {
            DWORD angle = 0;
            RegSetValue(HKEY_LOCAL_MACHINE, kRotationKey, kRotationAngle, REG_DWORD, &angle, sizeof angle);
        }
    } else if (reset_required || (record.Options & LX_OPTION_PRESERVEONSOFTRESET)) {
        LXActivateDrivers(FALSE);
        if (!next_start_interposed()) return restore_drivers(interposed), false;
    } else {
        // The running driver keeps working; the next soft reset starts the device's own.
        LXDeactivateDrivers(FALSE);
    }
    return true;
}

// Puts back the current configuration that was stored before a save (none: PREVIOUS is null).
void restore_current(const LXConfiguration* previous) {
    if (previous)
        LXSaveConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), previous);
    else
        RegDeleteVal(HKEY_LOCAL_MACHINE, LX_KEY_DRIVER, LX_VALUE_CURRENT_CONFIGURATION);
}

} // namespace

CEAPI BOOL LXShowWarnings(DWORD display, const LXConfiguration* record, const LXScheme* scheme, DWORD flags,
                          HWND owner, BOOL* reset_required) {
    BOOL reset =
        LXIsResetRequiredForConfigChange(display, record) || LXIsResetRequiredForSchemeChange(scheme);
    BOOL result = TRUE;
    if (flags != 0) {
        LXLibrary strings = LXLibrary::for_language(kStringLibrary);
        if (strings.handle()) {
            if (record && !record_warnings(strings, *record, flags, owner)) {
                result = FALSE;
            } else if ((flags & LX_WARN_RESET) && reset && !ask(strings, owner, kResetTextId)) {
                result = FALSE;
            }
        }
    }
    if (reset_required) *reset_required = reset;
    return result;
}

CEAPI BOOL LXSetConfiguration(DWORD display, LXConfiguration* record, DWORD flags, BOOL reset_allowed,
                              BOOL* reset_required) {
    BOOL reset = FALSE, result = FALSE;
    LXConfiguration disabled{}, built{};
    bool known = true;
    if (!record) {
        known = LXGetDisableConfiguration(display, &disabled);
        built = disabled;
        record = &disabled;
    }
    LXConfiguration running{};
    bool read = known && LXGetCurrentConfiguration(LX_DISPLAY_GWES, &running);
    if (read) {
        LXValidateConfiguration(display, record);
        // The disable configuration is built valid. Validation changes it only when the panel's
        // defaults could not be read for one of the two, and then it is not known.
        if (record == &disabled && !same_record(disabled, built)) read = false;
    }
    if (!read) {
        // Nothing is changed without the running state to compare with.
    } else if (!LXConfigurationRuns(*record)) {
        SetLastError(ERROR_INVALID_PARAMETER); // stored, it would fail the next start
    } else if (same_record(*record, running)) {
        result = TRUE;
    } else if (LXShowWarnings(display, record, nullptr, flags, nullptr, &reset)) {
        LXConfiguration stored{};
        bool had_stored = LXReadConfiguration(display, LXSpecialName(LX_NAME_CURRENT), &stored);
        if (!LXSaveConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), record)) {
            // A failed save changes nothing.
        } else if (!register_drivers(*record, reset)) {
            // A record whose drivers cannot be registered would start with the wrong ones.
            restore_current(had_stored ? &stored : nullptr);
        } else if (reset || !LXIsDriverPresent(display)) {
            result = TRUE; // takes effect at the next start
        } else {
            result = apply_to_running_driver(display, *record);
        }
    }
    if (reset_required) *reset_required = reset;
    if (result && reset_allowed && reset) LXSafeResetDevice();
    return result;
}

CEAPI BOOL LXSetConfigurationByName(DWORD display, LPCWSTR name, DWORD flags, BOOL reset_now,
                                    BOOL* reset_required) {
    BOOL reset = FALSE, result = FALSE;
    LXConfiguration record{};
    if (LXReadConfiguration(display, name, &record) &&
        LXSetConfiguration(display, &record, flags, FALSE, &reset)) {
        // A name too long for the applet's buffer is stored whole rather than cut.
        LPCWSTR stored = LXIsSpecialName(name) ? u"" : name;
        DWORD bytes = (static_cast<DWORD>(lstrlenW(stored)) + 1) * sizeof(WCHAR);
        RegSetValue(HKEY_CURRENT_USER, LX_KEY_DISPLAY, LX_VALUE_CURRENT_CONFIGURATION_NAME, REG_SZ, stored,
                    bytes);
        if (reset_now && reset) LXSafeResetDevice();
        result = TRUE;
    }
    if (reset_required) *reset_required = reset;
    return result;
}

CEAPI BOOL LXSetBasicConfiguration(DWORD display, DWORD width, DWORD height, DWORD orientation, DWORD options,
                                   DWORD flags) {
    LXConfiguration record{};
    if (!LXGetDefaultConfiguration(display, &record)) return FALSE;
    record.Width = width;
    record.Height = height;
    record.Orientation = orientation;
    record.Options = options;
    return LXSetConfiguration(display, &record, flags, TRUE, nullptr);
}

CEAPI LONG LXChangeDisplaySettingsEx(LPCWSTR, const DEVMODEW* mode) {
    LXConfiguration record{};
    if (!mode || !LXGetCurrentConfiguration(LX_DISPLAY_INTERNAL, &record)) return DISP_CHANGE_FAILED;
    if (mode->dmFields & DM_PELSWIDTH) record.Width = mode->dmPelsWidth;
    if (mode->dmFields & DM_PELSHEIGHT) record.Height = mode->dmPelsHeight;
    if (mode->dmFields & DM_DISPLAYORIENTATION) {
        // An unknown code gives an angle that validation turns into 0.
        LONG angle = LXRotationCodeToAngle(mode->dmDisplayOrientation);
        record.Orientation = static_cast<DWORD>(angle);
    }
    return LXSetConfiguration(LX_DISPLAY_INTERNAL, &record, LX_WARN_ALL, TRUE, nullptr)
               ? DISP_CHANGE_SUCCESSFUL
               : DISP_CHANGE_FAILED;
}

CEAPI BOOL LXOKToRecalibrateTouch() {
    WCHAR oem[kNameChars + 1] = {};
    if (!SystemParametersInfoW(SPI_GETOEMINFO, kNameChars * sizeof(WCHAR), oem, 0)) return TRUE;
    CharLowerW(oem);
    // These models lose their calibration data when asked to calibrate again.
    return !ce_wcsstr(oem, u"jornada 52") && !ce_wcsstr(oem, u"jornada 54");
}
