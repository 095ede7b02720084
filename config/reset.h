// Soft reset of the device, so that the drivers now named in the registry start.
#pragma once

#include <ce/types.h>

// Flushes the registry and asks the system to reset, where its maker lets software reset it; no
// message, so the driver inside GWES can ask from any of its calls.
void LXRequestReset();
// LXRequestReset, then the message that asks for a reset by hand; the result is that message's,
// 0 when none was shown.
CEAPI int LXResetDevice();
