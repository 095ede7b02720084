// The 28-byte physical video mode record. It travels inside configurations, so its layout is a
// file format.
#pragma once

#include <ce/types.h>

inline constexpr DWORD LX_OUTPUT_INTERNAL = 0x1;
inline constexpr DWORD LX_OUTPUT_VGA = 0x800;
inline constexpr DWORD LX_OUTPUT_COMPOSITE = 0x1000;
inline constexpr DWORD LX_OUTPUT_SVIDEO = 0x2000;

struct LXVideoMode {
    DWORD Size;       // 28
    DWORD OutputType; // LX_OUTPUT_*; 0 = not set
    DWORD Width;
    DWORD Height;
    DWORD Orientation; // degrees the device's driver turns its picture
    DWORD Bpp;
    DWORD Refresh; // Hz
};
static_assert(sizeof(LXVideoMode) == 28);
