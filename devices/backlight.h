// The platform's backlight settings, as the settings applet reads and changes them: nine DWORD
// values under HKCU "ControlPanel\BackLight", in this order.
#pragma once

#include <ce/types.h>

struct LXBacklightProperties {
    DWORD BatteryTimeout; // seconds without a touch; 0 = never off
    DWORD BatteryTimeoutUnchecked;
    DWORD BacklightOnTap;
    DWORD BacklightLuminanceLevel;
    DWORD ACTimeout;
    DWORD ACTimeoutUnchecked;
    DWORD ACBacklightOnTap;
    DWORD ACBacklightLuminanceLevel;
    DWORD AutoDim;
};
static_assert(sizeof(LXBacklightProperties) == 36);

// A value missing from the registry leaves its field as the caller filled it. Always 1.
CEAPI BOOL LXGetBacklightProperties(LXBacklightProperties* properties);
// Writes all nine, then sets "BackLightChangeEvent" once so that the backlight service rereads
// them. Always 1.
CEAPI BOOL LXSetBacklightProperties(const LXBacklightProperties* properties);
// A missing level reads as 0.
CEAPI BOOL LXGetBacklightLuminanceLevels(DWORD* battery, DWORD* ac);
// Replaces the two levels; the other values are written back as they were, a missing one stays
// missing.
CEAPI BOOL LXSetBacklightLuminanceLevels(DWORD battery, DWORD ac);
