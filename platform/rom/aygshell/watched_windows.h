// The windows aygshell looks after: their messages pass through it first, so that a full-screen
// window follows the visible desktop and a menu bar shows with its window.
#pragma once

#include <ce/window.h>

#include <functional>
#include <optional>

namespace ayg {

struct Watched {
    WNDPROC own = nullptr; // the window's procedure before aygshell's
    bool full_screen = false;
    HWND bar = nullptr;       // its menu bar
    bool initialised = false; // SHInitDialog has set it up
};

// Puts aygshell's procedure in front of WINDOW's (once) and hands its record to CHANGE; false
// when WINDOW is no window.
bool watch(HWND window, const std::function<void(Watched& record)>& change);
std::optional<Watched> watched(HWND window);

// What the watched windows' messages call: init_dialog.cpp and menu_bar.cpp.
void fit_full_screen(HWND window);
void show_bar(HWND bar, bool show);

} // namespace ayg
