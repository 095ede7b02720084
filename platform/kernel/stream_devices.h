// Stream devices: names of the form "PFXn:" that CreateFileW opens through the driver DLL the
// registry names for them, as the device manager does.
#pragma once

#include <ce/types.h>

namespace ce::kernel {

// Whether PATH is a stream device's name ("HID1:").
bool is_stream_device_name(LPCWSTR path);
// Opens the device; INVALID_HANDLE_VALUE with the last error set when no driver serves it.
HANDLE open_stream_device(LPCWSTR name, DWORD access, DWORD share);
// Forgets the drivers started so far; the device's teardown unloads their modules.
void forget_stream_devices();

} // namespace ce::kernel
