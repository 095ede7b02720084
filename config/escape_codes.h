// The private escapes between the clients of this system and its running driver: ExtEscape codes
// 425000 to 426001 on a display device context. Sizes are bytes; every payload field is 32 bits.
#pragma once

#include <ce/types.h>

inline constexpr ULONG LX_ESC_FIRST = 425000;
inline constexpr ULONG LX_ESC_LAST = 426001;

inline constexpr ULONG LX_ESC_VERSION_QUERY = 207; // answers 3
inline constexpr ULONG LX_ESC_PRESENT = 425000;    // answers 3
inline constexpr ULONG LX_ESC_APPLY_CONFIGURATION = 425001;
inline constexpr ULONG LX_ESC_RELOAD_ON_ROTATE = 425003; // in: flag
inline constexpr ULONG LX_ESC_STORE_VALUE = 425004;      // in: value
inline constexpr ULONG LX_ESC_POWER_INTERFACE = 425005;  // 2: power-manager codes, 1: video power
inline constexpr ULONG LX_ESC_FREEZE_UPDATES = 425010;
inline constexpr ULONG LX_ESC_THAW_UPDATES = 425011;
inline constexpr ULONG LX_ESC_MIRROR_FREEZE = 425012;         // internal display
inline constexpr ULONG LX_ESC_MIRROR_REFRESH = 425013;        // internal display
inline constexpr ULONG LX_ESC_FREEZE_MODE = 425020;           // in: flag
inline constexpr ULONG LX_ESC_PHYSICAL_MODE = 425031;         // out: LXVideoMode
inline constexpr ULONG LX_ESC_DEVICE_ROTATION = 425032;       // out: the device's rotation word
inline constexpr ULONG LX_ESC_VIEW_RECT = 425038;             // out: RECT
inline constexpr ULONG LX_ESC_SCROLL_VIEW_TO = 425039;        // in: POINT
inline constexpr ULONG LX_ESC_SCROLL_VIEW = 425040;           // in: distance
inline constexpr ULONG LX_ESC_CONTROL_RECT = 425050;          // out: RECT
inline constexpr ULONG LX_ESC_MOVE_CONTROL = 425051;          // in: POINT
inline constexpr ULONG LX_ESC_ZOOM_AT_NEXT_TOUCH = 425080;    // in: zoom x, zoom y; internal display
inline constexpr ULONG LX_ESC_CONFIGURATION = 425130;         // out: LXConfiguration
inline constexpr ULONG LX_ESC_FRAME_BUFFER_NAME = 425200;     // out: the mapping's name
inline constexpr ULONG LX_ESC_FRAME_BUFFER_GEOMETRY = 425201; // out: LXFrameBufferGeometry
inline constexpr ULONG LX_ESC_DRIVER_OBJECT = 425202;         // out: the driver object's address
inline constexpr ULONG LX_ESC_DIRECT_ACCESS = 425220;         // in: flag
inline constexpr ULONG LX_ESC_DISABLE_KEYS = 425221;          // in: flag
inline constexpr ULONG LX_ESC_REFRESH = 425222;               // in: optional RECT
// Announced by the support query, answered by none of this system's handlers.
inline constexpr ULONG LX_ESC_ANNOUNCED_FIRST = 425230;
inline constexpr ULONG LX_ESC_ANNOUNCED_SECOND = 425231;
inline constexpr ULONG LX_ESC_CURSOR = 425250;          // out: the pointer overlay's image
inline constexpr ULONG LX_ESC_SET_CURSOR = 425251;      // the cursor id in the input pointer
inline constexpr ULONG LX_ESC_CURSOR_POSITION = 425252; // out: POINT
inline constexpr ULONG LX_ESC_MOVE_CURSOR = 425253;     // in: POINT
inline constexpr ULONG LX_ESC_SET_FLAG = 426000;
inline constexpr ULONG LX_ESC_CLEAR_FLAG = 426001;

// What 207 and 425000 answer.
inline constexpr ULONG LX_ESC_PRESENT_ANSWER = 3;
// What 425005 answers.
inline constexpr ULONG LX_POWER_INTERFACE_VIDEO = 1;
inline constexpr ULONG LX_POWER_INTERFACE_IOCTLS = 2;

// 425201's answer.
struct LXFrameBufferGeometry {
    DWORD Width;
    DWORD Height;
    DWORD BytesPerPixel; // 0 below 8 bits
    LONG Stride;
    DWORD Bpp;
    DWORD Format; // the game API's format flags
};
static_assert(sizeof(LXFrameBufferGeometry) == 24);

// 425080's input.
struct LXZoomPair {
    LONG X;
    LONG Y;
};
static_assert(sizeof(LXZoomPair) == 8);
