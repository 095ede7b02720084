// The screen GWES sees: one mode of the virtual size, a PDEV whose GDIINFO and DEVINFO describe the
// virtual screen, the virtual frame buffer behind it, and a primary surface without memory that
// carries this object, so every later call finds its way back here.
#include "engine/pixel_access.h"
#include "engine/video_driver.h"

#include "engine/engine_callbacks.h"
#include "engine/frame_buffer.h"

#include <ce/kernel.h>

namespace {

constexpr WCHAR kModeDeviceName[] = u"HLX";
constexpr DWORD kModeFields =
    DM_LOGPIXELS | DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY;
static_assert(kModeFields == 0x7E0000);

struct RotationCode {
    DWORD degrees;
    DWORD code;
};
constexpr RotationCode kRotationCodes[] = {{0, DMDO_0}, {90, DMDO_90}, {180, DMDO_180}, {270, DMDO_270}};

DWORD rotation_code(DWORD degrees) {
    for (const RotationCode& row : kRotationCodes)
        if (row.degrees == degrees) return row.code;
    return DMDO_0;
}

// The running system's version as major * 100 + minor: 421 for 4.21.
DWORD system_version() {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version)) return 0;
    return version.dwMajorVersion * 100 + version.dwMinorVersion;
}

// The mode and capability records as the running system knows them: DEVMODEW grew in 4.0 (the
// display orientation), GDIINFO in 5.0.
ULONG devmode_size() {
    return system_version() >= 400 ? DEVMODEW_SIZE_4 : DEVMODEW_SIZE_3;
}
ULONG gdiinfo_size() {
    return system_version() >= 500 ? GDIINFO_SIZE_5 : GDIINFO_SIZE_4;
}

void copy_bytes(void* to, const void* from, ULONG bytes) {
    for (ULONG i = 0; i < bytes; ++i)
        static_cast<BYTE*>(to)[i] = static_cast<const BYTE*>(from)[i];
}

// The one mode GWES sees, SIZE bytes of it: the virtual screen at the panel's refresh rate.
void fill_mode(const LXConfiguration& config, DEVMODEW* mode, ULONG size) {
    for (ULONG i = 0; i < size; ++i)
        reinterpret_cast<BYTE*>(mode)[i] = 0;
    lstrcpynW(mode->dmDeviceName, kModeDeviceName, CCHDEVICENAME);
    mode->dmSize = WORD(size);
    mode->dmFields = kModeFields;
    mode->dmLogPixels = WORD(config.LogicalPixelsX);
    mode->dmBitsPerPel = config.Bpp;
    mode->dmPelsWidth = config.Width;
    mode->dmPelsHeight = config.Height;
    mode->dmDisplayFrequency = config.PhysicalMode.Refresh;
    if (size >= DEVMODEW_SIZE_4) mode->dmDisplayOrientation = rotation_code(config.Orientation);
}

// Activation settles the target again when it chooses the transfer routines.
SURFOBJ* render_target(const CLXVideoDriver& driver) {
    return LXIsDirectMode(driver.Config) ? driver.DeviceSurface : driver.VirtualFrameBuffer;
}

} // namespace

void CLXVideoDriver::FreeDeviceModes() {
    LocalFree(DeviceModes);
    DeviceModes = nullptr;
    DeviceModesSize = 0;
}

ULONG CLXVideoDriver::DrvGetModes(HANDLE driver, ULONG size, DEVMODEW* modes) {
    ULONG record = devmode_size();
    if (ModeFrozen) {
        if (modes && size >= record) fill_mode(Config, modes, record);
        return record;
    }
    // The size alone needs neither the configuration nor the device driver.
    if (!modes) return record;
    if (size < record) return FailEnable();

    GwesDriverHandle = driver;
    if (!ReadConfiguration()) return FailEnable();
    SetCurrentPhysicalMode(&Config.PhysicalMode);
    PrepareSystemSettings();

    ULONG bytes = DeviceGetModes(driver, 0, nullptr);
    if (bytes == 0) return FailEnable();
    FreeDeviceModes();
    // At least one whole record, so the first mode can always be read.
    ULONG kept = bytes > sizeof(DEVMODEW) ? bytes : ULONG(sizeof(DEVMODEW));
    DeviceModes = static_cast<DEVMODEW*>(LocalAlloc(LPTR, kept));
    if (!DeviceModes) return FailEnable();
    DeviceModesSize = bytes;
    if (DeviceGetModes(driver, bytes, DeviceModes) != bytes) return FailEnable();

    // Pocket PCs before 4.21 that switch the panel to VGA are told "VGAMode" 0 here once that
    // switch can be detected (LXIsPocketPCVGAModeSwitchSupported, with the video modes).
    fill_mode(Config, modes, record);
    return record;
}

