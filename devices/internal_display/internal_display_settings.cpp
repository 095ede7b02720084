// The system settings the internal display changes while the device's own driver and GWES start
// and puts back once the virtual screen runs, the power manager's view of the display, and the
// system's scroll-bar sizes.
#include "devices/internal_display/internal_display.h"

#include "config/driver_entries.h"
#include "devices/video_modes.h"
#include "util/library.h"
#include "util/platform_helpers.h"
#include "util/registry_helpers.h"

#include <ce/escape.h>
#include <ce/power.h>
#include <ce/wstring.h>

namespace {

// Systems before 4.0 have neither the power manager nor these settings; the menu-bar height
// follows the logical pixels from 4.21 on.
constexpr double kSettingsVersion = 4.0;
constexpr double kMenuBarVersion = 4.21;

constexpr LPCWSTR kDisplayModeKey = u"ControlPanel\\DisplayMode";
constexpr LPCWSTR kVGAModeValue = u"VGAMode";
constexpr LPCWSTR kSipKey = u"ControlPanel\\Sip";
constexpr LPCWSTR kMenuBarHeightValue = u"MenuBarHeight";
constexpr DWORD kMenuBarHeight = 26; // at 96 dots per inch

// The power class GWES announces its display driver under. While it names a class of our own the
// power manager leaves the device's driver alone, and the interposer takes the display's class.
constexpr LPCWSTR kPowerClassValue = u"DisplayPowerClass";
constexpr LPCWSTR kOldPowerClassValue = u"OldDisplayPowerClass";
constexpr DWORD kPowerClassBytes = 512;
using PowerClassText = WCHAR[kPowerClassBytes / sizeof(WCHAR) + 1]; // room for the terminator
constexpr LPCWSTR kProductPowerClass = u"{692A520E-C90F-400c-AF31-9CC828B0BD9E}";
constexpr LPCWSTR kDisplayPowerClass = u"{EB91C7C9-8BF6-4a2d-9AB8-69724EED97D1}";
// Restoring also visits the key where one family of display drivers keeps its own class.
constexpr LPCWSTR kPowerClassKeys[] = {LX_DRIVER_DISPLAY.Key, u"Drivers\\Display\\S3C2410\\CONFIG"};

// The power manager's requests the device's driver must answer before the interposer stands in
// for it.
constexpr ULONG kPowerRequests[] = {IOCTL_POWER_CAPABILITIES, IOCTL_POWER_GET, IOCTL_POWER_SET};

// The system's scroll-bar sizes at 100 percent and their bounds at any zoom; the first one tells
// which zoom the current sizes stand for.
constexpr LPCWSTR kGweKey = u"System\\GWE";
struct ScrollBarSize {
    LPCWSTR name;
    DWORD at_100;
    DWORD smallest;
    DWORD largest;
};
constexpr ScrollBarSize kScrollBarSizes[] = {
    {u"cyHScr", 13, 4, 40}, {u"cxVScr", 13, 4, 40},  {u"cxHScr", 20, 4, 80},
    {u"cyVScr", 20, 4, 80}, {u"cyThMin", 13, 4, 40},
};
// GWES's window animation, in the same key.
constexpr LPCWSTR kAnimateValue = u"Animate";

using AdvertiseInterfaceFunction = BOOL(const GUID*, LPCWSTR, BOOL);

bool has_settings() {
    return PWGetOSVersion() >= kSettingsVersion;
}

void set_dword(HKEY root, LPCWSTR key, LPCWSTR name, DWORD value) {
    RegSetValue(root, key, name, REG_DWORD, &value, sizeof value);
}

void set_text(LPCWSTR key, LPCWSTR name, LPCWSTR text) {
    RegSetValue(HKEY_LOCAL_MACHINE, key, name, REG_SZ, text, DWORD(lstrlenW(text) + 1) * sizeof(WCHAR));
}

// A power class text of KEY, terminated; false when the value is missing.
bool read_power_class(LPCWSTR key, LPCWSTR name, PowerClassText& text) {
    for (WCHAR& c : text)
        c = 0;
    return RegGetValue(HKEY_LOCAL_MACHINE, key, name, nullptr, text, kPowerClassBytes);
}

void write_menu_bar_height(DWORD logical_pixels_y) {
    set_dword(HKEY_CURRENT_USER, kSipKey, kMenuBarHeightValue, kMenuBarHeight * logical_pixels_y / 96);
}

// Pocket PCs before 4.21 run their panel at 480 x 640 only while "VGAMode" says so.
bool is_vga_mode(const LXVideoMode& mode) {
    bool upright = mode.Orientation == 0 || mode.Orientation == 180;
    bool turned = mode.Orientation == 90 || mode.Orientation == 270;
    return (upright && mode.Width == 480 && mode.Height == 640) ||
           (turned && mode.Width == 640 && mode.Height == 480);
}

int hex_digit(WCHAR c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Reads DIGITS hex digits at TEXT; false at the first character that is none.
bool read_hex(LPCWSTR& text, int digits, ULONGLONG* value) {
    ULONGLONG v = 0;
    for (int i = 0; i < digits; ++i) {
        int d = hex_digit(*text);
        if (d < 0) return false;
        v = v << 4 | ULONGLONG(d);
        ++text;
    }
    *value = v;
    return true;
}

bool skip(LPCWSTR& text, WCHAR expected) {
    if (*text != expected) return false;
    ++text;
    return true;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" as a GUID; false for any other text.
bool parse_guid(LPCWSTR text, GUID* guid) {
    ULONGLONG a = 0, b = 0, c = 0, d = 0, e = 0;
    bool read = skip(text, u'{') && read_hex(text, 8, &a) && skip(text, u'-') && read_hex(text, 4, &b) &&
                skip(text, u'-') && read_hex(text, 4, &c) && skip(text, u'-') && read_hex(text, 4, &d) &&
                skip(text, u'-') && read_hex(text, 12, &e) && skip(text, u'}') && *text == 0;
    if (!read) return false;
    guid->Data1 = DWORD(a);
    guid->Data2 = WORD(b);
    guid->Data3 = WORD(c);
    guid->Data4[0] = BYTE(d >> 8);
    guid->Data4[1] = BYTE(d);
    for (int i = 0; i < 6; ++i)
        guid->Data4[2 + i] = BYTE(e >> (8 * (5 - i)));
    return true;
}

} // namespace

BOOL CLXInternalDisplay::PrepareSystemSettings() {
    if (!has_settings()) return TRUE;
    if (LXIsPocketPCVGAModeSwitchSupported())
        set_dword(HKEY_CURRENT_USER, kDisplayModeKey, kVGAModeValue,
                  is_vga_mode(Config.PhysicalMode) ? 1 : 0);

    // A class saved earlier stays saved when ours is already in place (a start that never
    // reached the restore).
    LPCWSTR drivers = LX_DRIVER_DISPLAY.Key;
    PowerClassText power_class;
    if (read_power_class(drivers, kPowerClassValue, power_class) &&
        lstrcmpiW(power_class, kProductPowerClass) != 0)
        set_text(drivers, kOldPowerClassValue, power_class);
    set_text(drivers, kPowerClassValue, kProductPowerClass);

    if (PWGetOSVersion() >= kMenuBarVersion) write_menu_bar_height(Config.LogicalPixelsY);
    return TRUE;
}

void CLXInternalDisplay::ResetVGAModeSwitch() {
    if (LXIsPocketPCVGAModeSwitchSupported()) set_dword(HKEY_CURRENT_USER, kDisplayModeKey, kVGAModeValue, 0);
}

void CLXInternalDisplay::DisableWindowAnimation() {
    set_dword(HKEY_LOCAL_MACHINE, kGweKey, kAnimateValue, 0);
}

BOOL CLXInternalDisplay::RestoreSystemSettings() {
    if (!has_settings()) return TRUE;
    ResetVGAModeSwitch();

    for (LPCWSTR key : kPowerClassKeys) {
        PowerClassText saved;
        if (read_power_class(key, kOldPowerClassValue, saved)) {
            set_text(key, kPowerClassValue, saved);
            RegDeleteVal(HKEY_LOCAL_MACHINE, key, kOldPowerClassValue);
        } else {
            RegDeleteVal(HKEY_LOCAL_MACHINE, key, kPowerClassValue);
        }
    }

    LXLogicalPixels pixels{};
    if (PWGetOSVersion() >= kMenuBarVersion && LXGetDefaultLogicalPixels(LX_DEVICE_INTERNAL, &pixels))
        write_menu_bar_height(pixels.Y);
    return TRUE;
}

DWORD CLXInternalDisplay::ApplyScrollBarZoom(DWORD zoom) {
    const ScrollBarSize& reference = kScrollBarSizes[0];
    DWORD found = 0;
    DWORD previous = 100;
    if (RegGetValue(HKEY_LOCAL_MACHINE, kGweKey, reference.name, nullptr, &found, sizeof found))
        previous = DWORD(ULONGLONG(found) * 100 / reference.at_100);

    ULONGLONG percent = zoom ? zoom : 100;
    for (const ScrollBarSize& size : kScrollBarSizes) {
        ULONGLONG value = size.at_100 * percent / 100;
        if (value < size.smallest) value = size.smallest;
        if (value > size.largest) value = size.largest;
        set_dword(HKEY_LOCAL_MACHINE, kGweKey, size.name, DWORD(value));
    }
    return previous;
}

void CLXInternalDisplay::AnnouncePowerManagement() {
    if (PowerAnnounced) return;
    LXLibrary coredll(u"COREDLL.DLL");
    auto advertise = coredll.function<AdvertiseInterfaceFunction>(u"AdvertiseInterface");
    // A system without the power manager may still gain one: the next PDEV asks again.
    if (!advertise) return;
    PowerAnnounced = TRUE;

    for (ULONG request : kPowerRequests) {
        ULONG code = request;
        if (LONG(DeviceEscape(nullptr, QUERYESCSUPPORT, sizeof code, &code, 0, nullptr)) <= 0) return;
    }

    // The power manager matches names exactly, and GWES may have announced the driver under any
    // spelling of its file name, with or without the extension.
    GUID product{};
    if (!parse_guid(kProductPowerClass, &product)) return;
    WCHAR stored[LX_DRIVER_FILE_CHARS] = {};
    lstrcpynW(stored, DriverFileName, LX_DRIVER_FILE_CHARS);
    WCHAR names[5][LX_DRIVER_FILE_CHARS] = {};
    int count = 0;
    auto spell = [&](LPCWSTR name, LPWSTR (*change)(LPWSTR)) {
        lstrcpynW(names[count], name, LX_DRIVER_FILE_CHARS);
        if (change) change(names[count]);
        ++count;
    };
    spell(stored, nullptr);
    spell(stored, CharUpperW);
    spell(stored, CharLowerW);
    if (LPWSTR dot = ce_wcschr(stored, u'.')) {
        *dot = 0;
        spell(stored, CharUpperW);
        spell(stored, CharLowerW);
    }
    for (int i = 0; i < count; ++i)
        advertise(&product, names[i], FALSE);

    GUID display{};
    if (!parse_guid(kDisplayPowerClass, &display)) return;
    if (advertise(&display, LX_DRIVER_DISPLAY.Interposer, TRUE)) PowerIoctls = TRUE;
}
