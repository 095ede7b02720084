/*
 * Puts the product into the shell through a registry key that describes the Today item and a
 * separate program that shows the status-bar icon. Showing the item writes the whole key again,
 * while hiding it only clears Enabled; either way an open Today window is told to reload. The icon
 * program is started as a process and later found by its window class, so no handle is kept
 * between calls.
 */
#include "config/shell_items.h"

#include "util/platform_helpers.h"
#include "util/registry_helpers.h"

#include <ce/kernel.h>
#include <ce/window.h>

namespace {

constexpr LPCWSTR kTodayItemKey = LX_KEY_TODAY_ITEM;
constexpr LPCWSTR kEnabled = u"Enabled";
constexpr LPCWSTR kOrder = u"Order";
constexpr DWORD kDefaultOrder = 10000;
constexpr LPCWSTR kTodayItemLibrary = u"HLXToday.dll";
constexpr LPCWSTR kTodayClass = u"DesktopExplorerWindow";
// What makes the Today screen reload its items.
constexpr WPARAM kReloadTodayItems = 0xF2;
constexpr LPCWSTR kStatusBarProgram = u"HLXStatusBar.exe";
constexpr LPCWSTR kStatusBarClass = u"LX_StatusBar";

struct DwordValue {
    LPCWSTR name;
    DWORD data;
};
// After "DLL", in this order; "Order" comes last.
constexpr DwordValue kTodayItemValues[] = {
    {u"Flags", 0}, {u"Options", 0}, {kEnabled, 1}, {u"Type", 4}, {u"Selectability", 1},
};

bool write_dword(LPCWSTR name, DWORD data) {
    return RegSetValue(HKEY_LOCAL_MACHINE, kTodayItemKey, name, REG_DWORD, &data, sizeof data);
}

bool write_today_item() {
    // The size includes the terminator: 12 characters and the null make 13, or 26 bytes.
    DWORD bytes = (static_cast<DWORD>(lstrlenW(kTodayItemLibrary)) + 1) * sizeof(WCHAR);
    if (!RegSetValue(HKEY_LOCAL_MACHINE, kTodayItemKey, u"DLL", REG_SZ, kTodayItemLibrary, bytes))
        return false;
    for (const DwordValue& value : kTodayItemValues)
        if (!write_dword(value.name, value.data)) return false;
    // An order already in the registry is written back unchanged, so creating the item again keeps
    // its place; 10000 serves only when there is none.
    DWORD order = 0;
    RegGetValue(HKEY_LOCAL_MACHINE, kTodayItemKey, kOrder, &kDefaultOrder, &order, sizeof order);
    return write_dword(kOrder, order);
}

} // namespace

CEAPI BOOL LXCreateTodayItem() {
    if (!PWIsPocketPC()) return FALSE;
    if (write_today_item()) return TRUE;
    // Half an item is no item.
    LXDeleteTodayItem();
    return FALSE;
}

CEAPI BOOL LXDeleteTodayItem() {
    // Deleting an item that does not exist gives FALSE.
    return RegDeleteKeyW(HKEY_LOCAL_MACHINE, kTodayItemKey) == ERROR_SUCCESS;
}

CEAPI BOOL LXShowTodayItem(BOOL show) {
    if (show) {
        if (LXCreateTodayItem()) write_dword(kEnabled, 1);
    } else {
        // Enabled is cleared only where it exists, since a plain write would leave a key holding
        // nothing else where no item was created.
        DWORD enabled = 0;
        if (RegGetValue(HKEY_LOCAL_MACHINE, kTodayItemKey, kEnabled, nullptr, &enabled, sizeof enabled))
            write_dword(kEnabled, 0);
    }
    if (HWND today = FindWindowW(kTodayClass, nullptr))
        SendMessageW(today, WM_SETTINGCHANGE, kReloadTodayItems, 0);
    return FALSE;
}

CEAPI BOOL LXShowStatusBarIcon(BOOL show) {
    if (show) {
        // A second copy is the program's own business.
        PROCESS_INFORMATION started{};
        if (CreateProcessW(kStatusBarProgram, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                           &started)) {
            // Closing the handles does not end the program; it only gives up this process's hold
            // on it.
            CloseHandle(started.hThread);
            CloseHandle(started.hProcess);
        }
    } else if (HWND program = FindWindowW(kStatusBarClass, nullptr)) {
        SendMessageW(program, WM_CLOSE, 0, 0);
    }
    return TRUE;
}
