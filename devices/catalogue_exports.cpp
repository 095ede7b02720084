// The client exports of the catalogue: each makes its device objects, asks them, and destroys
// them again.
#include "devices/catalogue.h"
#include "engine/video_driver.h"

#include <ce/heap.h>
#include <ce/kernel.h>
#include <ce/wstring.h>

CEAPI DWORD LXGetInstalledDisplayDevices(LXDeviceInfo** list) {
    if (!list) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    CLXVideoDriver** devices = nullptr;
    DWORD count = EnumerateDisplayDevices(&devices);
    // No array was handed over in this case, so there is nothing to free.
    if (count == 0) return 0;
    auto* records = static_cast<LXDeviceInfo*>(LocalAlloc(LPTR, count * sizeof(LXDeviceInfo)));
    for (DWORD i = 0; i < count; ++i) {
        // The test sits inside the loop so that the objects are destroyed even when the records
        // could not be allocated. An early return here would leak the devices and their array.
        if (records) {
            lstrcpynW(records[i].DeviceName, devices[i]->DeviceName, LX_DEVICE_NAME_CHARS);
            records[i].DeviceType = devices[i]->DeviceType;
        }
        delete devices[i];
    }
    LocalFree(devices);
    if (!records) return 0;
    *list = records;
    return count;
}

CEAPI DWORD LXGetAllDisplayOutputTypes(LXDeviceType type, LXOutputTypeInfo** list) {
    CLXVideoDriver* device = CreateDisplayDevice(type);
    if (!device) return 0;
    // The list is a LocalAlloc array of its own that the caller frees, so it stays valid after the
    // device is deleted. An id outside the catalogue has already returned 0 with the factory's
    // error code set.
    DWORD count = device->GetOutputTypes(list);
    delete device;
    return count;
}
