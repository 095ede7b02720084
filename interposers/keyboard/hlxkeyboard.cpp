// HLXKeyboard.dll: the keyboard driver GWES loads while the virtual screen runs. It loads the
// device's own keyboard driver and passes every call through; each key goes first to the core
// library's key callback, which turns arrow keys with the screen or takes them for panning.
#include "config/activation.h"
#include "config/client.h"
#include "config/driver_entries.h"
#include "engine/exports.h"
#include "util/registry_helpers.h"

#include <ce/kernel.h>
#include <ce/keybd.h>
#include <ce/modules.h>

namespace {

// Sits between GWES and the device's keyboard driver, sharing one State. The module entry reads
// the device driver's name from the registry once. When GWES initialises the driver, its callback
// is stored, load() fetches the core library's callbacks and the device driver's entries, and the
// device driver is started with on_key or on_key_ex as its callback. Keys then come back through
// on_key_ex, which gives them to GWES in the form it registered for. The other exports forward
// through the entry table and return a default while an entry is null.
enum Entry {
    kInitialize,
    kInitializeEx,
    kGetInfo,
    kSetMode,
    kInitStates,
    kVKeyToUnicode,
    kPowerHandler,
    kMapVirtualKey,
    kEntryCount
};
// Must stay in the order of Entry, because load() stores the address of name i in entries[i] and
// device() casts it by that position alone.
constexpr const char* kEntryNames[kEntryCount] = {"KeybdDriverInitialize",   "KeybdDriverInitializeEx",
                                                  "KeybdDriverGetInfo",      "KeybdDriverSetMode",
                                                  "KeybdDriverInitStates",   "KeybdDriverVKeyToUnicode",
                                                  "KeybdDriverPowerHandler", "KeybdDriverMapVirtualKey"};

constexpr DWORD kCallbacksBytes = 24;
// In bytes, not characters: 258 / 2 gives 129 WCHARs, which is 128 and the terminator.
constexpr DWORD kOldNameBytes = 258;
// Marks a key that came without a scan code; 0 is left free as an ordinary value.
constexpr UINT kNoScanCode = UINT(-1);

struct State {
    LXVideoCallbacks callbacks{};
    WCHAR old_driver_name[kOldNameBytes / sizeof(WCHAR)] = {};
    HMODULE device_module = nullptr;
    // Null until load() has run, and afterwards for each export the device driver lacks.
    FARPROC entries[kEntryCount] = {};
    // Tells which callback GWES gave, whichever entry the device driver was started through.
    bool use_ex_callback = false;
    PFN_KEYBD_EVENT system_callback = nullptr;
    PFN_KEYBD_EVENT_EX system_callback_ex = nullptr;
    bool first_attach = true;
};

State& state() {
    static State s;
    return s;
}

template <class F> F device(Entry entry) {
    return reinterpret_cast<F>(state().entries[entry]);
}

// DllMain comes here for every reason, thread attaches and detaches included; first_attach lets
// the work happen once.
void first_entry() {
    State& s = state();
    if (!s.first_attach) return;
    const LXDriverEntry& e = LX_DRIVER_KEYBOARD;
    s.old_driver_name[0] = 0;
    RegGetValue(HKEY_LOCAL_MACHINE, e.Key, e.OldValue, nullptr, s.old_driver_name, sizeof s.old_driver_name);
    // A registry string need not be stored with its null, so the last WCHAR is forced to zero.
    s.old_driver_name[kOldNameBytes / sizeof(WCHAR) - 1] = 0;
    if (!s.old_driver_name[0]) LXDeactivateDrivers(TRUE);
    // Puts the device driver's name back for the next start, so the name for this run has to be
    // read before.
    if (!LXGetPreserveOnSoftReset())
        LXActivateDriver(HKEY_LOCAL_MACHINE, e.Key, e.Value, e.OldValue, nullptr, nullptr, FALSE);
    s.first_attach = false;
}

bool load() {
    State& s = state();
    s.callbacks = {};
    s.callbacks.Size = kCallbacksBytes;
    bool ok = LXGetVideoCallbacks(1, &s.callbacks);
    // Skipped when the callbacks are missing, which leaves device_module unassigned; hence both
    // are tested below.
    if (ok) s.device_module = LoadDriver(s.old_driver_name);
    if (!ok || !s.device_module) {
        LXDeactivateDrivers(TRUE);
        return false;
    }
    for (int i = 0; i < kEntryCount; ++i)
        s.entries[i] = GetProcAddress(s.device_module, kEntryNames[i]);
    return true;
}

} // namespace

