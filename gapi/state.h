// What HLXGAPI keeps for the process: the mode, the game API's state and the refresh worker.
#pragma once

#include <ce/escape.h>
#include <ce/gx.h>
#include <ce/modules.h>

#include <atomic>

namespace hlxgapi {

// The part of the virtual screen the refresh covers. The refresh thread reads it each round
// while the game may change it: a change takes effect at the next round.
struct Viewport {
    std::atomic<LONG> top{0}, bottom{0}, width{0};
    std::atomic<bool> set{false};
};

struct State {
    HMODULE instance = nullptr;
    GXDeviceInfo device_info{};
    BOOL use_virtual = FALSE;
    bool display_open = false, drawing = false, input_open = false, suspended = false;
    bool was_drawing = false, had_input = false; // what GXSuspend ended, for GXResume
    Viewport viewport;
    HANDLE refresh_thread = nullptr, stop_event = nullptr, done_event = nullptr;
};

State& state();

inline constexpr DWORD kRefreshIntervalMs = 100;

} // namespace hlxgapi
