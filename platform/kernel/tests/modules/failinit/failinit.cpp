/*
 * Records each DllMain call, then refuses process attach so that loading fails.
 */
#include "counter/counter.h"

#include <ce/modules.h>

CEAPI BOOL DllMain(HANDLE, DWORD reason, LPVOID) {
    CountCall("TestFailInit", reason);
    return reason != DLL_PROCESS_ATTACH;
}
