// The control panel's own window: every applet of the \Windows\*.cpl libraries, a row each with
// its icon and name; a tap on a row runs that applet in a ctlpnl.exe of its own.
#pragma once

#include <ce/icons.h>
#include <ce/window.h>

#include <string>
#include <vector>

namespace ctlpnl {

inline constexpr const WCHAR* kPanelClass = u"ControlPanel";
inline constexpr const WCHAR* kPanelTitle = u"Settings";

// Where the rows stand in the window's client area.
inline constexpr LONG kRowHeight = 40, kIconMargin = 4, kIconSize = 32;

struct PanelEntry {
    std::u16string file; // the library's file name in \Windows
    int index = 0;       // the applet's in it
    std::u16string name;
    HICON icon = nullptr; // the applet's own (it may have none)
};

// The applets of every \Windows\*.cpl, asked through WINDOW, by name.
std::vector<PanelEntry> find_applets(HWND window);

// Shows the panel and runs its messages until it closes; the exit code. A panel already open
// (in any process) only comes to the front.
int run_panel(HINSTANCE instance);

} // namespace ctlpnl