DHPDEV CLXVideoDriver::DrvEnablePDEV(DEVMODEW* mode, LPWSTR log_address, ULONG patterns,
                                     HSURF* pattern_surfaces, ULONG caps_size, ULONG* gdi_info,
                                     ULONG dev_info_size, DEVINFO* dev_info, HDEV device, LPWSTR device_name,
                                     HANDLE driver) {
    ULONG gdi_size = gdiinfo_size();
    bool gdi_given = gdi_info && caps_size >= gdi_size;
    bool dev_given = dev_info && dev_info_size >= DEVINFO_COPY_SIZE;
    if (ModeFrozen) {
        if (dev_given) copy_bytes(dev_info, DevInfoCopy, DEVINFO_COPY_SIZE);
        if (gdi_given && GdiInfoCopy) copy_bytes(gdi_info, GdiInfoCopy, gdi_size);
        return static_cast<DHPDEV>(this);
    }
    auto fail = [this] {
        FailEnable();
        return DHPDEV(nullptr);
    };

    GwesDevice = device;
    // The device runs in its own first mode, whatever GWES asked for; without a list there is none.
    if (!DeviceModes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return fail();
    }
    DevicePdev = DeviceEnablePDEV(DeviceModes, log_address, patterns, pattern_surfaces, caps_size, gdi_info,
                                  dev_info_size, dev_info, device, device_name, driver);
    if (!DevicePdev) return fail();

    if (gdi_given) {
        LocalFree(GdiInfoCopy);
        ULONG kept = caps_size > sizeof(GDIINFO) ? caps_size : ULONG(sizeof(GDIINFO));
        GdiInfoCopy = static_cast<GDIINFO*>(LocalAlloc(LPTR, kept));
        if (!GdiInfoCopy) return fail();
        copy_bytes(GdiInfoCopy, gdi_info, caps_size);
        // GWES sees the screen it asked for.
        auto* gwes_info = reinterpret_cast<GDIINFO*>(gdi_info);
        if (mode) {
            gwes_info->ulLogPixelsX = gwes_info->ulLogPixelsY = mode->dmLogPixels;
            gwes_info->ulHorzRes = mode->dmPelsWidth;
            gwes_info->ulVertRes = mode->dmPelsHeight;
        }
        if (!LXTakeDevicePalette(*this, *GdiInfoCopy)) return fail();
    }
    if (dev_given) {
        copy_bytes(DevInfoCopy, dev_info, DEVINFO_COPY_SIZE);
        // A virtual screen turned across the panel turns GWES's idea of whether it can rotate.
        if (Config.Orientation != 0 && Config.Orientation != 180)
            dev_info->flGraphicsCaps ^= GCAPS_CAN_ROTATE;
    }
    LXSetColourMasks(*this, LXScreenUsesDevicePalette(*this));
    if (!LXFitFrameBuffer(*this)) return fail();

    DeviceLock.Init();
    TransformLock.Init();
    // The next drawing finds the screen as this PDEV made it.
    Activated = FALSE;
    ActivationFailed = FALSE;
    return static_cast<DHPDEV>(this);
}

// No callback or overlay thread may be inside the locks as they go.
void CLXVideoDriver::DrvDisablePDEV(DHPDEV) {
    InputGate.Close();
    StopOverlayThread();
    {
        LXLockGuard guard(TransformLock);
        Activated = FALSE;
    }
    DeviceLock.Delete();
    TransformLock.Delete();
    FreeDeviceModes();
    LocalFree(GdiInfoCopy);
    GdiInfoCopy = nullptr;
    LXFreeSurface(PrimarySurface);
    LXFreeFrameBuffer(*this);
    LXFreePaletteCopy(*this);
    LXFreeRealizedColours(*this);
    LXFreeSurface(ScaleSurface);
    LXFreeCapturedTranslation();
    RenderTarget = nullptr;
    DeviceSurface = nullptr;
    DeviceDisablePDEV();
}

HSURF CLXVideoDriver::DrvEnableSurface(DHPDEV) {
    DeviceSurface = DeviceEnableSurface();
    if (!DeviceSurface) {
        FailEnable();
        return nullptr;
    }
    LXFreeSurface(PrimarySurface);
    PrimarySurface = LXCreateSurface(static_cast<DHSURF>(this), static_cast<DHPDEV>(this), GwesDevice, 0, 0,
                                     0, LXSurfaceMemory::None);
    if (!PrimarySurface) {
        FailEnable();
        return nullptr;
    }
    // Drawing that reads the screen before the first drawing on it already finds its pixels.
    RenderTarget = render_target(*this);
    return static_cast<HSURF>(PrimarySurface);
}

// The overlays draw on the device's surface, so they go before it; the input callbacks use
// both, so they stop first.
void CLXVideoDriver::DrvDisableSurface(DHPDEV) {
    InputGate.Close();
    DestroyOverlays();
    DeviceDisableSurface();
}

BOOL CLXVideoDriver::SetPalette(PALOBJ* palette, FLONG flags, ULONG first, ULONG count) {
    if (PaletteCopy && first < PaletteSize) {
        ULONG kept = count < PaletteSize - first ? count : PaletteSize - first;
        auto get_colours = LXEngineCallbacks().PALOBJ_cGetColors;
        if (get_colours && kept) get_colours(palette, first, kept, PaletteCopy + first);
        LXForgetRealizedColours(*this);
    }
    auto entry = DeviceTable.Table.DrvSetPalette;
    return entry ? entry(DevicePdev, palette, flags, first, count) : FALSE;
}
