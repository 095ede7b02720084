// HLXSettings.exe: opens the settings applet.
#include "config/client.h"

CEAPI int WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    return LXOpenSettingsDialog();
}
