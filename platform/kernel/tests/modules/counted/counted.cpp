#include "counter/counter.h"

#include <ce/modules.h>

namespace {
HANDLE g_instance = nullptr;
}

// The handle DllMain was given, so a test can compare it with LoadLibrary's.
CEAPI HANDLE CountedInstance() {
    return g_instance;
}

CEAPI BOOL DllMain(HANDLE instance, DWORD reason, LPVOID) {
    // The module it links has attached first.
    if (reason == DLL_PROCESS_ATTACH && CountedCalls("TestCounter", DLL_PROCESS_ATTACH) == 0) return FALSE;
    g_instance = instance;
    CountCall("TestCounted", reason);
    return TRUE;
}
