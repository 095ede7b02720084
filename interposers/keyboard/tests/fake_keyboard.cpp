// What both fakes share: the callback they were given and the key map.
#include "fake_keyboard.h"

namespace fake_keyboard {
PFN_KEYBD_EVENT callback = nullptr;
PFN_KEYBD_EVENT_EX callback_ex = nullptr;
} // namespace fake_keyboard

CEAPI void FakeKeyboardSend(UINT virtual_key, BOOL down) {
    KEY_STATE_FLAGS flags = down ? KeyStateDownFlag : 0;
    if (fake_keyboard::callback_ex)
        fake_keyboard::callback_ex(virtual_key, fake_scan_code(virtual_key), flags);
    else if (fake_keyboard::callback)
        fake_keyboard::callback(virtual_key, flags);
}

CEAPI UINT KeybdDriverMapVirtualKey(UINT code, UINT map_type) {
    return map_type == MAPVK_VK_TO_VSC ? fake_scan_code(code) : 0;
}
