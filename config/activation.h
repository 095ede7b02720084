// Driver activation: which display and keyboard drivers GWES loads at the next start is a
// registry value, so activating swaps in the interposers and keeps the device's own names aside
// in "OldDriverName"; deactivating puts them back.
#pragma once

#include <ce/registry.h>

// 1 if the virtual-screen driver runs, or "Display" names "HLXVideo.dll".
CEAPI BOOL LXIsDriverPresent(DWORD display);
// Switches one driver entry to NEW_NAME (ACTIVATE) or back to the name kept in OLD_VALUE_NAME.
CEAPI BOOL LXActivateDriver(HKEY root, LPCWSTR key, LPCWSTR value_name, LPCWSTR old_value_name,
                            LPCWSTR default_name, LPCWSTR new_name, BOOL activate);
// The display and keyboard interposers for the next start; resets the device when RESET is set.
CEAPI BOOL LXActivateDrivers(BOOL reset);
// The device's own display, keyboard and touch drivers for the next start.
CEAPI BOOL LXDeactivateDrivers(BOOL reset);
// As LXResetDevice, but first puts the device's own drivers back when the running configuration
// cannot be read, so that the device starts in any case.
CEAPI int LXSafeResetDevice();
