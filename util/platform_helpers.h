// Platform and version tests that hide the differences between Pocket PCs, other Windows CE
// devices and system versions; and the input-panel calls, looked up at run time.
#pragma once

#include <ce/sip.h>
#include <ce/types.h>

CEAPI BOOL PWIsPocketPC();
CEAPI double PWGetOSVersion();
CEAPI BOOL PWGetPlatformType(LPWSTR buffer, DWORD size);
CEAPI BOOL PWCheckPlatformType(LPCWSTR text);
CEAPI BOOL PWGetOEMInfo(LPWSTR buffer, DWORD size);
CEAPI BOOL PWCheckOEMInfo(LPCWSTR text);
CEAPI int PWGetSystemColorCount();
CEAPI int PWGetSystemFontCount();

CEAPI BOOL PWShowInputPanel(BOOL show);
CEAPI BOOL PWSipGetInfo(SIPINFO* info);
CEAPI BOOL PWSipSetInfo(SIPINFO* info);
CEAPI BOOL PWSipSetDefaultRect(RECT* rect);
CEAPI BOOL PWSipEnumIM(IMENUMPROC callback);
