// The game API of "gx.dll": full-screen games draw straight into the display's memory. Its twelve
// functions are exported under their decorated names only, so games reach them by GetProcAddress.
#pragma once

#include <ce/escape.h>
#include <ce/types.h>

// What GXGetDisplayProperties answers: the memory a game writes, pixel (x, y) at the address
// GXBeginDraw gave plus x * cbxPitch + y * cbyPitch.
struct GXDisplayProperties {
    DWORD cxWidth;
    DWORD cyHeight;
    LONG cbxPitch; // bytes from one pixel to the next in a row (0 below 8 bits per pixel)
    LONG cbyPitch; // bytes from one row to the next
    LONG cBPP;
    DWORD ffFormat; // GX_FORMAT_* of ce/escape.h
};
static_assert(sizeof(GXDisplayProperties) == 24);

// One key a game reads: its virtual key and where it lies on the device (for drawing hints).
struct GXKeyEntry {
    SHORT vk;
    POINT position;
};
// The keys a game plays with, in the layout GXGetDefaultKeys was asked for.
struct GXKeyList {
    GXKeyEntry Up, Down, Left, Right, A, B, C, Start;
};
static_assert(sizeof(GXKeyList) == 96);

// GXOpenDisplay's flag: the game takes the whole screen.
#define GX_FULLSCREEN 0x01
// GXGetDefaultKeys's options: the keys as the device is held upright, or turned on its side.
#define GX_NORMALKEYS 0x02
#define GX_LANDSCAPEKEYS 0x03

// The game API's functions, in the order of the names below.
enum class GxFunction {
    OpenDisplay,
    CloseDisplay,
    BeginDraw,
    EndDraw,
    OpenInput,
    CloseInput,
    GetDisplayProperties,
    GetDefaultKeys,
    Suspend,
    Resume,
    SetViewport,
    IsDisplayDRAMBuffer,
};
inline constexpr int kGxFunctionCount = 12;

using PFN_GXOpenDisplay = int (*)(HWND window, DWORD flags);
using PFN_GXCloseDisplay = int (*)();
using PFN_GXBeginDraw = void* (*)();
using PFN_GXEndDraw = int (*)();
using PFN_GXOpenInput = int (*)();
using PFN_GXCloseInput = int (*)();
using PFN_GXGetDisplayProperties = GXDisplayProperties (*)();
using PFN_GXGetDefaultKeys = GXKeyList (*)(int options);
using PFN_GXSuspend = int (*)();
using PFN_GXResume = int (*)();
using PFN_GXSetViewport = int (*)(DWORD top, DWORD height, DWORD reserved1, DWORD reserved2);
using PFN_GXIsDisplayDRAMBuffer = BOOL (*)();

// The decorated name each function is exported under, by GxFunction.
inline constexpr const char* kGxFunctionNames[kGxFunctionCount] = {
    "?GXOpenDisplay@@YAHPAUHWND__@@K@Z",
    "?GXCloseDisplay@@YAHXZ",
    "?GXBeginDraw@@YAPAXXZ",
    "?GXEndDraw@@YAHXZ",
    "?GXOpenInput@@YAHXZ",
    "?GXCloseInput@@YAHXZ",
    "?GXGetDisplayProperties@@YA?AUGXDisplayProperties@@XZ",
    "?GXGetDefaultKeys@@YA?AUGXKeyList@@H@Z",
    "?GXSuspend@@YAHXZ",
    "?GXResume@@YAHXZ",
    "?GXSetViewport@@YAHKKKK@Z",
    "?GXIsDisplayDRAMBuffer@@YAHXZ",
};
inline constexpr const char* gx_function_name(GxFunction f) {
    return kGxFunctionNames[int(f)];
}

// The game API's format flags for a depth of BPP bits per pixel.
inline constexpr DWORD gx_format_of(int bpp) {
    switch (bpp) {
    case 12:
        return GX_FORMAT_DIRECT | GX_FORMAT_444;
    case 15:
        return GX_FORMAT_DIRECT | GX_FORMAT_555;
    case 16:
        return GX_FORMAT_DIRECT | GX_FORMAT_565;
    case 24:
    case 32:
        return GX_FORMAT_DIRECT | GX_FORMAT_888;
    default:
        return GX_FORMAT_PALETTE;
    }
}
