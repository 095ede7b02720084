// LXFakeKeybdEx.dll: only the newer initialise entry.
#include "fake_keyboard.h"

namespace fake_keyboard {
extern PFN_KEYBD_EVENT_EX callback_ex;
}

CEAPI BOOL KeybdDriverInitializeEx(PFN_KEYBD_EVENT_EX callback) {
    fake_keyboard::callback_ex = callback;
    return callback != nullptr;
}
