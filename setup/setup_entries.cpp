// HLXSetup.dll's four entries, called by the installer around copying or removing the product's
// files. The installer loads the library once per installation or removal, so the two flags live
// as long as it is loaded.
#include "setup/setup_messages.h"
#include "setup/setup_steps.h"

#include "config/registry_places.h"
#include "config/shell_items.h"
#include "util/registry_helpers.h"

#include <ce/setup.h>

#include <type_traits>

namespace {

bool g_installation_cancelled = false;
bool g_removal_cancelled = false;

} // namespace

CEAPI int Install_Init(HWND installer, BOOL first_call, BOOL, LPCWSTR) {
    if (!LXStopProduct(installer)) {
        g_installation_cancelled = true;
        return SETUP_INSTALL_CANCEL;
    }
    // An installation starts without configurations, schemes or settings from before.
    if (first_call) LXRemoveSettings();
    return SETUP_INSTALL_CONTINUE;
}

CEAPI int Install_Exit(HWND installer, LPCWSTR, WORD, WORD, WORD, WORD, WORD) {
    if (g_installation_cancelled) return SETUP_EXIT_DONE;
    LXCreateShortcuts();
    LXCreateTodayItem();
    // The next program that loads the core library creates the samples.
    DWORD create_samples = 1;
    RegSetValue(HKEY_CURRENT_USER, LX_KEY_DISPLAY, LX_VALUE_CREATE_SAMPLES, REG_DWORD, &create_samples,
                sizeof create_samples);
    LXShowSetupMessage(installer, LX_SETUP_INSTALLED);
    return SETUP_EXIT_DONE;
}

CEAPI int Uninstall_Init(HWND installer, LPCWSTR) {
    if (!LXStopProduct(installer)) {
        g_removal_cancelled = true;
        return SETUP_UNINSTALL_CANCEL;
    }
    return SETUP_UNINSTALL_CONTINUE;
}

CEAPI int Uninstall_Exit(HWND installer) {
    if (g_removal_cancelled) return SETUP_EXIT_DONE;
    LXRemoveSettings();
    LXShowSetupMessage(installer, LX_SETUP_UNINSTALLED);
    return SETUP_EXIT_DONE;
}

// The entries as the installer calls them.
static_assert(std::is_same_v<decltype(Install_Init), SetupInstallInit>);
static_assert(std::is_same_v<decltype(Install_Exit), SetupInstallExit>);
static_assert(std::is_same_v<decltype(Uninstall_Init), SetupUninstallInit>);
static_assert(std::is_same_v<decltype(Uninstall_Exit), SetupUninstallExit>);
