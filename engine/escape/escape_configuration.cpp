// Applying the stored configuration to the running screen (425001), and the re-reading of the
// configuration the rotation escape shares with it.
#include "engine/escape/escape_handlers.h"

bool LXRereadConfiguration(CLXVideoDriver& driver) {
    // A failed read may have filled part of the record; the object keeps the one it had.
    LXConfiguration config = driver.Config;
    LXGlobalOptions options = driver.GlobalOptions;
    if (driver.ReadConfiguration()) return true;
    driver.Config = config;
    driver.GlobalOptions = options;
    return false;
}

// A configuration change never changes the physical mode of a running driver. A caller told 1
// would count the change as made while the failed activation resets the device; it gets 0 and the
// activation's error.
ULONG LXEscapeApplyConfiguration(CLXVideoDriver& driver, const LXEscapeCall&) {
    {
        LXLockGuard guard(driver.TransformLock);
        LXVideoMode panel = driver.Config.PhysicalMode;
        if (!LXRereadConfiguration(driver)) return LXEscapeInvalid();
        driver.Config.PhysicalMode = panel;
    }
    driver.SwitchOverlaysOff();
    driver.Activated = FALSE;
    return driver.ActivateVirtualScreen(TRUE, driver.PrimarySurface) ? 1 : 0;
}
