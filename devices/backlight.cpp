// The backlight settings are plain registry values; the backlight service learns of a change by
// the named event, not by watching the key.
#include "devices/backlight.h"

#include "util/registry_helpers.h"

#include <ce/errors.h>
#include <ce/registry.h>
#include <ce/sync.h>

namespace {

constexpr LPCWSTR kKey = u"ControlPanel\\BackLight";
constexpr LPCWSTR kChangeEvent = u"BackLightChangeEvent";

// The record's fields in their order, by value name.
constexpr LPCWSTR kNames[] = {
    u"BatteryTimeout", u"BatteryTimeoutUnchecked", u"BacklightOnTap",   u"BacklightLuminanceLevel",
    u"ACTimeout",      u"ACTimeoutUnchecked",      u"ACBacklightOnTap", u"ACBacklightLuminanceLevel",
    u"AutoDim",
};
// 36 bytes / 4 = 9 fields. The assertion below stops the build when a field is added without its
// name, or the reverse.
constexpr int kCount = sizeof(LXBacklightProperties) / sizeof(DWORD);
static_assert(sizeof kNames / sizeof kNames[0] == kCount);
// Positions in kNames of the two luminance levels; they must move with the record's order.
constexpr int kBatteryLevel = 3;
constexpr int kACLevel = 7;
// One bit per value: (1 << 9) - 1 = 0x1FF.
constexpr unsigned kAll = (1u << kCount) - 1;

// Lets the record be indexed like an array, so that field i pairs with kNames[i]. This holds only
// while the record consists of DWORDs alone, in the order of the names.
DWORD* fields(LXBacklightProperties* p) {
    return &p->BatteryTimeout;
}
const DWORD* fields(const LXBacklightProperties* p) {
    return &p->BatteryTimeout;
}

// Reads the values there are into P; bit i of the result is set when value i was read.
unsigned read_values(LXBacklightProperties* p) {
    unsigned present = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return present;
    for (int i = 0; i < kCount; ++i) {
        // Set anew for each value because the query overwrites size. A value of another type or
        // length is treated like a missing one: its field and its bit stay as they were.
        DWORD value = 0, type = 0, size = sizeof value;
        if (RegQueryValueExW(key, kNames[i], nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD || size != sizeof value)
            continue;
        fields(p)[i] = value;
        present |= 1u << i;
    }
    RegCloseKey(key);
    return present;
}

// Bit i of WHICH selects value i; a clear bit leaves the registry value untouched, so a missing
// one is not created.
BOOL write_values(const LXBacklightProperties* p, unsigned which) {
    for (int i = 0; i < kCount; ++i)
        if (which & 1u << i)
            RegSetValue(HKEY_CURRENT_USER, kKey, kNames[i], REG_DWORD, &fields(p)[i], sizeof(DWORD));
    // Comes after the writes, because the service rereads the values once it is woken.
    // CreateEventW opens the event if the name already exists, so the signal reaches whoever waits
    // on it.
    if (HANDLE event = CreateEventW(nullptr, FALSE, FALSE, kChangeEvent)) {
        SetEvent(event);
        CloseHandle(event);
    }
    return TRUE;
}

} // namespace

BOOL LXGetBacklightProperties(LXBacklightProperties* properties) {
    if (properties) read_values(properties);
    return TRUE;
}

BOOL LXSetBacklightProperties(const LXBacklightProperties* properties) {
    if (!properties) return TRUE;
    return write_values(properties, kAll);
}

BOOL LXGetBacklightLuminanceLevels(DWORD* battery, DWORD* ac) {
    // Zeroed first, since the read leaves a missing value's field alone; that is how a missing
    // level becomes 0.
    LXBacklightProperties p{};
    LXGetBacklightProperties(&p);
    if (battery) *battery = p.BacklightLuminanceLevel;
    if (ac) *ac = p.ACBacklightLuminanceLevel;
    return TRUE;
}

BOOL LXSetBacklightLuminanceLevels(DWORD battery, DWORD ac) {
    LXBacklightProperties p{};
    // The mask remembers which values existed. With only BatteryTimeout there (bit 0), the write
    // below gets 0x01 | 0x08 | 0x80 = 0x89: that value and the two levels, with the other six left
    // missing.
    unsigned present = read_values(&p);
    p.BacklightLuminanceLevel = battery;
    p.ACBacklightLuminanceLevel = ac;
    return write_values(&p, present | 1u << kBatteryLevel | 1u << kACLevel);
}
