// What GDI asks the window manager: whether a window exists and where it shows.
#pragma once

#include "region.h"

#include <ce/types.h>

namespace gwes {

bool window_exists(HWND window);
// The part of the screen a DC of WINDOW draws on now (empty when it is hidden or gone): its
// client area, or with WHOLE (GetWindowDC) the window with its frame.
Region window_dc_region(HWND window, bool whole);
// Where a DC of WINDOW has its (0, 0) on the screen; false when the window is gone.
bool window_dc_origin(HWND window, bool whole, POINT& origin);
// The screen changed size, turned or changed colours: every window repaints, and a work area
// that no longer fits the screen is the whole screen again.
void screen_changed();

} // namespace gwes
