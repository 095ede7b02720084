// The shell's windows: the Today screen with its two levels of workers, the task bar with the
// clock and the status area, the menu bar and the input panel.
#pragma once

#include "layout.h"
#include "status_area.h"
#include "today_screen.h"

#include <ce/window.h>

namespace shell {

struct Windows {
    bool pocket_pc = true;
    Layout layout;
    HWND desktop = nullptr;
    HWND worker = nullptr;       // the desktop's child
    HWND inner_worker = nullptr; // the worker's child: the Today items' place
    HWND task_bar = nullptr;
    HWND menu_bar = nullptr;
    HWND input_panel = nullptr; // hidden until the SIP functions show it
    StatusArea status;
    TodayItems items; // in the inner worker
};

// Registers the classes and makes the windows for the screen as it is; false when it cannot.
bool create_windows(HINSTANCE instance, Windows& w);
// Paints every window that waits for it now.
void paint_now(const Windows& w);
// Lays the windows out again for the screen's current size and repaints them; the work area is
// the shell's again only when the screen's size changed (a program may have set its own).
void lay_out(Windows& w);
// The clock's text at TICKS (the device has no calendar clock: hours and minutes since boot).
std::u16string clock_text(DWORD ticks);

// Sent to the task bar each minute.
inline constexpr UINT kClockTick = WM_USER + 1;
// What a program posts the task bar after it changed the work area: lay the shell out again.
inline constexpr UINT kTaskBarRelayout = WM_USER + 8;
// WM_SETTINGCHANGE's parameter that makes the Today screen reload its items.
inline constexpr WPARAM kReloadTodayItems = 0xF2;

} // namespace shell
