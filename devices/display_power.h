// The display's power, through the screen driver's escapes: the video power record (6147 set,
// 6148 get) or the power manager's requests passed as escapes (0x321000 .. 0x321008).
#pragma once

#include <ce/types.h>

// 2 when the display answers the support query for all three power-manager requests, else 1.
CEAPI DWORD LXGetDisplayPowerManagementSupport(DWORD display);
// 0 without ON; otherwise 1, with *ON false when the escape fails.
CEAPI BOOL LXGetDisplayPower(DWORD display, BOOL* on);
CEAPI BOOL LXSetDisplayPower(DWORD display, BOOL on);
// The opposite of the state read; 0 when it cannot be read.
CEAPI BOOL LXToggleDisplayPower(DWORD display);
