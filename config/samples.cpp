#include "config/samples.h"

#include "config/registry_places.h"
#include "config/schemes.h"
#include "config/store.h"
#include "devices/catalogue.h"
#include "engine/video_driver.h"
#include "util/registry_helpers.h"

#include <ce/kernel.h>

namespace {

void store_samples(CLXVideoDriver& device, BOOL overwrite) {
    LPCWSTR* names = nullptr;
    LXConfiguration* records = nullptr;
    DWORD count = device.GetSampleConfigurations(&names, &records);
    for (DWORD i = 0; i < count && names && records; ++i) {
        if (!overwrite && LXConfigurationExist(LX_DISPLAY_INTERNAL, names[i])) continue;
        // Stored as the device lists them; reading one by name validates it.
        LXSaveConfiguration(LX_DISPLAY_INTERNAL, names[i], &records[i]);
    }
}

} // namespace

CEAPI BOOL LXCreateSampleConfigurations(BOOL overwrite) {
    CLXVideoDriver** devices = nullptr;
    DWORD count = EnumerateDisplayDevices(&devices);
    for (DWORD i = 0; i < count; ++i) {
        store_samples(*devices[i], overwrite);
        delete devices[i];
    }
    if (devices) LocalFree(devices);
    return TRUE;
}

void LXCreateSamplesAfterInstallation() {
    BYTE flag[4] = {};
    if (!RegGetValue(HKEY_CURRENT_USER, LX_KEY_DISPLAY, LX_VALUE_CREATE_SAMPLES, nullptr, flag, sizeof flag))
        return;
    LXCreateSampleConfigurations(TRUE);
    LXCreateSampleSchemes(TRUE);
    RegDeleteVal(HKEY_CURRENT_USER, LX_KEY_DISPLAY, LX_VALUE_CREATE_SAMPLES);
}
