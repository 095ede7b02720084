// HLXPrevious.exe: back to the configuration in force before the current one, asking only before
// a reset.
#include "config/apply.h"
#include "config/configuration.h"

CEAPI int WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    return LXSetConfigurationByName(3, LXSpecialName(LX_NAME_PREVIOUS), LX_WARN_RESET, TRUE, nullptr);
}
