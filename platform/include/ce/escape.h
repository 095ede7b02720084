// The platform's escape codes that a display driver answers through DrvEscape; GDI's ExtEscape
// passes them on to it.
#pragma once

// Is the escape whose code is the 4-byte input answered? Non-zero when it is.
#define QUERYESCSUPPORT 8

// Turns the screen to the rotation code passed in the input-size argument (DMDO_0, DMDO_90,
// DMDO_180, DMDO_270); 0 on success, a negative display-change result otherwise.
#define DRVESC_SETSCREENROTATION 6301
// Writes a 4-byte word: the current rotation code in the low byte, the codes it can take above it.
#define DRVESC_GETSCREENROTATION 6302

// Fills the game API's 132-byte record of the frame memory.
#define GETGXINFO 0x00020000

// Sets and reads the display's power through a 12-byte record {12, 1, state}, with state 1 on,
// 2 standby, 3 suspend and 4 off.
#define SETPOWERMANAGEMENT 6147
#define GETPOWERMANAGEMENT 6148

// The power manager's requests, passed as escapes: the device states D0 .. D4 the display takes,
// and reading and setting its state as a 4-byte device state (0 full power .. 4 off).
#define IOCTL_POWER_CAPABILITIES 0x00321000
#define IOCTL_POWER_GET 0x00321004
#define IOCTL_POWER_SET 0x00321008
