// Soft reset of the device, so that the drivers now named in the registry start.
#pragma once

#include <ce/types.h>

// Flushes the registry and asks the system to reset; the result is that of the manual-reset
// message, 0 when none was shown.
CEAPI int LXResetDevice();
// As LXResetDevice, but first puts the device's own drivers back when the running configuration
// cannot be read, so that the device starts in any case.
CEAPI int LXSafeResetDevice();
