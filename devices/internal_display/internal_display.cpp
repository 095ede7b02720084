#include "devices/internal_display/internal_display.h"

#include "devices/input/input_callbacks.h"

#include "config/driver_entries.h"
#include "util/registry_helpers.h"

namespace {

constexpr LPCWSTR kInternalDisplayName = u"Internal Display";
constexpr DWORD kDriverFileBytes = LX_DRIVER_FILE_CHARS * sizeof(WCHAR);

// The interposer under the name GWES loads it by for an external display.
constexpr LPCWSTR kExternalInterposer = u"HLXDDIX.dll";

// The device's own display driver: the name kept aside while the interposer is registered, else
// the one GWES is told to load, else the device's default. A registry that names the interposer
// itself there (no name kept aside) gets the device's default: loading ourselves as our own device
// driver would recurse without end.
void read_driver_file_name(WCHAR (&name)[LX_DRIVER_FILE_CHARS]) {
    const LXDriverEntry& display = LX_DRIVER_DISPLAY;
    WCHAR fallback[LX_DRIVER_FILE_CHARS] = {};
    lstrcpynW(fallback, display.DeviceDefault, LX_DRIVER_FILE_CHARS);
    if (!RegGetValue(HKEY_LOCAL_MACHINE, display.Key, display.OldValue, nullptr, name, kDriverFileBytes))
        RegGetValue(HKEY_LOCAL_MACHINE, display.Key, display.Value, fallback, name, kDriverFileBytes);
    name[LX_DRIVER_FILE_CHARS - 1] = 0;
    if (lstrcmpiW(name, display.Interposer) == 0 || lstrcmpiW(name, kExternalInterposer) == 0)
        lstrcpynW(name, fallback, LX_DRIVER_FILE_CHARS);
}

} // namespace

CLXInternalDisplay::CLXInternalDisplay(HINSTANCE instance) : CLXVideoDriver(instance) {
    DeviceType = LX_DEVICE_INTERNAL;
    lstrcpynW(DeviceName, kInternalDisplayName, LX_DEVICE_NAME_CHARS);
    read_driver_file_name(DriverFileName);
    Present = TRUE;
    MirrorLock.Init();
}

CLXInternalDisplay::~CLXInternalDisplay() {
    // The input thread serves this object; it goes with it, and so does the click thread.
    LXStopInputThread(*this);
    LXStopClickThread(*this);
    // So does the retry thread of the external display; its context is GWES's to close by now.
    {
        LXLockGuard guard(MirrorLock);
        RetryRun = FALSE;
        if (RetryWake) SetEvent(RetryWake);
    }
    if (RetryThread) {
        WaitForSingleObject(RetryThread, INFINITE);
        CloseHandle(RetryThread);
    }
    if (RetryWake) CloseHandle(RetryWake);
    MirrorLock.Delete();
    if (Registered == this) Registered = nullptr;
}

BOOL CLXInternalDisplay::DrvEnableDriver(ULONG engine_version, ULONG table_size, DRVENABLEDATA* table,
                                         PENGCALLBACKS callbacks) {
    if (!CLXVideoDriver::DrvEnableDriver(engine_version, table_size, table, callbacks)) return FALSE;
    DriverEnabled();
    return TRUE;
}
