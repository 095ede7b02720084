// cesim's commands; each returns the program's exit status.
#pragma once

#include "options.h"

namespace cesim {

inline constexpr int kExitDone = 0;
inline constexpr int kExitDeviceFailed = 1;
inline constexpr int kExitBadInput = 2;

int boot_command(const Options& options);
int run_command(const Options& options);
// One verb of the command line, run on the image (booting the device first if it needs it).
int verb_command(const Options& options);
int compare_command(const Options& options);

} // namespace cesim
