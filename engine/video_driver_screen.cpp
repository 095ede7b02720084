// The screen GWES sees: modes, PDEV and primary surface. The object renders direct: GWES is handed
// the device driver's own modes, PDEV answers and surface memory, behind a primary surface that
// carries this object, so every later call finds its way back here.
#include "engine/video_driver.h"

#include "engine/engine_callbacks.h"

namespace {

// Channel masks of the virtual screen by depth; depths not listed, and palette devices, have
// 8-8-8 masks.
struct ColourMasks {
    ULONG bpp;
    ULONG colour, red, green, blue;
};
constexpr ColourMasks kColourMasks[] = {
    {1, 0x1, 0x1, 0, 0},
    {2, 0x3, 0x3, 0, 0},
    {4, 0xF, 0xF, 0, 0},
    {16, 0xFFFF, 0xF800, 0x7E0, 0x1F},
};
constexpr ColourMasks kTrueColourMasks{0, 0xFFFFFF, 0xFF0000, 0xFF00, 0xFF};

const ColourMasks& colour_masks(ULONG bpp, bool palette) {
    if (!palette) {
        for (const ColourMasks& row : kColourMasks)
            if (row.bpp == bpp) return row;
    }
    return kTrueColourMasks;
}

// The GDIINFO size of the running system: 148 bytes from 5.0, 144 before.
ULONG platform_gdiinfo_size() {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExW(&version);
    return version.dwMajorVersion >= 5 ? GDIINFO_SIZE_5 : GDIINFO_SIZE_4;
}

void copy_bytes(void* to, const void* from, ULONG bytes) {
    for (ULONG i = 0; i < bytes; ++i)
        static_cast<BYTE*>(to)[i] = static_cast<const BYTE*>(from)[i];
}

} // namespace

void CLXVideoDriver::FreeDeviceModes() {
    LocalFree(DeviceModes);
    DeviceModes = nullptr;
    DeviceModesSize = 0;
}

ULONG CLXVideoDriver::DrvGetModes(HANDLE driver, ULONG size, DEVMODEW* modes) {
    GwesDriverHandle = driver;
    if (!ReadConfiguration()) return FailEnable();
    SetCurrentPhysicalMode(&Config.PhysicalMode);
    PrepareSystemSettings();

    ULONG bytes = DeviceGetModes(driver, 0, nullptr);
    if (bytes == 0) return FailEnable();
    FreeDeviceModes();
    DeviceModes = static_cast<DEVMODEW*>(LocalAlloc(LPTR, bytes));
    if (!DeviceModes) return FailEnable();
    DeviceModesSize = bytes;
    if (DeviceGetModes(driver, bytes, DeviceModes) != bytes) return FailEnable();
    if (!modes) return bytes;

    // GWES is handed whole records of the device's own list, as many as its buffer holds.
    ULONG record = static_cast<ULONG>(DeviceModes->dmSize) + DeviceModes->dmDriverExtra;
    if (record == 0 || size < record) return FailEnable();
    ULONG fitting = size < bytes ? size : bytes;
    ULONG copied = fitting / record * record;
    copy_bytes(modes, DeviceModes, copied);
    return copied;
}

