// Device type ids and the records the catalogue hands to clients. The ids are stored in
// configurations, so their values are fixed.
#pragma once

#include <config/configuration.h>

#include <ce/types.h>
#include <stddef.h>

using LXDeviceType = DWORD;

inline constexpr ULONG LX_DEVICE_NAME_CHARS = 64;

inline constexpr LXDeviceType LX_DEVICE_INTERNAL = LX_DISPLAY_INTERNAL; // the panel
inline constexpr LXDeviceType LX_DEVICE_TOSHIBA_E740 = 1000;
inline constexpr LXDeviceType LX_DEVICE_TOSHIBA_E800 = 1100;
inline constexpr LXDeviceType LX_DEVICE_VOYAGER = 2000;
inline constexpr LXDeviceType LX_DEVICE_PRESENTERTOGO_CF = 3000;
inline constexpr LXDeviceType LX_DEVICE_PRESENTERTOGO_SD = 3050;
inline constexpr LXDeviceType LX_DEVICE_FLYPRESENTER = 4000;
inline constexpr LXDeviceType LX_DEVICE_ICUITI_M920 = 5000;
inline constexpr LXDeviceType LX_DEVICE_AXIM_X50V = 6000;
inline constexpr LXDeviceType LX_DEVICE_AXIM_X51V = 6050;
// Only the base of the two Axim classes: never created by the factory, never listed.
inline constexpr LXDeviceType LX_DEVICE_INTEL_2700G = 7000;

// One present device, as LXGetInstalledDisplayDevices lists it.
struct LXDeviceInfo {
    WCHAR DeviceName[LX_DEVICE_NAME_CHARS]; // NUL-terminated
    DWORD DeviceType;
};
static_assert(sizeof(LXDeviceInfo) == 132);
static_assert(offsetof(LXDeviceInfo, DeviceType) == 128);

// One kind of output an adapter offers.
struct LXOutputTypeInfo {
    WCHAR Name[LX_DEVICE_NAME_CHARS]; // "VGA", "Composite" or "S-Video"
    DWORD OutputType;                 // LX_OUTPUT_VGA, LX_OUTPUT_COMPOSITE or LX_OUTPUT_SVIDEO
};
static_assert(sizeof(LXOutputTypeInfo) == 132);
static_assert(offsetof(LXOutputTypeInfo, OutputType) == 128);

// A pair of logical pixel densities a device offers.
struct LXLogicalPixels {
    DWORD X; // dots per inch
    DWORD Y;
};
static_assert(sizeof(LXLogicalPixels) == 8);
