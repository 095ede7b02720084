// The quick-access pop-up menu: configurations, orientation, zoom, darkening, the most used
// options, the settings and the help.
#pragma once

#include <ce/types.h>

// Where the menu stands (MODE): the centre of the view window, above the right end of the shell's
// menu bar (at X, Y without one), or beside the on-screen control.
inline constexpr DWORD LX_MENU_AT_VIEW_CENTRE = 65533;
inline constexpr DWORD LX_MENU_AT_MENU_BAR = 65534;
inline constexpr DWORD LX_MENU_AT_CONTROL = 65535;

// Builds, tracks and acts on the menu in this thread (IN_THIS_THREAD non-zero, returning after the
// action), or on a worker thread of its own (returning at once). 1 also when a menu is up already
// (nothing is shown then) and when the menu was dismissed; 0 when the worker thread or the string
// library cannot be had.
CEAPI DWORD LXShowPopupMenu(LONG x, LONG y, DWORD mode, DWORD in_this_thread);
