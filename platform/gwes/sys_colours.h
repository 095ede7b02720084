// The system colours: loaded from HKLM "SYSTEM\GWE" "SysColor" at each boot, changed with
// SetSysColors, which stores them there for the next boot. Guarded by GDI's lock.
#pragma once

#include <ce/window.h>

namespace gwes {

// Under GDI's lock: the colour of INDEX (without the index flag), or nothing for another index.
bool sys_colour(int index, COLORREF& colour);

} // namespace gwes
