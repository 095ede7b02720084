// LXFakeKeybdOld.dll: only the old initialise entry.
#include "fake_keyboard.h"

namespace fake_keyboard {
extern PFN_KEYBD_EVENT callback;
}

CEAPI BOOL KeybdDriverInitialize(PFN_KEYBD_EVENT callback) {
    fake_keyboard::callback = callback;
    return callback != nullptr;
}
