// The host's side of the system facts: API sets as the system's parts start, and the reset
// requests of the device's software.
#pragma once

#include <ce/types.h>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

// Marks API set ID (SH_GDI, SH_SHELL, ...) ready or not; ids from NUM_API_SETS up are ignored.
CEHOST_API void set_api_ready(DWORD id, bool ready);
// No API set is ready (a device that boots, or one that stopped).
CEHOST_API void clear_api_sets();

// Whether the device's software asked for a soft reset (KernelIoControl(IOCTL_HAL_REBOOT),
// SetSystemPowerState(POWER_STATE_RESET), ExitWindowsEx(EWX_REBOOT)) since the last clear.
CEHOST_API bool reset_requested();
CEHOST_API void clear_reset_request();

} // namespace cehost
