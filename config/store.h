// The running-configuration store: records read from and saved to the registry. The registry is
// the only state; nothing here keeps any.
#pragma once

#include "config/configuration.h"

// Reads the configuration NAME (a special name or a name string) into RECORD.
CEAPI BOOL LXReadConfiguration(DWORD display, LPCWSTR name, LXConfiguration* record);
// Saves RECORD as given under NAME, or as the running configuration for name 0.
CEAPI BOOL LXSaveConfiguration(DWORD display, LPCWSTR name, const LXConfiguration* record);
// Saves an all-zero record with only these fields set, unvalidated, under NAME.
CEAPI BOOL LXSaveBasicConfiguration(DWORD display, LPCWSTR name, DWORD width, DWORD height, DWORD orientation,
                                    DWORD options);
// Deletes the named configuration NAME.
CEAPI BOOL LXDeleteConfiguration(DWORD display, LPCWSTR name);
// 1 if NAME can be read.
CEAPI BOOL LXConfigurationExist(DWORD display, LPCWSTR name);
// The panel's native mode at 1:1, no options, no external display, validated for DISPLAY.
CEAPI BOOL LXGetDefaultConfiguration(DWORD display, LXConfiguration* record);
// The default configuration with LX_OPTION_DISABLED.
CEAPI BOOL LXGetDisableConfiguration(DWORD display, LXConfiguration* record);
// The running driver's own copy of its configuration, or the disable configuration when the
// virtual screen does not run.
CEAPI BOOL LXGetCurrentConfiguration(DWORD display, LXConfiguration* record);
