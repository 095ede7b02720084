// The device clock, as the host (tests, cesim) drives it.
#pragma once

#include <ce/types.h>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

enum class ClockMode {
    Manual,   // moves only when the host calls advance_clock (unit tests)
    Discrete, // stands still while any device thread runs, jumps to the next deadline when all wait
    Wall,     // follows the host's monotonic clock (interactive use)
};

CEHOST_API void set_clock_mode(ClockMode mode);
CEHOST_API ClockMode clock_mode();
// Manual mode: moves the clock forward, ending every wait whose deadline passes, in deadline order.
CEHOST_API void advance_clock(DWORD milliseconds);
// Discrete mode: lets the device run until its clock has moved by MS (a scenario's "wait MS").
CEHOST_API void run_device_for(DWORD milliseconds);
// Sets the clock back to 0 (a fresh boot); only while no device thread waits on it.
CEHOST_API void reset_clock();

// Makes the calling host thread a participant of the discrete clock: while it runs between its
// waits the clock stands still, as for a device thread (cesim's scenario thread does this).
CEHOST_API void participate_in_clock(bool participates);

// Blocks the calling host thread until every device thread waits (or none runs), with a real-time
// limit; true when the device settled. Tests use it before advancing the clock.
CEHOST_API bool wait_device_idle(DWORD real_milliseconds = 5000);

// Ends every device thread of a process (0: of every process): each unwinds at its next kernel call.
CEHOST_API void terminate_threads(DWORD process_id, DWORD exit_code);
// Number of device threads still alive (0: of every process).
CEHOST_API int live_threads(DWORD process_id);

} // namespace cehost
