// The three system fonts, read from the registry at each boot: the system font (also the stock
// SYSTEM_FONT), the pop-up menu font and the menu bar font.
#pragma once

#include <ce/ddi.h>

namespace gwes {

// In the order of the SYSFONT_* numbers.
enum class SystemFont { System, PopupMenu, MenuBar };

// The font as the registry described it at boot; the built-in system font where it did not. GWES's
// pop-up menus draw in system_font(SystemFont::PopupMenu); the device's shell reaches the others
// through GetSystemFontW.
LOGFONTW system_font(SystemFont which);

} // namespace gwes
