// What GDI asks the window manager: whether a window exists and where it shows.
#pragma once

#include "region.h"

#include <ce/types.h>

namespace gwes {

bool window_exists(HWND window);
// The part of the screen a DC of WINDOW draws on now (empty when it is hidden or gone).
Region window_dc_region(HWND window);
// The screen changed size, turned or changed colours: every window repaints, and a work area
// that no longer fits the screen is the whole screen again.
void screen_changed();

} // namespace gwes
