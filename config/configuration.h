// The 144-byte configuration record, the special configuration names and the display selector.
// The record is stored in the registry and sent through the driver's escapes, so its layout is a
// file format.
#pragma once

#include "config/video_mode.h"
#include <ce/types.h>

#include <stddef.h>

// Display selector: a display device type id. 1 is the handheld's panel, 3 the display GWES
// draws on.
inline constexpr DWORD LX_DISPLAY_INTERNAL = 1;
inline constexpr DWORD LX_DISPLAY_GWES = 3;

// Option bits of LXConfiguration::Options; other bits are kept and compared but do nothing.
inline constexpr DWORD LX_OPTION_ARROWKEYSPAN = 0x8;
inline constexpr DWORD LX_OPTION_HIDECONTROL = 0x10;
inline constexpr DWORD LX_OPTION_NOSTYLUSPAN = 0x20;
inline constexpr DWORD LX_OPTION_PRESERVEONSOFTRESET = 0x40;
inline constexpr DWORD LX_OPTION_SHOWCURSOR = 0x80;
inline constexpr DWORD LX_OPTION_TOUCHPAD = 0x400;
inline constexpr DWORD LX_OPTION_KEEPRESOLUTIONONROTATE = 0x800;
inline constexpr DWORD LX_OPTION_NOREFRESH = 0x40000000;
inline constexpr DWORD LX_OPTION_DISABLED = 0x80000000;

// Zoom codes besides percentages.
inline constexpr LONG LX_ZOOM_STRETCH = 1;
inline constexpr LONG LX_ZOOM_FIT_WIDTH = 2;
inline constexpr LONG LX_ZOOM_FIT_HEIGHT = 3;

// The external-output block: what the configuration does on an external display adapter.
struct LXExternalOutput {
    DWORD Orientation; // invalid values become 0
    LONG ZoomX;        // codes as LXConfiguration::ZoomX
    LONG ZoomY;
    DWORD Darken;
    DWORD Bpp;           // 0 becomes ExtPhysicalMode.Bpp
    DWORD DisplayDevice; // device type id of the adapter; 0 = none
    LXVideoMode PhysicalMode;
};
static_assert(sizeof(LXExternalOutput) == 52);

struct LXConfiguration {
    DWORD Size; // 144
    DWORD Width;
    DWORD Height;
    DWORD Orientation; // degrees: 0, 90, 180, 270
    LONG ZoomX;        // percentage, or LX_ZOOM_* code
    LONG ZoomY;
    DWORD LogicalPixelsX;
    DWORD LogicalPixelsY;
    DWORD Options; // LX_OPTION_*
    DWORD Darken;  // percent, 0 to 100
    DWORD Bpp;
    DWORD TodayScreenZoom;
    DWORD ScrollBarZoom;
    DWORD TouchPadSpeed;
    DWORD DisplayDevice; // device type id of the main output
    LXVideoMode PhysicalMode;
    // External output, in the record's own field order.
    DWORD ExtOrientation;
    LONG ExtZoomX;
    LONG ExtZoomY;
    DWORD ExtDarken;
    DWORD ExtBpp;
    DWORD ExtDisplayDevice;
    LXVideoMode ExtPhysicalMode;
    DWORD TouchPadOrientation; // 0, 90, 180, 270 while the panel serves as a touch pad
};
static_assert(sizeof(LXConfiguration) == 144);
static_assert(offsetof(LXConfiguration, ZoomX) == 16);
static_assert(offsetof(LXConfiguration, Options) == 32);
static_assert(offsetof(LXConfiguration, DisplayDevice) == 56);
static_assert(offsetof(LXConfiguration, PhysicalMode) == 60);
static_assert(offsetof(LXConfiguration, ExtOrientation) == 88);
static_assert(offsetof(LXConfiguration, ExtBpp) == 104);
static_assert(offsetof(LXConfiguration, ExtDisplayDevice) == 108);
static_assert(offsetof(LXConfiguration, ExtPhysicalMode) == 112);
static_assert(offsetof(LXConfiguration, TouchPadOrientation) == 140);

// The external-output block as one piece; it lies at offset 88 with the layout of LXExternalOutput.
inline constexpr size_t LX_EXTERNAL_OUTPUT_OFFSET = offsetof(LXConfiguration, ExtOrientation);
static_assert(offsetof(LXConfiguration, TouchPadOrientation) - LX_EXTERNAL_OUTPUT_OFFSET ==
              sizeof(LXExternalOutput));
static_assert(offsetof(LXConfiguration, ExtZoomX) - LX_EXTERNAL_OUTPUT_OFFSET ==
              offsetof(LXExternalOutput, ZoomX));
static_assert(offsetof(LXConfiguration, ExtDisplayDevice) - LX_EXTERNAL_OUTPUT_OFFSET ==
              offsetof(LXExternalOutput, DisplayDevice));
static_assert(offsetof(LXConfiguration, ExtPhysicalMode) - LX_EXTERNAL_OUTPUT_OFFSET ==
              offsetof(LXExternalOutput, PhysicalMode));

// Special configuration names: these pointer values stand for names wherever a configuration
// name is taken; any other value points to a name string.
inline constexpr UINT_PTR LX_NAME_CURRENT = 0;
inline constexpr UINT_PTR LX_NAME_DISABLE = 1;
inline constexpr UINT_PTR LX_NAME_CURRENT_TOO = 2;
inline constexpr UINT_PTR LX_NAME_DEFAULT = 3;
inline constexpr UINT_PTR LX_NAME_PREVIOUS = 4;
inline constexpr UINT_PTR LX_NAME_LAST_SPECIAL = LX_NAME_PREVIOUS;

inline LPCWSTR LXSpecialName(UINT_PTR value) {
    return reinterpret_cast<LPCWSTR>(value);
}
inline bool LXIsSpecialName(LPCWSTR name) {
    return reinterpret_cast<UINT_PTR>(name) <= LX_NAME_LAST_SPECIAL;
}

// Direct mode: the virtual screen is the panel's own mode at 1:1, so GWES draws on the device's
// surface itself and the virtual frame buffer stays undrawn.
inline bool LXIsDirectMode(const LXConfiguration& config) {
    const LXVideoMode& panel = config.PhysicalMode;
    return config.Width == panel.Width && config.Height == panel.Height &&
           config.Orientation == panel.Orientation && config.ZoomX == 100 && config.ZoomY == 100;
}
