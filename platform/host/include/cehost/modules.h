// The device's modules as the device lifecycle sees them.
#pragma once

#include <ce/types.h>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

// Calls DllMain with process detach on every module still loaded and unloads it, latest load
// first. coredll.dll stays. For reset and shutdown, once no device thread runs module code.
CEHOST_API void unload_all_modules();

} // namespace cehost
