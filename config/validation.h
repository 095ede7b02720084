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
// 1 if the system can change the screen's size while it runs ("ChangeDisplaySettingsEx").
CEAPI BOOL LXDynamicModeChangesAllowed();
// The system's ChangeDisplaySettingsEx, with the module that holds it in *MODULE for the caller to
// free; null (and nothing to free) when the system lacks it.
CEAPI FARPROC LXGetChangeDisplaySettingsExPointer(HMODULE* module);
// The panel's native mode at 1:1, no options, no external display, validated for DISPLAY.
CEAPI BOOL LXGetDefaultConfiguration(DWORD display, LXConfiguration* record);
// The default configuration with LX_OPTION_DISABLED.
CEAPI BOOL LXGetDisableConfiguration(
    DWORD display,
    LXConfiguration*
        record); // MODE as the panel has it unturned: sides exchanged across a quarter turn, orientation 0.
LXVideoMode LXUnrotatedMode(LXVideoMode mode);
