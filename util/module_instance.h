// The instance handle of HLXVideo.dll, kept from its module entry. It lives here, below the
// catalogue and the engine, so that the device factory can hand it to the objects it makes
// without reaching up to the module's entry.
#pragma once

#include <ce/types.h>

HINSTANCE LXModuleInstance();
// Called by the module entry on attach (the library's handle) and detach (null).
void LXSetModuleInstance(HINSTANCE instance);