DHPDEV CLXVideoDriver::DrvEnablePDEV(DEVMODEW* mode, LPWSTR log_address, ULONG patterns,
                                     HSURF* pattern_surfaces, ULONG caps_size, ULONG* gdi_info,
                                     ULONG dev_info_size, DEVINFO* dev_info, HDEV device, LPWSTR device_name,
                                     HANDLE driver) {
    GwesDevice = device;
    // GWES chose its mode from the device's own list.
    DEVMODEW* device_mode = mode ? mode : DeviceModes;
    DevicePdev = DeviceEnablePDEV(device_mode, log_address, patterns, pattern_surfaces, caps_size, gdi_info,
                                  dev_info_size, dev_info, device, device_name, driver);
    if (!DevicePdev) {
        FailEnable();
        return nullptr;
    }

    bool palette = false;
    if (gdi_info && caps_size >= platform_gdiinfo_size()) {
        LocalFree(GdiInfoCopy);
        ULONG kept = caps_size > sizeof(GDIINFO) ? caps_size : sizeof(GDIINFO);
        GdiInfoCopy = static_cast<GDIINFO*>(LocalAlloc(LPTR, kept));
        if (!GdiInfoCopy) {
            FailEnable();
            return nullptr;
        }
        copy_bytes(GdiInfoCopy, gdi_info, caps_size);
        PaletteSize = GdiInfoCopy->ulNumColors;
        LocalFree(PaletteCopy);
        PaletteCopy = nullptr;
        palette = (GdiInfoCopy->flRaster & RC_PALETTE) != 0;
        if (palette) {
            PaletteCopy = static_cast<ULONG*>(LocalAlloc(LPTR, PaletteSize * sizeof(ULONG)));
            if (!PaletteCopy) {
                FailEnable();
                return nullptr;
            }
        }
    }
    if (dev_info && dev_info_size >= DEVINFO_COPY_SIZE) copy_bytes(DevInfoCopy, dev_info, DEVINFO_COPY_SIZE);

    const ColourMasks& masks = colour_masks(Config.Bpp, palette);
    ColorMask = masks.colour;
    RedMask = masks.red;
    GreenMask = masks.green;
    BlueMask = masks.blue;

    DeviceLock.Init();
    TransformLock.Init();
    return static_cast<DHPDEV>(this);
}

void CLXVideoDriver::DrvDisablePDEV(DHPDEV) {
    DeviceLock.Delete();
    TransformLock.Delete();
    FreeDeviceModes();
    LocalFree(GdiInfoCopy);
    GdiInfoCopy = nullptr;
    // The primary surface only borrows the device surface's memory.
    LocalFree(PrimarySurface);
    PrimarySurface = nullptr;
    LocalFree(PaletteCopy);
    PaletteCopy = nullptr;
    LXFreeSurface(ScaleSurface);
    LXFreeCapturedTranslation();
    RenderTarget = nullptr;
    DeviceSurface = nullptr;
    Activated = FALSE;
    DeviceDisablePDEV();
}

HSURF CLXVideoDriver::DrvEnableSurface(DHPDEV) {
    DeviceSurface = DeviceEnableSurface();
    if (!DeviceSurface) {
        FailEnable();
        return nullptr;
    }
    LocalFree(PrimarySurface);
    PrimarySurface = static_cast<SURFOBJ*>(LocalAlloc(LPTR, sizeof(SURFOBJ)));
    if (!PrimarySurface) {
        FailEnable();
        return nullptr;
    }
    *PrimarySurface = *DeviceSurface;
    PrimarySurface->dhsurf = static_cast<DHSURF>(this);
    PrimarySurface->hsurf = static_cast<HSURF>(PrimarySurface);
    PrimarySurface->dhpdev = static_cast<DHPDEV>(this);
    PrimarySurface->hdev = GwesDevice;
    RenderTarget = DeviceSurface;
    return static_cast<HSURF>(PrimarySurface);
}

// No overlay exists yet, so only the device's surface goes.
void CLXVideoDriver::DrvDisableSurface(DHPDEV) {
    DeviceDisableSurface();
}

// The render target is the device's own surface, so there are no transforms or transfer routines
// to choose: drawing goes straight to the panel.
BOOL CLXVideoDriver::ActivateVirtualScreen(BOOL, SURFOBJ*) {
    Activated = TRUE;
    return TRUE;
}

BOOL CLXVideoDriver::SetPalette(PALOBJ* palette, FLONG flags, ULONG first, ULONG count) {
    if (PaletteCopy && first < PaletteSize) {
        ULONG kept = count < PaletteSize - first ? count : PaletteSize - first;
        auto get_colours = LXEngineCallbacks().PALOBJ_cGetColors;
        if (get_colours && kept) get_colours(palette, first, kept, PaletteCopy + first);
    }
    auto entry = DeviceTable.Table.DrvSetPalette;
    return entry ? entry(DevicePdev, palette, flags, first, count) : FALSE;
}
