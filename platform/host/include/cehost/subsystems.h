// The device's own subsystems, as a whole device runs them: the registry, the panel hardware,
// GWES, input and the shell.
#pragma once

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

// Adds every standard subsystem that device() lacks (a later call puts back one removed since). A
// host that boots a whole device calls it before the first boot; tests of the lifecycle do not.
CEHOST_API void install_device_subsystems();

// Whether a boot starts the shell ("shell32.exe" in \Windows, order 50, after GWES, when there is
// a display): its Today screen, bars and work area. Off unless the host turns it on (cesim does,
// but for --no-shell), so that a test's device boots to a bare screen unless the test asks for it.
// The shell's start waits until its windows are up; a missing shell leaves a device without one.
CEHOST_API void set_shell_at_boot(bool start);
CEHOST_API bool shell_at_boot();

// The named manual-reset event the shell sets once its windows are up and painted (the boot waits
// for it, or for the shell's end).
inline constexpr const char16_t* kShellReadyEvent = u"ShellReady";

} // namespace cehost
