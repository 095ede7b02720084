/*
 * Stores the samples the devices list as named configurations, and on a one-time registry request
 * does so together with the sample schemes, overwriting what is there.
 */
#include "config/samples.h"

#include "config/registry_places.h"
#include "config/schemes.h"
#include "config/store.h"
#include "devices/catalogue.h"
#include "util/registry_helpers.h"

#include <ce/kernel.h>

namespace {

// Stored as the device lists them; reading one by name validates it.
void store_sample(LPCWSTR name, const LXConfiguration& record, void* overwrite) {
    // A stored record that fails validation counts as missing, so it is replaced even without
    // overwrite.
    if (!*static_cast<const BOOL*>(overwrite) && LXConfigurationExist(LX_DISPLAY_INTERNAL, name)) return;
    LXSaveConfiguration(LX_DISPLAY_INTERNAL, name, &record);
}

} // namespace

CEAPI BOOL LXCreateSampleConfigurations(BOOL overwrite) {
    LXVisitSampleConfigurations(store_sample, &overwrite);
    return TRUE;
}

void LXCreateSamplesAfterInstallation() {
    BYTE flag[4] = {};
    if (!RegGetValue(HKEY_CURRENT_USER, LX_KEY_DISPLAY, LX_VALUE_CREATE_SAMPLES, nullptr, flag, sizeof flag))
        return;
    LXCreateSampleConfigurations(TRUE);
    LXCreateSampleSchemes(TRUE);
    // Removed last, so a run cut short is repeated at the next call.
    RegDeleteVal(HKEY_CURRENT_USER, LX_KEY_DISPLAY, LX_VALUE_CREATE_SAMPLES);
}
