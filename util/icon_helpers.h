// Drawing an icon of a module's resources straight onto a window or a dialog's control.
#pragma once

#include <ce/types.h>
#include <ce/window.h>

// Loads icon ICON_ID of MODULE at WIDTH x HEIGHT, draws it on WINDOW's DC at (X, Y) and frees it;
// TRUE when a DC was obtained.
CEAPI BOOL DrawIconFromResource(HWND window, HMODULE module, UINT icon_id, int width, int height, int x,
                                int y);
// The same on the control ITEM_ID of DIALOG.
CEAPI BOOL DrawDlgItemIconFromResource(HWND dialog, int item_id, HMODULE module, UINT icon_id, int width,
                                       int height, int x, int y);
