// The device's modules as the device lifecycle sees them.
#pragma once

#include <ce/types.h>

#include <string>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

// Calls DllMain with process detach on every module still loaded and unloads it, latest load
// first. coredll.dll stays. For reset and shutdown, once no device thread runs module code.
CEHOST_API void unload_all_modules();
// While the device goes down its threads may still run in a module whose last reference goes
// (a program's process ends and frees a library another thread waits in): modules then leave the
// address space only when this is turned off again, after every device thread has ended.
CEHOST_API void hold_module_unmaps(bool hold);
// Moves the loader's next module handle on by COUNT handles, as that many loads and frees would.
CEHOST_API void skip_module_handles(DWORD count);
// The file name of the module that the calling thread's last failed load lacked among those the
// loaded one links ("HLXVideo.dll"); empty when the module itself was missing.
CEHOST_API std::string missing_dependency();

} // namespace cehost
