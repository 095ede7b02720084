// cesim view: the running device in a window on the host's screen, to look at and to touch.
#pragma once

#include "options.h"

namespace cesim {

// Boots the device (after the steps of --scenario, when given), shows its glass until the window
// is closed, then shuts it down; returns the exit status.
int view_command(const Options& options);

} // namespace cesim
