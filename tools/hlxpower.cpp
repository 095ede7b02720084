// HLXPower.exe: switches the screen off, or on again.
#include "devices/display_power.h"

CEAPI int WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    return LXToggleDisplayPower(1);
}
