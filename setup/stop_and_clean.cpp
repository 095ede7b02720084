#include "setup/setup_messages.h"
#include "setup/setup_steps.h"

#include "config/activation.h"
#include "config/registry_places.h"
#include "config/shell_items.h"
#include "util/platform_helpers.h"
#include "util/registry_helpers.h"

#include <ce/kernel.h>
#include <ce/registry.h>
#include <ce/system.h>
#include <ce/window.h>

namespace {

// Below this version the Today screen keeps a plug-in loaded until the next reset.
constexpr double kTodayUnloadsFromVersion = 4.0;
constexpr DWORD kTodayLibraryBytes = 520;
constexpr LPCWSTR kAppletClass = u"LX_Manager";

bool today_item_exists() {
    WCHAR library[kTodayLibraryBytes / sizeof(WCHAR)] = {};
    return RegGetValue(HKEY_LOCAL_MACHINE, LX_KEY_TODAY_ITEM, u"DLL", nullptr, library, kTodayLibraryBytes);
}

// A granted reset takes this thread with it; a device that cannot reset by software comes back.
void reset_device(HWND installer) {
    RegFlushKey(HKEY_LOCAL_MACHINE);
    KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
    LXShowSetupMessage(installer, LX_SETUP_MANUAL_RESET);
}

struct KeyOf {
    HKEY root;
    LPCWSTR path;
};
// Every setting of this system, each key with its sub-keys.
constexpr KeyOf kSettingKeys[] = {
    {HKEY_CURRENT_USER, LX_KEY_DISPLAY},      // configurations, options, remembered name, "CreateSamples"
    {HKEY_CURRENT_USER, LX_KEY_SCHEME_FONTS}, // the platform's own "Schemes" list is left as it is
    {HKEY_LOCAL_MACHINE, LX_KEY_DRIVER},      // current and previous configuration
    {HKEY_LOCAL_MACHINE, LX_KEY_PRODUCT},     {HKEY_LOCAL_MACHINE, u"SOFTWARE\\Halvorin"},
};
// The default scheme is captured afresh once these are gone.
constexpr LPCWSTR kDefaultSchemeValues[] = {LX_VALUE_DEFAULT_COLORS, LX_VALUE_DEFAULT_FONTS};

} // namespace

bool LXStopProduct(HWND installer) {
    bool reset_needed = false;
    if (LXIsDriverPresent(0)) {
        LXDeactivateDrivers(FALSE);
        reset_needed = true;
    }
    if (PWGetOSVersion() < kTodayUnloadsFromVersion && today_item_exists()) {
        LXDeleteTodayItem();
        reset_needed = true;
    }
    if (HWND applet = FindWindowW(kAppletClass, nullptr)) SendMessageW(applet, WM_CLOSE, 0, 0);
    LXShowTodayItem(FALSE);
    LXShowStatusBarIcon(FALSE);
    if (!reset_needed) return true;

    if (LXShowSetupMessage(installer, LX_SETUP_RESET_WARNING) != IDCANCEL) reset_device(installer);
    return false;
}

void LXRemoveSettings() {
    LXRemoveEarlierReleases();
    LXDeleteTodayItem();
    for (const KeyOf& key : kSettingKeys)
        RegDeleteKeyW(key.root, key.path);
    for (LPCWSTR value : kDefaultSchemeValues)
        RegDeleteVal(HKEY_LOCAL_MACHINE, LX_KEY_GWE, value);
}
