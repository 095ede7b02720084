// The refresh worker of a game drawing in virtual mode: every 100 ms it asks the driver to copy
// the viewport of the virtual frame buffer to the screen, and once more when it is stopped.
#pragma once

namespace hlxgapi {

struct State;

// Starts the worker unless it runs; false when it cannot be started.
bool start_refresh(State& s);
// Stops it with the handshake (stop event, done event, thread) and closes the three handles;
// nothing when it does not run.
void stop_refresh(State& s);

} // namespace hlxgapi
