// Activation, the foreground window and the keyboard focus.
#include "message_queue.h"
#include "window_layout.h"

#include <ce/errors.h>
#include <ce/shellapi.h>
#include <ce/wstring.h>

using namespace gwes;

namespace {

constexpr WPARAM kInactive = 0;
constexpr WPARAM kActive = 1;

// Climbs the parent links until a window has none. The result is null if WINDOW or one of its
// ancestors can't be found. The caller holds the lock.
HWND top_level_of(WindowManager& wm, HWND window) {
    Window* w = wm.find(window);
    while (w && w->parent)
        w = wm.find(w->parent);
    return w ? w->handle : nullptr;
}

// Makes WINDOW (top-level) the active window, telling the old and the new one.
HWND activate(HWND window) {
    HWND old;
    {
        WmLock wm;
        old = wm->active;
        wm->active = window;
    }
    // The messages go out after the lock is dropped, because a window procedure may call back into
    // functions here that take it. Activating the window that is already active sends nothing.
    if (old != window) {
        if (old) SendNotifyMessageW(old, WM_ACTIVATE, kInactive, reinterpret_cast<LPARAM>(window));
        if (window) SendNotifyMessageW(window, WM_ACTIVATE, kActive, reinterpret_cast<LPARAM>(old));
    }
    return old;
}

} // namespace

namespace gwes {

// Runs under the caller's lock, which is why it posts instead of sending. Only the first top-level
// window with the task bar's class name, compared without regard to case, is told.
void tell_task_bar(WindowManager& wm) {
    for (HWND h : wm.top_level) {
        const Window* w = wm.find(h);
        if (w && ce_wcsicmp(w->cls->name.c_str(), SHELL_TASKBAR_CLASS) == 0) {
            post_to(wm, h, SHELL_FOREGROUND_MESSAGE, reinterpret_cast<WPARAM>(wm.foreground), 0);
            return;
        }
    }
}

} // namespace gwes

CEAPI BOOL SetForegroundWindow(HWND window) {
    HWND top;
    {
        WmLock wm;
        if (!window_of(*wm, window)) return FALSE;
        top = top_level_of(*wm, window);
        if (wm->foreground != top) {
            wm->foreground = top;
            tell_task_bar(*wm);
        }
    }
    // HWND_TOP still leaves an ordinary window below the topmost ones; see restack.
    SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    activate(top);
    return TRUE;
}

CEAPI HWND GetForegroundWindow() {
    WmLock wm;
    return wm->foreground;
}

CEAPI HWND SetActiveWindow(HWND window) {
    {
        WmLock wm;
        if (window && !window_of(*wm, window)) return nullptr;
        // A child's handle is accepted, but its top-level window is what becomes active.
        window = top_level_of(*wm, window);
    }
    return activate(window);
}

CEAPI HWND GetActiveWindow() {
    WmLock wm;
    return wm->active;
}

CEAPI HWND SetFocus(HWND window) {
    HWND old, top = nullptr;
    bool inactive = false;
    {
        WmLock wm;
        if (window && !window_of(*wm, window)) return nullptr;
        old = wm->focus;
        if (old == window) return old;
        // The new focus is stored before a message goes out, so a WM_KILLFOCUS handler that calls
        // GetFocus already sees the new window. The old window hears first, then activation
        // changes, then the new window gets WM_SETFOCUS.
        wm->focus = window;
        if (window) {
            top = top_level_of(*wm, window);
            inactive = wm->active != top;
        }
    }
    if (old) SendNotifyMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (inactive) activate(top); // the focus window's top-level window becomes the active one
    if (window) SendNotifyMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

CEAPI HWND GetFocus() {
    WmLock wm;
    return wm->focus;
}
