// The command bar of "commctrl.dll" (included by ce/commctrl.h).
#pragma once

#include <ce/types.h>
#include <ce/window.h>

// The command bar: a child bar along the top of a window's client area with a menu's top-level
// captions (a tap tracks the pop-up below it, or posts a plain item's command to the window) and,
// at its right end, the adornments: × (WM_CLOSE), ? (WM_HELP) and OK (WM_COMMAND IDOK).
#define COMMANDBAR_CLASS u"CommandBar"
#define CMDBAR_HELP 0x0001u
#define CMDBAR_OK 0x0002u

// A bar for PARENT with control id ID; null when it cannot be made.
CEAPI HWND CommandBar_Create(HINSTANCE instance, HWND parent, int id);
// The menu resource MENU of INSTANCE (with a null INSTANCE, MENU is the HMENU itself, which the
// bar then owns) as the bar's captions. BUTTON, the place among the bar's buttons, is where the
// captions stand in any case: the bar has no other buttons.
CEAPI BOOL CommandBar_InsertMenubarEx(HWND bar, HINSTANCE instance, LPCWSTR menu, WORD button);
// The close button, and with FLAGS the help and OK buttons. RESERVED must be 0.
CEAPI BOOL CommandBar_AddAdornments(HWND bar, DWORD flags, DWORD reserved);
// The bar's height in pixels; 0 for no bar.
CEAPI int CommandBar_Height(HWND bar);
