// keybddr.dll: the handheld's own keyboard driver. It reports each key of the keyboard
// controller to GWES by virtual key, through whichever initialise entry GWES used.
#include "keys.h"

#include <ce/errors.h>
#include <ce/kernel.h>
#include <ce/keybd.h>
#include <cehost/input.h>

#include <mutex>

namespace {

// The lock guards both callbacks and the pressed table, since start may replace the callbacks
// while on_key reads them.
struct Driver {
    std::mutex lock;
    PFN_KEYBD_EVENT callback = nullptr;
    PFN_KEYBD_EVENT_EX callback_ex = nullptr;
    bool pressed[256] = {};
};

Driver& driver() {
    static Driver d;
    return d;
}

// Turns one controller event into a call to GWES. A key without a row in the key table is dropped
// before any state changes.
void on_key(void*, UINT virtual_key, bool down) {
    const keybd::Key* key = keybd::find_key(virtual_key);
    if (!key) return;
    Driver& d = driver();
    PFN_KEYBD_EVENT callback;
    PFN_KEYBD_EVENT_EX callback_ex;
    KEY_STATE_FLAGS flags = down ? KeyStateDownFlag : 0;
    {
        std::lock_guard guard(d.lock);
        // The old state must be read before the next line overwrites it. Pressing, repeating and
        // releasing a key gives Down, then Down with PrevDown, then PrevDown alone.
        if (d.pressed[virtual_key & 0xFF]) flags |= KeyStatePrevDownFlag;
        d.pressed[virtual_key & 0xFF] = down;
        // The callbacks are copied here and called after the lock is released, so one that calls
        // back into the driver does not block on this mutex.
        callback = d.callback;
        callback_ex = d.callback_ex;
    }
    if (callback_ex)
        callback_ex(virtual_key, key->scan_code, flags);
    else if (callback)
        callback(virtual_key, flags);
}

BOOL start(PFN_KEYBD_EVENT callback, PFN_KEYBD_EVENT_EX callback_ex) {
    // Checked first, so a refused call leaves the earlier callbacks in place.
    if (!callback && !callback_ex) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        Driver& d = driver();
        std::lock_guard guard(d.lock);
        // Both are written, so the latest initialise call replaces a callback of the other kind
        // too.
        d.callback = callback;
        d.callback_ex = callback_ex;
    }
    // Attached after the callbacks are stored, so the first key already finds one.
    cehost::attach_keys(on_key, nullptr);
    return TRUE;
}

} // namespace

CEAPI BOOL KeybdDriverInitialize(PFN_KEYBD_EVENT callback) {
    return start(callback, nullptr);
}

CEAPI BOOL KeybdDriverInitializeEx(PFN_KEYBD_EVENT_EX callback) {
    return start(nullptr, callback);
}

// Index 0: the number of keys the handheld has.
CEAPI BOOL KeybdDriverGetInfo(UINT index, void* out) {
    if (index != 0 || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UINT count = 0;
    // Probes every code from 0 to 255, so the count follows the key table by itself.
    for (UINT vk = 0; vk < 256; ++vk)
        if (keybd::find_key(vk)) ++count;
    *static_cast<UINT*>(out) = count;
    return TRUE;
}

CEAPI BOOL KeybdDriverSetMode(UINT, void*) {
    return TRUE;
}

// Checks the pointer but writes nothing through it.
CEAPI BOOL KeybdDriverInitStates(void* states, void*) {
    if (!states) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

// The character of VIRTUAL_KEY into OUT (one WCHAR); 0 characters for a key that types none.
CEAPI UINT KeybdDriverVKeyToUnicode(UINT virtual_key, void*, void*, void* out) {
    const keybd::Key* key = keybd::find_key(virtual_key);
    // OUT is left untouched when 0 is returned. The shift state plays no part: 'A' gives u'a'.
    if (!key || !key->character || !out) return 0;
    *static_cast<WCHAR*>(out) = key->character;
    return 1;
}

CEAPI BOOL KeybdDriverPowerHandler(BOOL) {
    return FALSE;
}

CEAPI UINT KeybdDriverMapVirtualKey(UINT code, UINT map_type) {
    // Only virtual key to scan code is supported. Other map types return 0, just as an unknown key
    // does.
    const keybd::Key* key = map_type == MAPVK_VK_TO_VSC ? keybd::find_key(code) : nullptr;
    return key ? key->scan_code : 0;
}
