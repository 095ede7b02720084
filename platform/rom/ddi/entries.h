// The driver's entries that are not drawing: PDEV and surfaces, modes, palettes and colours,
// power, contrast, the pointer and escapes.
#pragma once

#include <ce/ddi.h>

namespace ddi {

ULONG DrvGetModes(HANDLE driver, ULONG size, DEVMODEW* modes);
DHPDEV DrvEnablePDEV(DEVMODEW* mode, LPWSTR log_address, ULONG patterns, HSURF* pattern_surfaces,
                     ULONG caps_size, ULONG* gdi_info, ULONG dev_info_size, DEVINFO* dev_info, HDEV device,
                     LPWSTR device_name, HANDLE driver);
void DrvDisablePDEV(DHPDEV pdev);
HSURF DrvEnableSurface(DHPDEV pdev);
void DrvDisableSurface(DHPDEV pdev);
HBITMAP DrvCreateDeviceBitmap(DHPDEV pdev, SIZEL size, ULONG format);
void DrvDeleteDeviceBitmap(DHSURF surface);

BOOL DrvSetPalette(DHPDEV pdev, PALOBJ* palette, FLONG flags, ULONG start, ULONG colors);
ULONG DrvRealizeColor(USHORT destination_type, ULONG entries, ULONG* palette, ULONG rgb);
ULONG DrvUnrealizeColor(USHORT source_type, ULONG entries, ULONG* palette, ULONG realized);
ULONG* DrvGetMasks(DHPDEV pdev);

BOOL DrvContrastControl(DHPDEV pdev, ULONG command, ULONG* value);
void DrvPowerHandler(DHPDEV pdev, BOOL off);
// Sets the device power state (D0 .. D4) and what the panel shows; false for another state.
bool set_power(ULONG state);

ULONG DrvSetPointerShape(SURFOBJ* surface, SURFOBJ* mask, SURFOBJ* color, XLATEOBJ* xlate, LONG x_hot,
                         LONG y_hot, LONG x, LONG y, RECTL* bounds, FLONG flags);
void DrvMovePointer(SURFOBJ* surface, LONG x, LONG y, RECTL* bounds);

ULONG DrvEscape(DHPDEV pdev, SURFOBJ* surface, ULONG escape, ULONG in_size, PVOID in, ULONG out_size,
                PVOID out);

} // namespace ddi
