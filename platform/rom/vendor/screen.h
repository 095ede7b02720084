// The vendor driver's own entries: its one mode from the registry, the PDEV and primary surface
// over the external monitor, the monitor's palette, power and escapes. Drawing is the panel
// driver's (platform/rom/ddi), on the surfaces these entries make.
#pragma once

#include "vendors.h"

#include <ce/ddi.h>

namespace vendor {

// The vendor this module was loaded as (set by DllMain from its file name).
const Vendor*& current();

ULONG DrvGetModes(HANDLE driver, ULONG size, DEVMODEW* modes);
DHPDEV DrvEnablePDEV(DEVMODEW* mode, LPWSTR log_address, ULONG patterns, HSURF* pattern_surfaces,
                     ULONG caps_size, ULONG* gdi_info, ULONG dev_info_size, DEVINFO* dev_info, HDEV device,
                     LPWSTR device_name, HANDLE driver);
void DrvDisablePDEV(DHPDEV pdev);
HSURF DrvEnableSurface(DHPDEV pdev);
void DrvDisableSurface(DHPDEV pdev);
BOOL DrvSetPalette(DHPDEV pdev, PALOBJ* palette, FLONG flags, ULONG start, ULONG colors);
void DrvPowerHandler(DHPDEV pdev, BOOL off);
ULONG DrvEscape(DHPDEV pdev, SURFOBJ* surface, ULONG escape, ULONG in_size, PVOID in, ULONG out_size,
                PVOID out);

} // namespace vendor
