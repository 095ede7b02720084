// The device's own subsystems, as a whole device runs them: the registry, the panel hardware,
// GWES and, later, input and the shell.
#pragma once

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

// Adds every standard subsystem to device() (once; later calls do nothing). A host that boots a
// whole device calls it before the first boot; tests of the lifecycle itself do not.
CEHOST_API void install_device_subsystems();

} // namespace cehost
