// Completing and correcting a configuration against the handheld's panel, and whether applying
// one needs a reset.
#pragma once

#include "config/configuration.h"

#include <ce/modules.h>

// Completes RECORD in place: defaults for zero fields, the panel's mode, its rotation. Always 1.
CEAPI BOOL LXValidateConfiguration(DWORD display, LXConfiguration* record);
// 1 if applying RECORD over the running configuration needs a reset; 0 also when either is missing.
CEAPI BOOL LXIsResetRequiredForConfigChange(DWORD display, const LXConfiguration* record);
// 1 if the system can change the screen's size while it runs ("ChangeDisplaySettingsEx").
CEAPI BOOL LXDynamicModeChangesAllowed();
// The system's ChangeDisplaySettingsEx, with the module that holds it in *MODULE for the caller to
// free; null (and nothing to free) when the system lacks it.
CEAPI FARPROC LXGetChangeDisplaySettingsExPointer(HMODULE* module);
