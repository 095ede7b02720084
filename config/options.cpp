/*
 * Keeps the global options as one binary registry value for the current user, read and written
 * whole. Reading can also write, because a value that fails the size check is replaced by the
 * defaults. Saving stores the record first and then updates the shell items from it.
 */
#include "config/options.h"

#include "config/registry_places.h"
#include "config/shell_items.h"
#include "util/registry_helpers.h"

#include <ce/kernel.h>

namespace {

constexpr LXGlobalOptions kDefaultOptions{sizeof(LXGlobalOptions), 150, 75, 16, 3, 0, 0};

} // namespace

CEAPI BOOL LXGetDefaultGlobalOptions(LXGlobalOptions* options) {
    if (!options) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *options = kDefaultOptions;
    return TRUE;
}

CEAPI BOOL LXGetGlobalOptions(LXGlobalOptions* options) {
    if (!options) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LXGlobalOptions stored{};
    if (RegGetValue(HKEY_CURRENT_USER, LX_KEY_DISPLAY, LX_VALUE_OPTIONS, nullptr, &stored, sizeof stored) &&
        stored.Size == sizeof(LXGlobalOptions)) {
        *options = stored;
        return TRUE;
    }
    // A missing or damaged record repairs itself: the defaults replace it.
    *options = kDefaultOptions;
    // The caller has the defaults even if this write fails; FALSE then reports only the failed
    // write.
    return RegSetValue(HKEY_CURRENT_USER, LX_KEY_DISPLAY, LX_VALUE_OPTIONS, REG_BINARY, &kDefaultOptions,
                       sizeof kDefaultOptions);
}

CEAPI BOOL LXSetGlobalOptions(const LXGlobalOptions* options) {
    if (!options) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Size is stored as the caller set it, and a wrong one makes the next read discard the record.
    if (!RegSetValue(HKEY_CURRENT_USER, LX_KEY_DISPLAY, LX_VALUE_OPTIONS, REG_BINARY, options,
                     sizeof *options))
        return FALSE;
    LXShowTodayItem(options->ShowTodayItem != 0);
    LXShowStatusBarIcon(options->ShowStatusBarIcon != 0);
    return TRUE;
}
