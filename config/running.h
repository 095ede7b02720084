// The configuration the display runs now, and whether applying another one needs a reset.
#pragma once

#include "config/configuration.h"

// The running driver's own copy of its configuration, or the disable configuration when the
// virtual screen does not run.
CEAPI BOOL LXGetCurrentConfiguration(DWORD display, LXConfiguration* record);
// 1 if applying RECORD over the running configuration needs a reset; 0 also when either is missing.
CEAPI BOOL LXIsResetRequiredForConfigChange(DWORD display, const LXConfiguration* record);
