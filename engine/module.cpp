// Module entry of HLXVideo.dll.
#include "config/samples.h"
#include "util/module_instance.h"

#include <ce/kernel.h>

// Keeps the module's instance handle from process attach to detach and creates the samples on
// attach; it always reports success.
CEAPI BOOL DllMain(HANDLE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        LXSetModuleInstance(static_cast<HINSTANCE>(instance));
        LXCreateSamplesAfterInstallation();
    }
    if (reason == DLL_PROCESS_DETACH) LXSetModuleInstance(nullptr);
    return TRUE;
}
