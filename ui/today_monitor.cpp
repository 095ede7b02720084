#include "ui/today_monitor.h"

#include "config/client.h"
#include "config/store.h"
#include "config/running.h"
#include "ui/today_density.h"
#include "util/platform_helpers.h"
#include "util/registry_helpers.h"
#include "util/window_helpers.h"

#include <ce/gdi.h>
#include <ce/kernel.h>
#include <ce/registry.h>
#include <ce/sync.h>
#include <ce/system.h>
#include <ce/window.h>
#include <ce/wstring.h>

namespace {

constexpr size_t kTableSize = 10; // the task bar takes the last slot
constexpr DWORD kShellPollMs = 300;
constexpr LPCWSTR kTodayKey = u"Software\\Microsoft\\Today";
constexpr LPCWSTR kDpi = u"DPI";
constexpr DWORD kBaseDpi = 96;
constexpr WPARAM kReloadTodayItems = 242;
constexpr double kDensityVersion = 4.21;
constexpr LONG kInnerWorkerGap = 24; // units of 96 per inch above the desktop's bottom
constexpr DWORD kInternalDisplay = 1;

// Process-wide: the shell's windows run on its thread, the set-up on its own.
struct Monitor {
    HWND windows[kTableSize] = {};
    WNDPROC previous[kTableSize] = {};
    size_t count = 0;
    volatile LONG active = 0;
    LONG depth = 0;
    DWORD saved_dpi = 0;
    bool saved_existed = false;
    bool changed = false; // by the outermost message now running
    double os_version = -1;
    CRITICAL_SECTION lock; // the table: a window may run a message while the set-up appends
    Monitor() { InitializeCriticalSection(&lock); }
};
Monitor& monitor() {
    static Monitor m;
    return m;
}

double os_version() {
    Monitor& m = monitor();
    if (m.os_version < 0) m.os_version = PWGetOSVersion();
    return m.os_version;
}

// The entry of WINDOW, or -1.
int entry_of(HWND window, WNDPROC& previous) {
    Monitor& m = monitor();
    EnterCriticalSection(&m.lock);
    int found = -1;
    for (size_t i = 0; i < m.count; ++i)
        if (m.windows[i] == window) {
            found = int(i);
            previous = m.previous[i];
        }
    LeaveCriticalSection(&m.lock);
    return found;
}

bool read_dpi(DWORD& value) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kTodayKey, 0, 0, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0, size = sizeof value;
    bool found = RegQueryValueExW(key, kDpi, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                     ERROR_SUCCESS &&
                 type == REG_DWORD;
    RegCloseKey(key);
    return found;
}

void write_dpi(DWORD value) {
    RegSetValue(HKEY_CURRENT_USER, kTodayKey, kDpi, REG_DWORD, &value, sizeof value);
}

// On entry to the outermost message: the density of the zoom in force, if it is not 100.
void enter_zoom() {
    Monitor& m = monitor();
    DWORD zoom = 100;
    if (!LXGetTodayScreenZoom(&zoom) || zoom == 100) return;
    m.saved_existed = read_dpi(m.saved_dpi);
    DWORD base = m.saved_existed && m.saved_dpi ? m.saved_dpi : kBaseDpi;
    LXConfiguration config{};
    bool codes = zoom >= LX_TODAY_ZOOM_FIT && zoom <= LX_TODAY_ZOOM_FIT_HEIGHT;
    bool have_config = codes && LXGetCurrentConfiguration(kInternalDisplay, &config);
    write_dpi(LXTodayDensity(zoom, base, have_config ? &config : nullptr));
    m.changed = true;
}

void leave_zoom() {
    Monitor& m = monitor();
    if (!m.changed) return;
    m.changed = false;
    if (m.saved_existed)
        write_dpi(m.saved_dpi);
    else
        RegDeleteVal(HKEY_CURRENT_USER, kTodayKey, kDpi);
}

LONG scaled(LONG units) {
    HDC screen = GetDC(nullptr);
    LONG dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : LONG(kBaseDpi);
    if (screen) ReleaseDC(nullptr, screen);
    return units * (dpi > 0 ? dpi : LONG(kBaseDpi)) / LONG(kBaseDpi);
}

// Keeps WINDOW's left and top and makes it end at (RIGHT, BOTTOM) of its parent, unpainted.
void stretch(HWND window, LONG right, LONG bottom) {
    RECT r{};
    if (!GetWindowRectScreenToClient(window, &r)) return;
    MoveWindow(window, r.left, r.top, right - r.left, bottom - r.top, FALSE);
}

// Before 4.21 the shell neither paints its workers' background nor sizes them to the desktop.
LRESULT older_shell(int entry, WNDPROC previous, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Monitor& m = monitor();
    if (message == WM_ERASEBKGND && size_t(entry) + 1 < m.count) {
        RECT client{};
        GetClientRect(window, &client);
        HDC dc = wparam ? reinterpret_cast<HDC>(wparam) : GetDC(window);
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        if (!wparam) ReleaseDC(window, dc);
        InvalidateRect(window, nullptr, FALSE);
        return CallWindowProcW(previous, window, message, wparam, lparam);
    }
    if (message != WM_SIZE || entry != 0) return CallWindowProcW(previous, window, message, wparam, lparam);
    LRESULT result = CallWindowProcW(previous, window, message, wparam, lparam);
    RECT client{};
    GetClientRect(window, &client);
    // Entries 1 and 2 are the desktop's worker and the worker's own (the set-up's order).
    if (m.count > 1) stretch(m.windows[1], client.right + 1, client.bottom + 1);
    if (m.count > 2) stretch(m.windows[2], client.right + 1, client.bottom + 1 - scaled(kInnerWorkerGap));
    return result;
}

LRESULT CALLBACK today_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WNDPROC previous = nullptr;
    int entry = entry_of(window, previous);
    if (entry < 0) return 0;
    Monitor& m = monitor();
    if (!m.active) return CallWindowProcW(previous, window, message, wparam, lparam);
    if (os_version() < kDensityVersion) return older_shell(entry, previous, window, message, wparam, lparam);
    if (m.depth == 0) enter_zoom();
    ++m.depth;
    LRESULT result = CallWindowProcW(previous, window, message, wparam, lparam);
    if (--m.depth == 0) leave_zoom();
    return result;
}

