// Module entry of HLXVideo.dll.
#include "engine/module.h"

#include "config/samples.h"

#include <ce/kernel.h>

namespace {
// Written only by DllMain: set at process attach and cleared at detach, so LXModuleInstance
// returns null before the one and after the other.
HINSTANCE g_instance = nullptr;
}

HINSTANCE LXModuleInstance() {
    return g_instance;
}

CEAPI BOOL DllMain(HANDLE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = static_cast<HINSTANCE>(instance);
        LXCreateSamplesAfterInstallation();
    }
    if (reason == DLL_PROCESS_DETACH) g_instance = nullptr;
    return TRUE;
}
