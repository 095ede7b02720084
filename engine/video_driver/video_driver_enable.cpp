// The start of the enable chain: the device driver is loaded and its DrvEnableDriver fills the
// object's own table, never GWES's.
#include "engine/video_driver.h"

#include "engine/engine_callbacks.h"

namespace {

struct EngineOffer {
    ULONG version;
    ULONG table_size;
};
// What the device driver is offered after it refused GWES's own version and size.
constexpr EngineOffer kFallbackOffers[] = {
    {DDI_ENGINE_VERSION_4, DRVENABLEDATA_SIZE_4},
    {DDI_ENGINE_VERSION_2, DRVENABLEDATA_SIZE_2},
};

template <class Function> Function* device_export(HMODULE module, LPCWSTR name) {
    return module ? reinterpret_cast<Function*>(GetProcAddressW(module, name)) : nullptr;
}

} // namespace

// GWES goes no further than a failed DisplayInit, and the one-start rule runs only once the
// driver is enabled: without the failure handling every later start would have no display.
// LoadDeviceDriver handles its own failure.
BOOL CLXVideoDriver::DisplayInit(LPCWSTR instance, DWORD monitors) {
    if (!ReadConfiguration()) return FailEnable();
    if (!LoadDeviceDriver()) return FALSE;
    if (!DeviceDisplayInit(instance, monitors)) return FailEnable();
    return TRUE;
}

BOOL CLXVideoDriver::DrvEnableDriver(ULONG engine_version, ULONG table_size, DRVENABLEDATA*,
                                     PENGCALLBACKS callbacks) {
    if (!ReadConfiguration()) return FailEnable();
    if (!LoadDeviceDriver()) return FALSE;
    LXTakeEngineCallbacks(callbacks);
    return DeviceEnableDriver(engine_version, table_size, &DeviceTable.Table, callbacks);
}

BOOL CLXVideoDriver::DeviceDisplayInit(LPCWSTR instance, DWORD monitors) {
    auto* display_init = device_export<BOOL(LPCWSTR, DWORD)>(DeviceModule, u"DisplayInit");
    // A driver without the entry needs no initialisation.
    if (!display_init) return TRUE;
    return display_init(instance, monitors);
}

BOOL CLXVideoDriver::DeviceEnableDriver(ULONG engine_version, ULONG table_size, DRVENABLEDATA* table,
                                        PENGCALLBACKS callbacks) {
    ULONG cleared = table_size < sizeof DeviceTable ? table_size : sizeof DeviceTable;
    for (ULONG i = 0; table && i < cleared; ++i)
        reinterpret_cast<BYTE*>(table)[i] = 0;
    auto* enable =
        device_export<BOOL(ULONG, ULONG, DRVENABLEDATA*, PENGCALLBACKS)>(DeviceModule, u"DrvEnableDriver");
    if (!enable) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    if (enable(engine_version, table_size, table, callbacks)) {
        EngineVersion = engine_version;
        return TRUE;
    }
    for (const EngineOffer& offer : kFallbackOffers) {
        if (enable(offer.version, offer.table_size, table, callbacks)) {
            EngineVersion = offer.version;
            return TRUE;
        }
    }
    return FALSE;
}

ULONG CLXVideoDriver::HALInit(PVOID hal_info, BOOL reset, DWORD mode_index) {
    auto* hal_init = device_export<ULONG(PVOID, BOOL, DWORD)>(DeviceModule, u"HALInit");
    return hal_init ? hal_init(hal_info, reset, mode_index) : 0;
}
