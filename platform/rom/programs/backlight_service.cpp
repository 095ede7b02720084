// backlight.exe: the device's backlight service, started at boot. It applies the level of the
// power source in use, switches the light off after that source's timeout without a touch, and on
// again at a touch where the settings ask for it. It rereads HKCU "ControlPanel\BackLight" when
// "BackLightChangeEvent" is set and when the power source changes. ("AutoDim" is only kept.)
#include <ce/errors.h>
#include <ce/kernel.h>
#include <ce/registry.h>
#include <ce/sync.h>
#include <cehost/hardware.h>

namespace {

constexpr LPCWSTR kKey = u"ControlPanel\\BackLight";
constexpr LPCWSTR kChangeEvent = u"BackLightChangeEvent";
constexpr DWORD kMsPerSecond = 1000;

// The value names of one power source.
struct SourceNames {
    LPCWSTR timeout;
    LPCWSTR on_tap;
    LPCWSTR level;
};
constexpr SourceNames kBattery = {u"BatteryTimeout", u"BacklightOnTap", u"BacklightLuminanceLevel"};
constexpr SourceNames kAC = {u"ACTimeout", u"ACBacklightOnTap", u"ACBacklightLuminanceLevel"};

struct Settings {
    DWORD timeout_ms = 0; // 0: never off
    bool on_tap = true;
    int level = cehost::kBacklightLevelMax;
};

DWORD read_dword(HKEY key, LPCWSTR name, DWORD fallback) {
    DWORD value = 0, type = 0, size = sizeof value;
    if (!key ||
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return fallback;
    return value;
}

Settings read_settings() {
    const SourceNames& names = cehost::power_source() == cehost::PowerSource::AC ? kAC : kBattery;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) key = nullptr;
    Settings s;
    s.timeout_ms = read_dword(key, names.timeout, 0) * kMsPerSecond;
    s.on_tap = read_dword(key, names.on_tap, 1) != 0;
    s.level = int(read_dword(key, names.level, DWORD(cehost::kBacklightLevelMax)));
    if (key) RegCloseKey(key);
    return s;
}

} // namespace

CEAPI int WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    HANDLE events[] = {
        CreateEventW(nullptr, FALSE, FALSE, kChangeEvent),
        CreateEventW(nullptr, FALSE, FALSE, cehost::kPowerSourceEvent),
        CreateEventW(nullptr, FALSE, FALSE, cehost::kUserActivityEvent),
    };
    enum { kChanged, kSourceChanged, kTouched };
    for (HANDLE e : events)
        if (!e) return 1;
    Settings settings = read_settings();
    bool on = true;
    DWORD last_touch = GetTickCount();
    for (;;) {
        cehost::set_backlight(on, settings.level);
        DWORD wait = INFINITE;
        if (on && settings.timeout_ms) {
            DWORD idle = GetTickCount() - last_touch;
            wait = idle >= settings.timeout_ms ? 0 : settings.timeout_ms - idle;
        }
        DWORD woke = WaitForMultipleObjects(3, events, FALSE, wait);
        if (woke == WAIT_TIMEOUT) {
            on = false;
        } else if (woke == WAIT_OBJECT_0 + kTouched) {
            last_touch = GetTickCount();
            if (!on && settings.on_tap) on = true;
        } else if (woke == WAIT_OBJECT_0 + kChanged || woke == WAIT_OBJECT_0 + kSourceChanged) {
            // New settings light the glass and count from now, as a touch does.
            settings = read_settings();
            last_touch = GetTickCount();
            on = true;
        } else {
            return 1;
        }
    }
}
