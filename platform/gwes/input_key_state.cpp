// GetAsyncKeyState: the pen's state as the input host last heard it, and whether it came down
// since the previous query.
#include "input_host.h"

#include <ce/keybd.h>

#include <mutex>

namespace cehost {
namespace {

struct PenState {
    std::mutex lock;
    bool down = false;
    bool pressed_since = false;
};

PenState& pen() {
    static PenState p;
    return p;
}

} // namespace

void note_pen(bool down) {
    PenState& p = pen();
    std::lock_guard guard(p.lock);
    if (down && !p.down) p.pressed_since = true;
    p.down = down;
}

void forget_pen() {
    PenState& p = pen();
    std::lock_guard guard(p.lock);
    p.down = p.pressed_since = false;
}

} // namespace cehost

CEAPI SHORT GetAsyncKeyState(int virtual_key) {
    if (virtual_key != int(VK_LBUTTON)) return 0;
    cehost::PenState& p = cehost::pen();
    std::lock_guard guard(p.lock);
    USHORT state = (p.down ? 0x8000u : 0u) | (p.pressed_since ? 0x0001u : 0u);
    p.pressed_since = false;
    return SHORT(state);
}
