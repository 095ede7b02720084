/*
 * Turns a constant table of type ids and factory functions into device objects. A lookup by id
 * makes a single object, while the enumeration makes one for each entry and keeps those whose
 * constructor set Present. The sample visitor is built on that enumeration and destroys what it
 * received. Objects are handed out with ownership, so a caller of the enumeration deletes each
 * object and then frees the array with LocalFree.
 */
#include "devices/catalogue.h"

#include "devices/adapters.h"
#include "devices/internal_display/internal_display.h"
#include "util/module_instance.h"

#include <ce/heap.h>
#include <ce/kernel.h>

namespace {

using Factory = CLXVideoDriver* (*)(HINSTANCE instance);

// A failed allocation makes no object (the driver class's operator new gives null).
template <class Device> CLXVideoDriver* make(HINSTANCE instance) {
    return new Device(instance);
}

struct CatalogueEntry {
    LXDeviceType type;
    Factory create;
};
// Catalogue order, which is also the order devices are listed in.
constexpr CatalogueEntry kCatalogue[] = {
    {LX_DEVICE_INTERNAL, make<CLXInternalDisplay>},
    {LX_DEVICE_TOSHIBA_E740, make<CLXToshibaE740>},
    {LX_DEVICE_TOSHIBA_E800, make<CLXToshibaE800>},
    {LX_DEVICE_VOYAGER, make<CLXVoyagerVGA>},
    {LX_DEVICE_PRESENTERTOGO_CF, make<CLXPresenterToGoCF>},
    {LX_DEVICE_PRESENTERTOGO_SD, make<CLXPresenterToGoSD>},
    {LX_DEVICE_FLYPRESENTER, make<CLXFlyPresenter>},
    {LX_DEVICE_ICUITI_M920, make<CLXIcuitiM920>},
    {LX_DEVICE_AXIM_X50V, make<CLXAximX50v>},
    {LX_DEVICE_AXIM_X51V, make<CLXAximX51v>},
};

// Destroys the objects only; the array that holds them is freed separately by the caller.
void destroy_all(CLXVideoDriver** devices, DWORD count) {
    for (DWORD i = 0; i < count; ++i)
        delete devices[i];
}

} // namespace

CLXVideoDriver* CreateDisplayDevice(LXDeviceType type) {
    // The id is compared with the table alone, so 7000, which has a constant but no entry, ends in
    // the error below.
    for (const auto& entry : kCatalogue)
        if (entry.type == type) return entry.create(LXModuleInstance());
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

DWORD EnumerateDisplayDevices(CLXVideoDriver*** devices) {
    if (!devices) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    CLXVideoDriver** kept = nullptr;
    DWORD count = 0;
    for (const auto& entry : kCatalogue) {
        CLXVideoDriver* device = entry.create(LXModuleInstance());
        // An object that could not be allocated is passed over like an absent device, and the
        // enumeration goes on with the next entry.
        if (!device) continue;
        if (!device->Present) {
            delete device;
            continue;
        }
        // One pointer more at a time, the new slot zero-filled.
        UINT bytes = (count + 1) * sizeof(CLXVideoDriver*);
        // LMEM_MOVEABLE lets the block move when it cannot grow in place. The result goes into a
        // separate variable because a failed LocalReAlloc leaves the old block valid, and the
        // clean-up below still needs it.
        HLOCAL grown =
            kept ? LocalReAlloc(kept, bytes, LMEM_MOVEABLE | LMEM_ZEROINIT) : LocalAlloc(LPTR, bytes);
        // The newest device is not in the array yet, so it is deleted on its own before the ones
        // already kept.
        if (!grown) {
            delete device;
            destroy_all(kept, count);
            if (kept) LocalFree(kept);
            return 0;
        }
        kept = static_cast<CLXVideoDriver**>(grown);
        kept[count++] = device;
    }
    // With no device present nothing was allocated, and the caller's pointer stays as it was.
    if (count > 0) *devices = kept;
    return count;
}

void LXVisitSampleConfigurations(LXSampleVisitor each, void* context) {
    CLXVideoDriver** devices = nullptr;
    DWORD count = EnumerateDisplayDevices(&devices);
    for (DWORD i = 0; i < count; ++i) {
        LPCWSTR* names = nullptr;
        LXConfiguration* records = nullptr;
        DWORD samples = devices[i]->GetSampleConfigurations(&names, &records);
        // Both arrays are tested as well as the count, so a device that supplies no names or no
        // records is skipped.
        for (DWORD k = 0; k < samples && names && records; ++k)
            each(names[k], records[k], context);
        // The device is destroyed only after its samples have been visited; the array of pointers
        // goes last, after the loop.
        delete devices[i];
    }
    if (devices) LocalFree(devices);
}
