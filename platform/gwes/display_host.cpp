// The display host: the "gwes" device subsystem. At boot it finds the display driver in the
// registry and enables it; at reset and shutdown it drops GDI's objects and disables the driver.
#include "log_text.h"
#include "engine_palette.h"
#include "engine_surface.h"
#include "gdi_state.h"
#include "window_manager.h"

#include <ce/kernel.h>
#include <cehost/device.h>
#include <cehost/gwes.h>
#include <cehost/system.h>

#include <string>
#include <vector>

namespace cehost {
namespace {

using gwes::utf8;

constexpr int kGwesOrder = 40;
constexpr const char16_t kCandidatesKey[] = u"System\\GDI\\DisplayCandidates";
constexpr const char16_t kDriversKey[] = u"System\\GDI\\Drivers";
constexpr const char16_t kDisplayValue[] = u"Display";
constexpr const char16_t kDefaultDisplay[] = u"DDI.DLL";
// The API sets GWES offers once the display is up.
constexpr DWORD kGwesApiSets[] = {SH_GDI, SH_WMGR};

constexpr DWORD kMaxValueName = 256;
constexpr DWORD kMaxDriverName = MAX_PATH;

// A REG_SZ value's text, or nothing.
std::u16string string_of(DWORD type, const WCHAR* data, DWORD bytes) {
    if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
    std::u16string text(data, bytes / sizeof(WCHAR));
    while (!text.empty() && text.back() == 0)
        text.pop_back();
    return text;
}

// The string values of the candidates key, in the registry's order of their creation.
std::vector<std::u16string> listed_candidates() {
    std::vector<std::u16string> names;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCandidatesKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD index = 0;; ++index) {
        WCHAR name[kMaxValueName];
        WCHAR data[kMaxDriverName];
        DWORD name_chars = kMaxValueName, type = 0, bytes = sizeof data;
        LONG result = RegEnumValueW(key, index, name, &name_chars, nullptr, &type,
                                    reinterpret_cast<BYTE*>(data), &bytes);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS) continue;
        std::u16string driver = string_of(type, data, bytes);
        if (!driver.empty()) names.push_back(driver);
    }
    RegCloseKey(key);
    return names;
}

std::u16string display_value() {
    HKEY key;
    std::u16string driver;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDriversKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        WCHAR data[kMaxDriverName];
        DWORD type = 0, bytes = sizeof data;
        if (RegQueryValueExW(key, kDisplayValue, nullptr, &type, reinterpret_cast<BYTE*>(data), &bytes) ==
            ERROR_SUCCESS)
            driver = string_of(type, data, bytes);
        RegCloseKey(key);
    }
    return driver.empty() ? kDefaultDisplay : driver;
}

std::vector<std::u16string> candidates() {
    std::vector<std::u16string> names = listed_candidates();
    if (names.empty()) names.push_back(display_value());
    return names;
}

// Whatever a failed or stopped driver made through the engine callbacks and left behind.
void free_driver_leftovers() {
    gwes::EngineSurface::free_driver_surfaces();
    gwes::EnginePalette::free_adopted();
}

bool start_gwes(std::string&) {
    gwes::GdiLock lock;
    // The system colours and fonts of this boot, before anything draws; and a driver that starts
    // threads of its own finds the window manager of this boot ready for their queues.
    gwes::ensure_boot_state();
    gwes::GdiState& state = gwes::gdi();
    for (const std::u16string& name : candidates()) {
        std::string why;
        auto display = gwes::Display::open(name, why);
        if (!display) {
            device().log("gwes: display driver " + utf8(name) + " " + why);
            free_driver_leftovers();
            continue;
        }
        device().log("gwes: display " + utf8(name) + ", " + std::to_string(display->width()) + " x " +
                     std::to_string(display->height()) + " x " + std::to_string(display->bpp()));
        state.display = std::move(display);
        for (DWORD set : kGwesApiSets)
            set_api_ready(set, true);
        return true;
    }
    // The device runs on without a screen; the product's failure handling asks for the reset.
    device().log("gwes: no display driver could be enabled; the device runs without a display");
    return true;
}

bool stop_gwes(std::string&) {
    gwes::GdiLock lock;
    gwes::GdiState& state = gwes::gdi();
    bool had_display = state.display != nullptr;
    state.objects.clear_all_but_stock();
    state.display.reset();
    free_driver_leftovers();
    if (had_display)
        for (DWORD set : kGwesApiSets)
            set_api_ready(set, false);
    return true;
}

} // namespace

void register_gwes() {
    device().add_subsystem(kGwesOrder, "gwes", start_gwes, stop_gwes);
}

DisplayInfo display_info() {
    gwes::GdiLock lock;
    DisplayInfo info;
    if (const gwes::Display* d = gwes::gdi().display.get()) {
        info.up = true;
        info.driver = d->driver_name();
        info.width = d->width();
        info.height = d->height();
        info.bpp = d->bpp();
    }
    return info;
}

} // namespace cehost