// Subclasses a window under the table's lock and appends it; false when the table is full.
bool append(HWND window, bool last_slot) {
    Monitor& m = monitor();
    EnterCriticalSection(&m.lock);
    size_t limit = last_slot ? kTableSize : kTableSize - 1;
    bool added = false;
    if (m.count < limit) {
        WNDPROC previous = nullptr;
        if (SubclassWindowByHandle(window, today_proc, &previous) && previous && previous != today_proc) {
            m.windows[m.count] = window;
            m.previous[m.count++] = previous;
            added = true;
        }
    }
    LeaveCriticalSection(&m.lock);
    return added;
}

// Waits until a window of CLASS (and TITLE) exists, then appends it.
void append_when_there(LPCWSTR class_name, LPCWSTR title, bool last_slot) {
    HWND window;
    while (!(window = FindWindowW(class_name, title)))
        Sleep(kShellPollMs); // a real wait: the device may rest meanwhile
    append(window, last_slot);
}

bool is_worker(HWND window) {
    WCHAR name[16] = {};
    GetClassNameW(window, name, 16);
    return lstrcmpiW(name, u"Worker") == 0;
}

// Appends the "Worker" children of WINDOW in window order; the table's full slots are skipped.
void append_workers(HWND window) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (is_worker(child)) append(child, false);
}

// While the set-up runs, its thread holds an event of this name: a second start of the same
// device finds it, and a new boot finds none, as a device that went down ends its objects.
constexpr LPCWSTR kSetUpRuns = u"LXTodayMonitorSetUp";

struct EventHold {
    HANDLE event;
    ~EventHold() { CloseHandle(event); }
};

DWORD WINAPI set_up(LPVOID runs) {
    EventHold hold{static_cast<HANDLE>(runs)};
    if (!PWIsPocketPC()) return 0;
    while (!IsAPIReady(SH_SHELL))
        Sleep(kShellPollMs);
    Monitor& m = monitor();
    append_when_there(u"DesktopExplorerWindow", u"Desktop", false);
    if (m.count == 0) return 0;
    append_workers(m.windows[0]);
    size_t first = 1, end = m.count;
    for (size_t i = first; i < end; ++i)
        append_workers(m.windows[i]);
    append_when_there(u"HHTaskBar", nullptr, true);
    InterlockedExchange(&m.active, 1);
    PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, kReloadTodayItems, 0);
    return 0;
}

} // namespace

CEAPI BOOL StartTodayScreenMonitor() {
    Monitor& m = monitor();
    EnterCriticalSection(&m.lock);
    // Once for the driver's life: a screen activated again finds the monitor setting up or active.
    // A new boot's driver finds the last one's windows gone and starts afresh.
    // A window kept from an earlier start may be another window by now: the monitor runs only
    // while the desktop still has its window procedure.
    HANDLE runs = CreateEventW(nullptr, TRUE, FALSE, kSetUpRuns);
    bool setting_up = runs && GetLastError() == ERROR_ALREADY_EXISTS;
    bool running = setting_up ||
                   (m.active && IsWindow(m.windows[0]) &&
                    GetWindowLongPtrW(m.windows[0], GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(today_proc));
    bool ok = running;
    if (!running && runs) {
        m.count = 0;
        m.active = 0;
        m.depth = 0;
        m.changed = false;
        m.os_version = -1;
        HANDLE thread = CreateThread(nullptr, 0, set_up, runs, 0, nullptr);
        ok = thread != nullptr;
        if (thread) {
            CloseHandle(thread);
            runs = nullptr; // the thread holds it now
        }
    }
    if (runs) CloseHandle(runs);
    LeaveCriticalSection(&m.lock);
    return ok;
}
