// The settings window's menu bar on a Pocket PC: the shell's, taken from "aygshell.dll" by name,
// else a command bar of "commctrl.dll" with the same menu and a help button. Either may be
// missing from a device; the window then has no menu bar.
#pragma once

#include <ce/types.h>

namespace applet {

// The bar for WINDOW of INSTANCE from menu MENU_ID of RESOURCES, or null.
HWND create_menu_bar(HWND window, HINSTANCE instance, HINSTANCE resources, UINT menu_id);

} // namespace applet
