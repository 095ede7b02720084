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
