// Completing and correcting a configuration against the handheld's panel, and whether applying
// one needs a reset.
#pragma once

#include "config/configuration.h"

#include <ce/modules.h>

// Completes RECORD in place: defaults for zero fields, the panel's mode, its rotation. Always 1.
CEAPI BOOL LXValidateConfiguration(DWORD display, LXConfiguration* record);
// Whether the driver can run a validated RECORD: depths GWES has a format for and zooms whose ratios
// the transfers run on the panel (and on the external display's mode, when there is one). What it
// cannot run is refused before it is stored, so it never reaches a start.
bool LXConfigurationRuns(const LXConfiguration& record);
// 1 if applying RECORD over the running configuration needs a reset; 0 also when either is missing.
CEAPI BOOL LXIsResetRequiredForConfigChange(DWORD display, const LXConfiguration* record);
// 1 if the system can change the screen's size while it runs ("ChangeDisplaySettingsEx").
CEAPI BOOL LXDynamicModeChangesAllowed();
// The system's ChangeDisplaySettingsEx, with the module that holds it in *MODULE for the caller to
// free; null (and nothing to free) when the system lacks it.
CEAPI FARPROC LXGetChangeDisplaySettingsExPointer(HMODULE* module);
