#include "config/activation.h"
#include "config/escape_codes.h"

#include "config/driver_entries.h"
#include "config/reset.h"
#include "config/store.h"
#include "util/registry_helpers.h"

#include <ce/gdi.h>
#include <ce/kernel.h>

namespace {

constexpr DWORD kNameBytes = LX_DRIVER_NAME_CHARS * sizeof(WCHAR);
// "Display" is read with room for 128 characters and a terminator.
constexpr DWORD kDisplayNameBytes = 258;
constexpr LPCWSTR kVirtualDriverFile = u"HLXVideo.dll";
constexpr int kDriverPresenceEscape = static_cast<int>(LX_ESC_PRESENT);
constexpr int kVirtualDriverAnswer = static_cast<int>(LX_ESC_PRESENT_ANSWER);

// A driver name as the registry holds it, always terminated.
struct DriverName {
    WCHAR text[LX_DRIVER_NAME_CHARS] = {};

    // Reads VALUE; DEFAULT_NAME, if given, stands in for a missing value.
    bool read(HKEY root, LPCWSTR key, LPCWSTR value, LPCWSTR default_name) {
        DriverName fallback;
        if (default_name) lstrcpynW(fallback.text, default_name, LX_DRIVER_NAME_CHARS);
        // The helper copies the whole buffer size of the default, hence a full-size default.
        bool ok = RegGetValue(root, key, value, default_name ? fallback.text : nullptr, text, kNameBytes);
        text[LX_DRIVER_NAME_CHARS - 1] = 0;
        return ok;
    }
};

BOOL write_name(HKEY root, LPCWSTR key, LPCWSTR value, LPCWSTR name) {
    DWORD bytes = static_cast<DWORD>((lstrlenW(name) + 1) * sizeof(WCHAR));
    return RegSetValue(root, key, value, REG_SZ, name, bytes);
}

BOOL switch_to_interposer(HKEY root, LPCWSTR key, LPCWSTR value, LPCWSTR old_value, LPCWSTR default_name,
                          LPCWSTR interposer) {
    DriverName current;
    current.read(root, key, value, default_name);
    // An entry that already names the interposer keeps the device's name where it is.
    if (lstrcmpiW(current.text, interposer) == 0) return FALSE;
    if (!write_name(root, key, old_value, current.text)) return FALSE;
    return write_name(root, key, value, interposer);
}

BOOL switch_to_device_driver(HKEY root, LPCWSTR key, LPCWSTR value, LPCWSTR old_value) {
    DriverName device;
    if (!device.read(root, key, old_value, nullptr)) return FALSE;
    if (!write_name(root, key, value, device.text)) return FALSE;
    RegDeleteVal(root, key, old_value);
    return TRUE;
}

// Moves a key with its sub-keys; a missing source makes the copy fail, so nothing is deleted.
void move_key(HKEY root, LPCWSTR to, LPCWSTR from) {
    if (RegCopyKey(root, to, root, from)) RegDeleteKeyW(root, from);
}

// The touch entry is switched by the display interposer when it loads at boot, so activation
// leaves it alone; deactivation puts all three back, in this order.
constexpr const LXDriverEntry* kActivatedEntries[] = {&LX_DRIVER_DISPLAY, &LX_DRIVER_KEYBOARD};
constexpr const LXDriverEntry* kDeactivatedEntries[] = {&LX_DRIVER_DISPLAY, &LX_DRIVER_KEYBOARD,
                                                        &LX_DRIVER_TOUCH};

template <size_t N> void switch_entries(const LXDriverEntry* const (&entries)[N], BOOL activate) {
    for (const LXDriverEntry* entry : entries)
        LXActivateDriver(HKEY_LOCAL_MACHINE, entry->Key, entry->Value, entry->OldValue, entry->DeviceDefault,
                         entry->Interposer, activate);
}

// Asks the driver GWES draws with; no screen DC (GWES not up) means no answer.
bool virtual_driver_answers() {
    HDC screen = GetDC(nullptr);
    if (!screen) return false;
    DWORD code = kDriverPresenceEscape;
    int answer = 0;
    if (ExtEscape(screen, QUERYESCSUPPORT, sizeof code, reinterpret_cast<LPCSTR>(&code), 0, nullptr) > 0)
        answer = ExtEscape(screen, kDriverPresenceEscape, 0, nullptr, 0, nullptr);
    ReleaseDC(nullptr, screen);
    return answer == kVirtualDriverAnswer;
}

} // namespace

CEAPI BOOL LXIsDriverPresent(DWORD) {
    if (virtual_driver_answers()) return TRUE;
    // One character more than is read, so that the text is always terminated.
    WCHAR display[kDisplayNameBytes / sizeof(WCHAR) + 1] = {};
    if (!RegGetValue(HKEY_LOCAL_MACHINE, LX_DRIVER_DISPLAY.Key, LX_DRIVER_DISPLAY.Value, nullptr, display,
                     kDisplayNameBytes))
        return FALSE;
    return lstrcmpiW(display, kVirtualDriverFile) == 0;
}

CEAPI BOOL LXActivateDriver(HKEY root, LPCWSTR key, LPCWSTR value_name, LPCWSTR old_value_name,
                            LPCWSTR default_name, LPCWSTR new_name, BOOL activate) {
    if (!key || !value_name || !old_value_name || (activate && !new_name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL switched = activate
                        ? switch_to_interposer(root, key, value_name, old_value_name, default_name, new_name)
                        : switch_to_device_driver(root, key, value_name, old_value_name);
    // The display candidates follow the display entry whether or not its name was switched.
    if (lstrcmpiW(key, LX_DRIVER_DISPLAY.Key) == 0) {
        if (activate)
            move_key(root, LX_KEY_OLD_DISPLAY_CANDIDATES, LX_KEY_DISPLAY_CANDIDATES);
        else
            move_key(root, LX_KEY_DISPLAY_CANDIDATES, LX_KEY_OLD_DISPLAY_CANDIDATES);
    }
    return switched;
}

CEAPI BOOL LXActivateDrivers(BOOL reset) {
    switch_entries(kActivatedEntries, TRUE);
    if (reset) LXResetDevice();
    return TRUE;
}

CEAPI BOOL LXDeactivateDrivers(BOOL reset) {
    switch_entries(kDeactivatedEntries, FALSE);
    if (reset) LXResetDevice();
    return TRUE;
}
