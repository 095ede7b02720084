// The HKLM driver entries that activation swaps: which display, keyboard and touch drivers GWES
// loads at start-up.
#pragma once

#include <ce/types.h>

struct LXDriverEntry {
    LPCWSTR Key;
    LPCWSTR Value;
    LPCWSTR OldValue;      // holds the device's own name while the interposer is registered
    LPCWSTR DeviceDefault; // the device's name when the value is missing
    LPCWSTR Interposer;
};

inline constexpr LPCWSTR LX_OLD_DRIVER_NAME = u"OldDriverName";

inline constexpr LXDriverEntry LX_DRIVER_DISPLAY{u"System\\GDI\\Drivers", u"Display", LX_OLD_DRIVER_NAME,
                                                 u"DDI.DLL", u"HLXDDI.dll"};
inline constexpr LXDriverEntry LX_DRIVER_KEYBOARD{u"HARDWARE\\DEVICEMAP\\KEYBD", u"DriverName",
                                                  LX_OLD_DRIVER_NAME, u"keybddr.dll", u"HLXKeyboard.dll"};
// The display interposer switches this one itself when it is loaded at boot.
inline constexpr LXDriverEntry LX_DRIVER_TOUCH{u"HARDWARE\\DEVICEMAP\\TOUCH", u"DriverName",
                                               LX_OLD_DRIVER_NAME, u"TOUCH.DLL", u"HLXTouch.dll"};

// The system's list of alternative display drivers, moved aside while the interposer is
// registered so that GWES loads "Display".
inline constexpr LPCWSTR LX_KEY_DISPLAY_CANDIDATES = u"System\\GDI\\DisplayCandidates";
inline constexpr LPCWSTR LX_KEY_OLD_DISPLAY_CANDIDATES = u"System\\GDI\\OldDisplayCandidates";

// Driver names are REG_SZ values of up to 127 characters.
inline constexpr DWORD LX_DRIVER_NAME_CHARS = 128;
