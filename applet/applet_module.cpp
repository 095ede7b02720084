// HLXControlPanel.cpl: the control panel's entry point for the one settings applet.
#include "applet/frame_window.h"
#include "applet/language_module.h"

#include <ce/cpl.h>
#include <ce/icons.h>
#include <ce/kernel.h>
#include <ce/modules.h>
#include <ce/resources.h>

namespace {

constexpr UINT kIcon = 102, kName = 4100, kInformation = 4099;

HINSTANCE g_applet_instance = nullptr;

// Fills in the name, description and icon the control panel shows. If the string library does not
// load, the name and description fields are left untouched.
LONG inquire(NEWCPLINFO* info) {
    if (!info) return 0;
    info->dwSize = sizeof *info;
    info->dwFlags = 0;
    info->dwHelpContext = 0;
    info->lData = 0;
    info->hIcon = LoadIconW(g_applet_instance, MAKEINTRESOURCEW(kIcon));
    // The library is needed only while LoadStringW copies the texts into the caller's buffers, so
    // it is held just for this block.
    if (applet::LanguageModule strings(applet::kStringLibrary); strings) {
        LoadStringW(strings.get(), kName, info->szName, CPL_NAME_CHARS);
        LoadStringW(strings.get(), kInformation, info->szInfo, CPL_INFO_CHARS);
        info->szHelpFile[0] = 0;
    }
    return 0;
}

} // namespace

CEAPI BOOL DllMain(HANDLE module, DWORD reason, LPVOID) {
    // Kept from the attach call because the icon and the settings window are both made with this
    // instance.
    if (reason == DLL_PROCESS_ATTACH) g_applet_instance = static_cast<HINSTANCE>(module);
    return TRUE;
}

CEAPI LONG CPlApplet(HWND panel, UINT message, LPARAM, LPARAM second) {
    switch (message) {
    case CPL_INIT:
        return 1;
    // With a count of one, the applet number in the third parameter needs no checking in the
    // messages below.
    case CPL_GETCOUNT:
        return 1;
    case CPL_NEWINQUIRE:
        return inquire(reinterpret_cast<NEWCPLINFO*>(second));
    case CPL_DBLCLK:
        applet::run_settings_window(g_applet_instance, panel);
        return 0;
    default:
        return 0;
    }
}
