// The Today-screen monitor: subclasses the shell's Today windows so that, from 4.21 on, they
// draw at the configuration's Today zoom (through the shell's "DPI" setting, held only while one
// of them runs a message), and before 4.21 keeps their workers sized and painted.
#pragma once

#include <ce/types.h>

// Starts the monitor's set-up thread; non-zero when the thread was made. Never stopped.
CEAPI BOOL StartTodayScreenMonitor();