CEAPI UINT KeybdDriverMapVirtualKey(UINT code, UINT map_type);

namespace {

BOOL on_key_ex(UINT virtual_key, UINT scan_code, KEY_STATE_FLAGS flags) {
    State& s = state();
    // KeyEvent gets pointers and can change the key and its flags. When it takes the key, the
    // device driver is told TRUE and GWES never sees it.
    if (s.callbacks.KeyEvent && s.callbacks.KeyEvent(&virtual_key, &flags)) return TRUE;
    if (s.use_ex_callback) {
        // Done after KeyEvent, so the scan code belongs to the key as changed, not to the one
        // pressed.
        if (scan_code == kNoScanCode) scan_code = KeybdDriverMapVirtualKey(virtual_key, MAPVK_VK_TO_VSC);
        return s.system_callback_ex ? s.system_callback_ex(virtual_key, scan_code, flags) : FALSE;
    }
    return s.system_callback ? s.system_callback(virtual_key, flags) : FALSE;
}

BOOL on_key(UINT virtual_key, KEY_STATE_FLAGS flags) {
    return on_key_ex(virtual_key, kNoScanCode, flags);
}

// Starts the device driver through the entry of EX's kind, or the other when it lacks that one;
// FALSE when it has neither.
BOOL initialize(bool ex) {
    if (!load()) return FALSE;
    auto old_entry = device<PFN_KeybdDriverInitialize>(kInitialize);
    auto ex_entry = device<PFN_KeybdDriverInitializeEx>(kInitializeEx);
    if (ex ? ex_entry != nullptr : old_entry == nullptr) return ex_entry ? ex_entry(on_key_ex) : FALSE;
    return old_entry ? old_entry(on_key) : FALSE;
}

} // namespace

// Succeeds even when no device driver name was found; that failure shows when GWES initialises the
// driver.
CEAPI BOOL DllMain(HANDLE, DWORD, LPVOID) {
    first_entry();
    return TRUE;
}

CEAPI BOOL KeybdDriverInitialize(PFN_KEYBD_EVENT callback) {
    State& s = state();
    s.use_ex_callback = false;
    // Stored before the device driver starts, since it may send keys as soon as it holds our
    // callback.
    s.system_callback = callback;
    return initialize(false);
}

CEAPI BOOL KeybdDriverInitializeEx(PFN_KEYBD_EVENT_EX callback) {
    State& s = state();
    s.use_ex_callback = true;
    s.system_callback_ex = callback;
    return initialize(true);
}

CEAPI BOOL KeybdDriverGetInfo(UINT index, void* out) {
    auto f = device<PFN_KeybdDriverGetInfo>(kGetInfo);
    return f ? f(index, out) : FALSE;
}

CEAPI BOOL KeybdDriverSetMode(UINT index, void* value) {
    auto f = device<PFN_KeybdDriverSetMode>(kSetMode);
    return f ? f(index, value) : FALSE;
}

CEAPI BOOL KeybdDriverInitStates(void* states, void* extra) {
    auto f = device<PFN_KeybdDriverInitStates>(kInitStates);
    return f ? f(states, extra) : FALSE;
}

CEAPI UINT KeybdDriverVKeyToUnicode(UINT virtual_key, void* event, void* states, void* out) {
    auto f = device<PFN_KeybdDriverVKeyToUnicode>(kVKeyToUnicode);
    return f ? f(virtual_key, event, states, out) : 0;
}

CEAPI BOOL KeybdDriverPowerHandler(BOOL off) {
    auto f = device<PFN_KeybdDriverPowerHandler>(kPowerHandler);
    // Without a handler the argument itself is the answer: TRUE gives TRUE.
    return f ? f(off) : off;
}

CEAPI UINT KeybdDriverMapVirtualKey(UINT code, UINT map_type) {
    auto f = device<PFN_KeybdDriverMapVirtualKey>(kMapVirtualKey);
    return f ? f(code, map_type) : 0;
}
