// LXSafeResetDevice, apart from the rest of activation.cpp, which the setup library carries too:
// this one needs the store.
#include "config/activation.h"
#include "config/reset.h"
#include "config/store.h"

CEAPI int LXSafeResetDevice() {
    // A device whose running configuration cannot be read starts with its own drivers.
    LXConfiguration current;
    if (!LXReadConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT_TOO), &current))
        LXDeactivateDrivers(FALSE);
    return LXResetDevice();
}
