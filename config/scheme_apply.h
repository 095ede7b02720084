// A configuration and an appearance scheme applied as one change, and the factory settings.
#pragma once

#include "config/configuration.h"
#include "config/schemes.h"

// One set of warnings for both; 1 if both were applied. *RESET_REQUIRED is set in every case.
CEAPI BOOL LXSetConfigurationAndScheme(DWORD display, LXConfiguration* record, const LXScheme* scheme,
                                       DWORD flags, BOOL reset_allowed, BOOL* reset_required);
// The virtual screen off, the device's own drivers, the default colours and fonts.
CEAPI BOOL LXRestoreFactorySettings(DWORD flags, BOOL reset_allowed, BOOL* reset_required);
