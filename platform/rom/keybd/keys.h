// The handheld's keys: each virtual key with the scan code its keyboard controller sends and
// the character it types, if any.
#pragma once

#include <ce/keybd.h>

namespace keybd {

struct Key {
    UINT virtual_key;
    UINT scan_code;
    WCHAR character; // 0 for none
};

// The key of VIRTUAL_KEY; null for a key the handheld does not have.
const Key* find_key(UINT virtual_key);

} // namespace keybd
