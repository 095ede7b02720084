/*
 * Holds one table of system colours with a brush handle for each, both read and changed under
 * GDI's lock. Loading resets the table to the defaults and lays the registry's colours over them.
 * SetSysColors checks its input, changes the table under the lock and, once that is released,
 * saves a copy, invalidates the windows and broadcasts the change. The exported calls run
 * ensure_boot_state before they take the lock.
 */
#include "sys_colours.h"

#include "gdi_state.h"
#include "message_queue.h"
#include "window_layout.h"

#include <ce/errors.h>
#include <ce/registry.h>
#include <ce/system.h>

#include <algorithm>
#include <array>

namespace gwes {
namespace {

constexpr const char16_t kGweKey[] = u"SYSTEM\\GWE";
constexpr const char16_t kSysColorValue[] = u"SysColor";

// The device's colours when the registry has none.
constexpr std::array<COLORREF, C_SYS_COLOR_TYPES> kDefaultColours = {
    0xC0C0C0, 0x000000, 0x990000, 0x808080, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF,
    0x990000, 0xC0C0C0, 0xFFFFFF, 0x990000, 0xFFFFFF, 0xC0CCD9, 0x808080, 0x808080, 0x000000, 0xFFFFFF,
    0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0xCCFFFF, 0xFFFFFF, 0x000000, 0xF69A4F, 0xC0C0C0,
};

struct SysColours {
    std::array<COLORREF, C_SYS_COLOR_TYPES> colours = kDefaultColours;
    std::array<HBRUSH, C_SYS_COLOR_TYPES> brushes{};
};

// Allocated at the first call and never freed, so no destructor at exit can take the table away
// from a late caller.
SysColours& state() {
    static auto* s = new SysColours;
    return *s;
}

int plain_index(int index) {
    // SYS_COLOR_INDEX_FLAG | 5 and plain 5 both name entry 5. The flag must be gone before valid()
    // or any array access.
    return index & ~SYS_COLOR_INDEX_FLAG;
}

// Systems before 4.0 have the first 27 colours only.
int colour_count() {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    constexpr int kColoursBefore4 = 27;
    return GetVersionExW(&version) && version.dwMajorVersion < 4 ? kColoursBefore4 : C_SYS_COLOR_TYPES;
}

bool valid(int index) {
    return index >= 0 && index < colour_count();
}

// The next start loads what was set.
void save_sys_colours(const std::array<COLORREF, C_SYS_COLOR_TYPES>& colours) {
    HKEY key;
    // If the key cannot be opened the new colours still hold for this run; they are just not
    // stored.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kGweKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExW(key, kSysColorValue, 0, REG_BINARY, reinterpret_cast<const BYTE*>(colours.data()),
                   DWORD(colour_count()) * sizeof(COLORREF));
    RegCloseKey(key);
}

} // namespace

void load_sys_colours() {
    SysColours& s = state();
    // Starting from the defaults matters because the stored value may be short: 40 bytes replace
    // the first ten colours and leave the others as they were.
    s.colours = kDefaultColours;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kGweKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    COLORREF stored[C_SYS_COLOR_TYPES];
    DWORD type = 0, bytes = sizeof stored;
    // Only a binary value that fits the buffer is used. The division drops a partial colour at the
    // end, and the minimum keeps the copy within the colours this system has.
    if (RegQueryValueExW(key, kSysColorValue, nullptr, &type, reinterpret_cast<BYTE*>(stored), &bytes) ==
            ERROR_SUCCESS &&
        type == REG_BINARY)
        std::copy_n(stored, std::min<size_t>(bytes / sizeof(COLORREF), size_t(colour_count())),
                    s.colours.begin());
    RegCloseKey(key);
}

bool sys_colour(int index, COLORREF& colour) {
    index = plain_index(index);
    if (!valid(index)) return false;
    colour = state().colours[size_t(index)];
    return true;
}

} // namespace gwes

using namespace gwes;

// A bad index returns 0, which is also black; only the last error tells them apart.
CEAPI DWORD GetSysColor(int index) {
    ensure_boot_state();
    GdiLock lock;
    COLORREF colour = 0;
    if (!sys_colour(index, colour)) SetLastError(ERROR_INVALID_PARAMETER);
    return colour;
}

CEAPI BOOL SetSysColors(int count, const int* indices, const COLORREF* colours) {
    if (count < 0 || (count > 0 && (!indices || !colours))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ensure_boot_state();
    std::array<COLORREF, C_SYS_COLOR_TYPES> stored{};
    {
        GdiLock lock;
        // Every index is checked before the first colour changes, so one bad index leaves the
        // whole table untouched.
        for (int i = 0; i < count; ++i)
            if (!valid(plain_index(indices[i]))) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
        // The mask drops the top byte: 0x02112233 is kept as 0x112233. If an index occurs twice,
        // the later colour stays.
        for (int i = 0; i < count; ++i)
            state().colours[size_t(plain_index(indices[i]))] = colours[i] & 0xFFFFFF;
        stored = state().colours;
    }
    save_sys_colours(stored);
    {
        WmLock wm;
        invalidate_all(*wm);
    }
    SendNotifyMessageW(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
    return TRUE;
}

// One brush per colour, kept up to date; like a stock object it cannot be deleted.
CEAPI HBRUSH GetSysColorBrush(int index) {
    ensure_boot_state();
    GdiLock lock;
    COLORREF colour;
    if (!sys_colour(index, colour)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A reference into the array, so a handle made below is remembered for the next call.
    HBRUSH& handle = state().brushes[size_t(plain_index(index))];
    auto brush = gdi().objects.find_as<Brush>(handle, Kind::Brush);
    if (!brush) {
        brush = std::make_shared<Brush>();
        brush->stock = true;
        brush->style = BS_SOLID;
        handle = gdi().objects.add(brush);
    }
    // Set on each call, so the first request after SetSysColors recolours the brush while its
    // handle stays the same.
    brush->colour = colour;
    return handle;
}
