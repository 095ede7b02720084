#include "config/store.h"

#include "config/registry_places.h"
#include "config/validation.h"
#include "util/registry_helpers.h"

#include <ce/kernel.h>

namespace {

constexpr DWORD kRecordBytes = sizeof(LXConfiguration);

// The HKLM value that a special name stores in, or null for names that are built rather than
// stored (disable and default).
LPCWSTR running_value(LPCWSTR name) {
    // A special name is a number carried in the pointer itself, so it is compared as an integer
    // and not read as a string.
    switch (reinterpret_cast<UINT_PTR>(name)) {
    case LX_NAME_CURRENT:
    case LX_NAME_CURRENT_TOO:
        return LX_VALUE_CURRENT_CONFIGURATION;
    case LX_NAME_PREVIOUS:
        return LX_VALUE_PREVIOUS_CONFIGURATION;
    default:
        return nullptr;
    }
}

} // namespace

CEAPI BOOL LXReadConfiguration(DWORD display, LPCWSTR name, LXConfiguration* record) {
    if (!record) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (LPCWSTR value = running_value(name)) {
        // The running records are read as stored: a short one fills only the first bytes, and
        // none is validated.
        return RegGetValue(HKEY_LOCAL_MACHINE, LX_KEY_DRIVER, value, nullptr, record, kRecordBytes);
    }
    switch (reinterpret_cast<UINT_PTR>(name)) {
    case LX_NAME_DISABLE:
        return LXGetDisableConfiguration(LX_DISPLAY_GWES, record);
    case LX_NAME_DEFAULT:
        return LXGetDefaultConfiguration(LX_DISPLAY_GWES, record);
    default:
        break;
    }
    if (!RegGetValue(HKEY_CURRENT_USER, LX_KEY_CONFIGURATIONS, name, nullptr, record, kRecordBytes))
        return FALSE;
    // A failed validation fails the whole read, so LXConfigurationExist also answers FALSE for a
    // stored record that does not validate.
    return LXValidateConfiguration(display, record);
}

CEAPI BOOL LXSaveConfiguration(DWORD, LPCWSTR name, const LXConfiguration* record) {
    if (!record) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!LXIsSpecialName(name)) {
        return RegSetValue(HKEY_CURRENT_USER, LX_KEY_CONFIGURATIONS, name, REG_BINARY, record, kRecordBytes);
    }
    LPCWSTR value = running_value(name);
    if (!value) {
        // The disable and default configurations are built, never stored.
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!RegSetValue(HKEY_LOCAL_MACHINE, LX_KEY_DRIVER, value, REG_BINARY, record, kRecordBytes))
        return FALSE;
    // Both current names lead to this value, while saving the previous record leaves the
    // orientation copy alone.
    if (value == LX_VALUE_CURRENT_CONFIGURATION) {
        // Nothing reads this copy, so its write may fail without failing the save.
        RegSetValue(HKEY_LOCAL_MACHINE, LX_KEY_PRODUCT, LX_VALUE_ORIENTATION, REG_DWORD, &record->Orientation,
                    sizeof record->Orientation);
    }
    return TRUE;
}

CEAPI BOOL LXSaveBasicConfiguration(DWORD, LPCWSTR name, DWORD width, DWORD height, DWORD orientation,
                                    DWORD options) {
    LXConfiguration record{};
    record.Width = width;
    record.Height = height;
    record.Orientation = orientation;
    record.Options = options;
    return LXSaveConfiguration(LX_DISPLAY_GWES, name, &record);
}

CEAPI BOOL LXDeleteConfiguration(DWORD, LPCWSTR name) {
    // Name 0 stands for the running configuration when saving, but is refused here.
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return RegDeleteVal(HKEY_CURRENT_USER, LX_KEY_CONFIGURATIONS, name);
}

CEAPI BOOL LXConfigurationExist(DWORD display, LPCWSTR name) {
    LXConfiguration scratch{};
    return LXReadConfiguration(display, name, &scratch);
}
