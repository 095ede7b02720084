// The recording keyboard drivers the interposer's tests load as the device's own: each offers
// one of the two initialise entries and sends keys when the test asks.
#pragma once

#include <ce/keybd.h>

// Sends VIRTUAL_KEY down or up through the callback the driver was initialised with; the
// three-argument callback gets scan code 0x30 + the key's low nibble.
CEAPI void FakeKeyboardSend(UINT virtual_key, BOOL down);
// The scan code the fake maps a virtual key to.
inline constexpr UINT fake_scan_code(UINT virtual_key) {
    return 0x30 + (virtual_key & 0xF);
}
