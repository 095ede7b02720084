// The host's side of the system facts: API sets as the system's parts start, and the reset
// requests of the device's software.
#pragma once

#include <ce/types.h>

#include <functional>
#include <string>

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

// Runs BODY on the calling host thread as a program of the device would run it: a reset that BODY
// asks for and the device grants does not return into it. BODY is unwound (its destructors run,
// the critical sections it still holds are handed on) and the answer is false; true when BODY
// ran to its end. Outside it a host thread's reset request returns, as one during the device's own
// boot or tear-down does; a device thread's granted request never returns.
CEHOST_API bool run_until_reset(const std::function<void()>& body);

// How often the named event NAME was set (SetEvent or PulseEvent) since the device started; names
// as the kernel compares them, case-sensitively. The count starts again at each boot.
CEHOST_API int named_event_sets(const std::u16string& name);
CEHOST_API void clear_named_event_sets();

} // namespace cehost
