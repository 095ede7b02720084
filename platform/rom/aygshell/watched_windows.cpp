#include "watched_windows.h"

#include <ce/sip.h>
#include <cehost/device.h>

#include <map>
#include <mutex>

namespace ayg {
namespace {

struct Records {
    std::mutex lock;
    int boot = -1; // a window of an earlier boot is gone, even when a new one has its handle
    std::map<HWND, Watched> windows;
};

Records& records() {
    static Records r;
    return r;
}

// Under the lock: this boot's records.
std::map<HWND, Watched>& windows_of_boot(Records& r) {
    if (int boot = cehost::device().current_boot(); r.boot != boot) {
        r.boot = boot;
        r.windows.clear();
    }
    return r.windows;
}

void forget(HWND window) {
    Records& r = records();
    std::lock_guard g(r.lock);
    windows_of_boot(r).erase(window);
}

LRESULT CALLBACK watch_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    std::optional<Watched> record = watched(window);
    if (!record) return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case WM_SETTINGCHANGE:
        if (record->full_screen && (wparam == SPI_SETSIPINFO || wparam == SPI_SETWORKAREA))
            fit_full_screen(window);
        break;
    case WM_ACTIVATE:
        // Hidden when another window comes in front, not when a pop-up menu tracked from the bar
        // takes the activation.
        if (record->bar)
            show_bar(record->bar, LOWORD(wparam) != WA_INACTIVE || GetForegroundWindow() == window);
        break;
    case WM_DESTROY: {
        // Forgotten only once the window's own procedure has run: what it calls there (a program
        // setting its dialog up once more) finds the window still watched, not yet another
        // procedure to subclass over this one. GWES destroys the bar it owns before it.
        LRESULT result = CallWindowProcW(record->own, window, message, wparam, lparam);
        forget(window);
        return result;
    }
    }
    return CallWindowProcW(record->own, window, message, wparam, lparam);
}

} // namespace

bool watch(HWND window, const std::function<void(Watched& record)>& change) {
    if (!IsWindow(window)) return false;
    Records& r = records();
    std::lock_guard g(r.lock);
    auto& windows = windows_of_boot(r);
    auto found = windows.find(window);
    if (found == windows.end()) {
        auto own = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWL_WNDPROC));
        if (!own) return false;
        found = windows.emplace(window, Watched{own}).first;
        SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(watch_proc));
    }
    change(found->second);
    return true;
}

std::optional<Watched> watched(HWND window) {
    Records& r = records();
    std::lock_guard g(r.lock);
    auto& windows = windows_of_boot(r);
    auto found = windows.find(window);
    if (found == windows.end()) return std::nullopt;
    return found->second;
}

} // namespace ayg
