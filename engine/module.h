// The instance handle of HLXVideo.dll, kept from its module entry.
#pragma once

#include <ce/types.h>

HINSTANCE LXModuleInstance();
