// The settings applet and the help, started as their own programs.
#include "config/client.h"
#include "util/file_process_helpers.h"

#include <ce/window.h>

namespace {

constexpr LPCWSTR kSettingsApplet = u"HLXControlPanel.cpl";
constexpr LPCWSTR kSettingsWindowClass = u"LX_Manager";
constexpr LPCWSTR kHelpFile = u"HLXHelp.htm";

} // namespace

CEAPI BOOL LXOpenSettingsDialog() {
    return StartControlPanel(kSettingsApplet);
}

CEAPI BOOL LXCloseSettingsDialog() {
    // Found by class alone, whatever its title. SendMessageW returns only after the window has
    // handled WM_CLOSE, and having no window to close also counts as success.
    if (HWND applet = FindWindowW(kSettingsWindowClass, nullptr)) SendMessageW(applet, WM_CLOSE, 0, 0);
    return TRUE;
}

CEAPI BOOL LXShowHelpTopic(LPCWSTR topic) {
    return StartHelp(kHelpFile, topic);
}
