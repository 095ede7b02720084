// GetAsyncKeyState for the keys GWES keeps: the stylus as the input host hears the pen, and
// the Shift key as the keyboard driver reports it.
#include "input_host.h"

#include <ce/keybd.h>

#include <mutex>

namespace cehost {
namespace {

struct KeyState {
    UINT virtual_key;
    bool down = false;
    // Set by a press and cleared when GetAsyncKeyState reads it, so a tap that ends between two
    // calls is still seen.
    bool pressed_since = false;
};

struct KeyStates {
    std::mutex lock;
    KeyState keys[2] = {{VK_LBUTTON}, {VK_SHIFT}};

    KeyState* find(UINT virtual_key) {
        for (KeyState& k : keys)
            if (k.virtual_key == virtual_key) return &k;
        return nullptr;
    }
};

KeyStates& states() {
    static KeyStates s;
    return s;
}

} // namespace

void note_key(UINT virtual_key, bool down) {
    KeyStates& s = states();
    std::lock_guard guard(s.lock);
    KeyState* k = s.find(virtual_key);
    if (!k) return;
    // Only a change from up to down counts as a press. The samples of a moving pen repeat down and
    // must not set the mark again.
    if (down && !k->down) k->pressed_since = true;
    k->down = down;
}

bool key_down(UINT virtual_key) {
    KeyStates& s = states();
    std::lock_guard guard(s.lock);
    KeyState* k = s.find(virtual_key);
    return k && k->down;
}

void forget_keys() {
    KeyStates& s = states();
    std::lock_guard guard(s.lock);
    for (KeyState& k : s.keys)
        k.down = k.pressed_since = false;
}

} // namespace cehost

CEAPI SHORT GetAsyncKeyState(int virtual_key) {
    cehost::KeyStates& s = cehost::states();
    std::lock_guard guard(s.lock);
    cehost::KeyState* k = virtual_key >= 0 ? s.find(UINT(virtual_key)) : nullptr;
    if (!k) return 0;
    // A key still held gives 0x8001 on the first call and 0x8000 on the next; one pressed and
    // released before the call gives 0x0001, then 0.
    USHORT state = (k->down ? 0x8000u : 0u) | (k->pressed_since ? 0x0001u : 0u);
    k->pressed_since = false;
    return SHORT(state);
}
