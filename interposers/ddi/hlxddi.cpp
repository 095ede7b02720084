// HLXDDI.dll: the display driver GWES loads in place of the device's own. It holds one driver
// object of HLXVideo and hands every display-driver call to it.
#include "interposers/ddi/forwarders.h"

#include "config/activation.h"
#include "config/driver_entries.h"
#include "config/store.h"

#include <ce/kernel.h>

namespace {

// Loaded while the window manager runs, the module is the external display's driver (a device
// context on "HLXDDIX.dll"), and the configuration names that device; at boot it is the panel's,
// and the touch driver is switched to the touch interposer for this start.
bool device_type_to_create(DWORD& type) {
    if (IsAPIReady(SH_WMGR)) {
        LXConfiguration current{};
        if (!LXReadConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT_TOO), &current)) return false;
        type = current.ExtDisplayDevice;
        return true;
    }
    const LXDriverEntry& touch = LX_DRIVER_TOUCH;
    LXActivateDriver(HKEY_LOCAL_MACHINE, touch.Key, touch.Value, touch.OldValue, touch.DeviceDefault,
                     touch.Interposer, TRUE);
    type = LX_DISPLAY_INTERNAL;
    return true;
}

// Without a driver object the device's own drivers go back for the next start.
BOOL attach() {
    DWORD type = 0;
    if (device_type_to_create(type)) hlxddi::driver = LXGetVideoDriver(type);
    if (!hlxddi::driver) {
        LXDeactivateDrivers(TRUE);
        return FALSE;
    }
    return TRUE;
}

} // namespace

CEAPI BOOL DllMain(HANDLE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) return attach();
    if (reason == DLL_PROCESS_DETACH) {
        LXReleaseVideoDriver(hlxddi::driver);
        hlxddi::driver = nullptr;
    }
    return TRUE;
}

CEAPI BOOL DisplayInit(LPCWSTR instance, DWORD monitors) {
    if (!LXIsDeviceReady(hlxddi::driver)) return FALSE;
    return LXDisplayInit(hlxddi::driver, instance, monitors);
}

CEAPI BOOL DrvEnableDriver(ULONG engine_version, ULONG table_size, DRVENABLEDATA* table,
                           PENGCALLBACKS callbacks) {
    if (!LXIsDeviceReady(hlxddi::driver)) return FALSE;
    if (!LXDrvEnableDriver(hlxddi::driver, engine_version, table_size, table, callbacks)) return FALSE;
    hlxddi::write_forwarders(table, table_size);
    return TRUE;
}

CEAPI ULONG HALInit(PVOID hal_info, BOOL reset, DWORD mode_index) {
    return LXHALInit(hlxddi::driver, hal_info, reset, mode_index);
}
