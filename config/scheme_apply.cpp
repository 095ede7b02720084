/*
 * Applies a configuration and a scheme as one change. One round of warnings covers both and
 * settles whether a reset is needed; the setters then run with resets forbidden, and the single
 * reset comes at the end. A step that fails stops the rest, but what was already applied stays.
 */
#include "config/scheme_apply.h"

#include "config/activation.h"
#include "config/apply.h"
#include "config/reset.h"
#include "config/store.h"
#include "config/validation.h"

CEAPI BOOL LXSetConfigurationAndScheme(DWORD display, LXConfiguration* record, const LXScheme* scheme,
                                       DWORD flags, BOOL reset_allowed, BOOL* reset_required) {
    BOOL reset = FALSE;
    BOOL result = LXShowWarnings(display, record, scheme, flags, nullptr, &reset) &&
                  LXSetConfiguration(LX_DISPLAY_GWES, record, 0, FALSE, nullptr) &&
                  LXSetScheme(scheme, 0, FALSE, nullptr);
    if (reset_required) *reset_required = reset;
    if (result && reset) {
        // A scheme may need the reset when the configuration does not; the virtual screen must
        // then start again after it. Validation left the disable bit only on the disable record.
        bool disabled = !record || (record->Options & LX_OPTION_DISABLED);
        if (!disabled) LXActivateDrivers(FALSE);
        if (reset_allowed) LXSafeResetDevice();
    }
    return result;
}

CEAPI BOOL LXRestoreFactorySettings(DWORD flags, BOOL reset_allowed, BOOL* reset_required) {
    LXConfiguration record{};
    LXScheme scheme{};
    BOOL reset = FALSE;
    // The configuration goes before the scheme: LXSetScheme, when a reset is due, looks at the
    // stored configuration and may reactivate the virtual screen's drivers unless it finds the
    // disable bit.
    BOOL result = LXGetDisableConfiguration(LX_DISPLAY_GWES, &record) && LXGetDefaultScheme(&scheme) &&
                  LXShowWarnings(LX_DISPLAY_GWES, &record, &scheme, flags, nullptr, &reset) &&
                  LXSetConfiguration(LX_DISPLAY_GWES, &record, 0, FALSE, nullptr) &&
                  LXSetScheme(&scheme, 0, FALSE, nullptr);
    if (reset_required) *reset_required = reset;
    // Nothing is activated here, since the device's own drivers are to start.
    if (result && reset_allowed && reset) LXSafeResetDevice();
    return result;
}
