// The product's items in the shell: the Today-screen item and the status-bar icon program.
#pragma once

#include <ce/types.h>

// HKLM: the Today item's key; the quotes belong to the key's name.
inline constexpr LPCWSTR LX_KEY_TODAY_ITEM = u"SOFTWARE\\Microsoft\\Today\\Items\\\"Lumaxis\"";

// Writes the Today item's key; 1 if every value was written (only on a Pocket PC).
CEAPI BOOL LXCreateTodayItem();
CEAPI BOOL LXDeleteTodayItem();
// Switches the item on (creating it) or off, and has the Today screen reload its items. Always 0.
CEAPI BOOL LXShowTodayItem(BOOL show);
// Starts the status-bar program, or asks it to close. Always 1.
CEAPI BOOL LXShowStatusBarIcon(BOOL show);
