// Applying configurations: the warnings before a change, and the change itself, on the fly where
// the running driver can take it, else saved for the next start.
#pragma once

#include "config/configuration.h"
#include "config/schemes.h"

#include <ce/ddi.h>
#include <ce/types.h>

// Warning flags.
inline constexpr DWORD LX_WARN_RESET = 0x01;
inline constexpr DWORD LX_WARN_PRESERVE = 0x02;
inline constexpr DWORD LX_WARN_ZOOM = 0x04;
inline constexpr DWORD LX_WARN_TOUCH = 0x08;
inline constexpr DWORD LX_WARN_DPI = 0x10;
inline constexpr DWORD LX_WARN_ALL = 0xFFFFFFFF;

// 0 if the user declined or the change is refused; *RESET_REQUIRED tells whether the record or,
// failing that, the scheme needs a reset. Either may be null.
CEAPI BOOL LXShowWarnings(DWORD display, const LXConfiguration* record, const LXScheme* scheme, DWORD flags,
                          HWND owner, BOOL* reset_required);
// RECORD null is the disable configuration. 1 if applied or saved for the next start.
CEAPI BOOL LXSetConfiguration(DWORD display, LXConfiguration* record, DWORD flags, BOOL reset_allowed,
                              BOOL* reset_required);
CEAPI BOOL LXSetConfigurationByName(DWORD display, LPCWSTR name, DWORD flags, BOOL reset_now,
                                    BOOL* reset_required);
CEAPI BOOL LXSetBasicConfiguration(DWORD display, DWORD width, DWORD height, DWORD orientation, DWORD options,
                                   DWORD flags);
// DISP_CHANGE_SUCCESSFUL or DISP_CHANGE_FAILED.
CEAPI LONG LXChangeDisplaySettingsEx(LPCWSTR device_name, const DEVMODEW* mode);
// 0 for the devices whose touch screen cannot be calibrated again.
CEAPI BOOL LXOKToRecalibrateTouch();
