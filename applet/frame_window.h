// The settings window, class "LX_Manager": its tab control of pages, the language libraries,
// the menu bar, scrolling when the window is too small, and the apply sequence on OK.
#pragma once

#include <ce/types.h>

namespace applet {

// Brings an existing settings window forward, or opens one (owned by PANEL on a Pocket PC) and
// runs it until it closes.
void run_settings_window(HINSTANCE instance, HWND panel);

} // namespace applet
