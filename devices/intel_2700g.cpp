// The Intel 2700G family: the chip's VGA output, found by the chip's driver, and the two Dell
// Axims that carry it, found by their OEM text as well.
#include "devices/adapters.h"

#include "engine/engine_callbacks.h"
#include "util/platform_helpers.h"

#include <ce/escape.h>
#include <ce/heap.h>
#include <ce/kernel.h>
#include <ce/wstring.h>

namespace {

// From this system version on the chip's driver has its own name, and so does the X50v's OEM
// text.
constexpr double kNewNamesVersion = 5.0;

constexpr LXAdapterFacts family(LXDeviceType type, LPCWSTR name, LXSampleList samples) {
    return {
        type,   name, nullptr, LX_OUTPUT_VGA, LXReadiness::SystemReady, kIntel2700GModes, &kIntel2700GStore,
        samples};
}

constexpr LXAdapterSample kX50vSamples[] = {
    {u"Axim X50v VGA Out 640x480", 640, 480, 16},
    {u"Axim X50v VGA Out 800x600", 800, 600, 16},
    {u"Axim X50v VGA Out 1024x768", 1024, 768, 16},
    {u"Axim X50v VGA Out 1280x1024", 1280, 1024, 16},
};
constexpr LXAdapterSample kX51vSamples[] = {
    {u"Axim X51v VGA Out 640x480", 640, 480, 16},
    {u"Axim X51v VGA Out 800x600", 800, 600, 16},
    {u"Axim X51v VGA Out 1024x768", 1024, 768, 16},
    {u"Axim X51v VGA Out 1280x1024", 1280, 1024, 16},
};
constexpr auto kX50vSampleSet = LXMakeSamples(LX_DEVICE_AXIM_X50V, kX50vSamples);
constexpr auto kX51vSampleSet = LXMakeSamples(LX_DEVICE_AXIM_X51V, kX51vSamples);

constexpr LXAdapterFacts kIntel2700G =
    family(LX_DEVICE_INTEL_2700G, u"Intel 2700G Multimedia Accelerator", {nullptr, nullptr, 0});
constexpr LXAdapterFacts kX50v =
    family(LX_DEVICE_AXIM_X50V, u"Dell Axim X50v VGA Out", kX50vSampleSet.List());
constexpr LXAdapterFacts kX51v =
    family(LX_DEVICE_AXIM_X51V, u"Dell Axim X51v VGA Out", kX51vSampleSet.List());

bool new_names() {
    return PWGetOSVersion() >= kNewNamesVersion;
}

LPCWSTR chip_driver_file() {
    return new_names() ? u"ddi_2700g.DLL" : u"DDI_PowerVR.DLL";
}

// The records whose sizes the system's version decides, and which word of the panel's SURFOBJ the
// redirection clears beside its hsurf (the size's width before 5.0, the bits' address after).
enum class LXClearedWord { Width, Bits };
struct LXSystemSizes {
    double from; // lowest system version of the row
    ULONG mode;  // DEVMODEW
    ULONG table; // DRVENABLEDATA
    ULONG caps;  // GDIINFO
    LXClearedWord cleared;
};
constexpr LXSystemSizes kSystemSizes[] = {
    {0.0, DEVMODEW_SIZE_3, DRVENABLEDATA_SIZE_2, GDIINFO_SIZE_4, LXClearedWord::Width},
    {4.0, DEVMODEW_SIZE_4, DRVENABLEDATA_SIZE_4, GDIINFO_SIZE_4, LXClearedWord::Width},
    {5.0, DEVMODEW_SIZE_4, DRVENABLEDATA_SIZE_5, GDIINFO_SIZE_5, LXClearedWord::Bits},
};

const LXSystemSizes& system_sizes() {
    double version = PWGetOSVersion();
    const LXSystemSizes* found = &kSystemSizes[0];
    for (const LXSystemSizes& row : kSystemSizes)
        if (version >= row.from) found = &row;
    return *found;
}

constexpr WCHAR kPanelDriver[] = u"DDI.DLL";
constexpr WCHAR kModeName[] = u"ddi_2700g.DLL";
constexpr DWORD kModeFields =
    DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY;
static_assert(kModeFields == 0x7C0000);

constexpr ULONG kOutputMasks[] = {0xF800, 0x07E0, 0x001F};

// The output's records: {on, off, state} for its power, and its mode, lit or dark.
struct LXOutputPower {
    DWORD On;
    DWORD Off;
    DWORD State;
};
static_assert(sizeof(LXOutputPower) == 12);
constexpr DWORD kOutputModeOn[13] = {1, 1, 1, 1, 2, 1, 1, 0, 6, 1, 0, 60, 0};
constexpr DWORD kOutputModeOff[13] = {1, 1, 1, 0, 6, 1, 0, 2, 6, 0, 0, 60, 0};

// The second start of the panel's driver, once per process: its PDEV lends the descriptor the
// panel's surface is drawn through while the output runs.
struct LXSecondDriver {
    HMODULE Module;
    LXDeviceTable Table;
    DHPDEV Pdev;
    SURFOBJ* Descriptor;
    ULONG DescriptorSize;
};
LXSecondDriver gSecond{};

void copy_bytes(void* to, const void* from, ULONG bytes) {
    for (ULONG i = 0; i < bytes; ++i)
        static_cast<BYTE*>(to)[i] = static_cast<const BYTE*>(from)[i];
}

CLXVideoDriver* registered() {
    return CLXVideoDriver::Registered;
}

// An escape to the registered driver on its own PDEV.
ULONG panel_escape(ULONG code, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
    CLXVideoDriver* panel = registered();
    auto entry = panel ? panel->DeviceTable.Table.DrvEscape : nullptr;
    return entry ? entry(panel->DevicePdev, nullptr, code, in_size, in, out_size, out) : 0;
}

// A LocalAlloc block with TABLE's mode list; null without modes or memory.
DEVMODEW* query_modes(const DRVENABLEDATA& table) {
    if (!table.DrvGetModes) return nullptr;
    ULONG bytes = table.DrvGetModes(nullptr, 0, nullptr);
    if (bytes == 0) return nullptr;
    ULONG kept = bytes > sizeof(DEVMODEW) ? bytes : ULONG(sizeof(DEVMODEW));
    auto* modes = static_cast<DEVMODEW*>(LocalAlloc(LPTR, kept));
    if (modes && table.DrvGetModes(nullptr, bytes, modes) != bytes) {
        LocalFree(modes);
        return nullptr;
    }
    return modes;
}

// A PDEV of TABLE's driver in its first mode; null when it cannot be had.
DHPDEV enable_first_mode(const DRVENABLEDATA& table) {
    DEVMODEW* modes = query_modes(table);
    if (!modes || !table.DrvEnablePDEV) {
        LocalFree(modes);
        return nullptr;
    }
    GDIINFO caps{};
    DEVINFO info{};
    DHPDEV pdev =
        table.DrvEnablePDEV(modes, nullptr, 0, nullptr, sizeof caps, reinterpret_cast<ULONG*>(&caps),
                            sizeof info, &info, nullptr, nullptr, nullptr);
    LocalFree(modes);
    return pdev;
}

void forget_second_driver() {
    if (gSecond.Pdev) {
        if (auto disable = gSecond.Table.Table.DrvDisableSurface) disable(gSecond.Pdev);
        if (auto disable = gSecond.Table.Table.DrvDisablePDEV) disable(gSecond.Pdev);
    }
    // One reference of the one loaded instance is this object's: the panel holds the others.
    if (gSecond.Module) FreeLibrary(gSecond.Module);
    gSecond = {};
}

// The second driver start and its PDEV's descriptor; TRUE once they are there.
BOOL start_second_driver(ULONG engine_version) {
    if (gSecond.Module) return TRUE;
    // As a driver: it belongs to the system, not to the process whose thread connects the output.
    gSecond.Module = LoadDriver(kPanelDriver);
    auto* enable = gSecond.Module ? reinterpret_cast<BOOL (*)(ULONG, ULONG, DRVENABLEDATA*, PENGCALLBACKS)>(
                                        GetProcAddressW(gSecond.Module, u"DrvEnableDriver"))
                                  : nullptr;
    ENGCALLBACKS callbacks = LXEngineCallbacks();
    bool started = enable && enable(engine_version, system_sizes().table, &gSecond.Table.Table, &callbacks);
    if (started) gSecond.Pdev = enable_first_mode(gSecond.Table.Table);
    auto escape = gSecond.Table.Table.DrvEscape;
    UINT_PTR descriptor = 0; // a DWORD on the device
    DWORD size = 0;
    if (!gSecond.Pdev || !escape ||
        !escape(gSecond.Pdev, nullptr, DRVESC_CHIP_DESCRIPTOR, 0, nullptr, sizeof descriptor, &descriptor) ||
        !escape(gSecond.Pdev, nullptr, DRVESC_CHIP_DESCRIPTOR_SIZE, 0, nullptr, sizeof size, &size) ||
        descriptor == 0 || size == 0) {
        forget_second_driver();
        return FALSE;
    }
    gSecond.Descriptor = reinterpret_cast<SURFOBJ*>(descriptor);
    gSecond.DescriptorSize = size;
    return TRUE;
}

// Turns the panel to the rotation CODE the way its driver takes a new mode: the rotation escape,
// then a fresh mode list and PDEV (which is not kept: the panel's PDEV stays the one in use).
void turn_panel(DWORD code) {
    panel_escape(DRVESC_SETSCREENROTATION, code, nullptr, 0, nullptr);
    CLXVideoDriver* panel = registered();
    if (!panel) return;
    const DRVENABLEDATA& table = panel->DeviceTable.Table;
    DHPDEV fresh = enable_first_mode(table);
    if (fresh && table.DrvDisablePDEV) table.DrvDisablePDEV(fresh);
}

UINT_PTR cleared_word(const SURFOBJ& surface) {
    if (system_sizes().cleared == LXClearedWord::Width) return UINT_PTR(ULONG(surface.sizlBitmap.cx));
    return reinterpret_cast<UINT_PTR>(surface.pvBits);
}

void set_cleared_word(SURFOBJ& surface, UINT_PTR word) {
    if (system_sizes().cleared == LXClearedWord::Width)
        surface.sizlBitmap.cx = LONG(ULONG(word));
    else
        surface.pvBits = reinterpret_cast<PVOID>(word);
}

} // namespace

CLXIntel2700G::CLXIntel2700G(HINSTANCE instance) : CLXIntel2700G(instance, kIntel2700G) {}

CLXIntel2700G::CLXIntel2700G(HINSTANCE instance, const LXAdapterFacts& facts)
    : CLXExternalAdapter(instance, facts, chip_driver_file()) {}

CLXAximX50v::CLXAximX50v(HINSTANCE instance) : CLXIntel2700G(instance, kX50v) {
    Present = Present && PWCheckOEMInfo(new_names() ? u"Dell Axim X50v" : u"Dell Axim X50");
}

CLXAximX51v::CLXAximX51v(HINSTANCE instance) : CLXIntel2700G(instance, kX51v) {
    Present = Present && PWCheckOEMInfo(u"Dell Axim X51v");
}

BOOL CLXIntel2700G::LoadDeviceDriver() {
    return TRUE;
}

void CLXIntel2700G::UnloadDeviceDriver() {}

BOOL CLXIntel2700G::DeviceDisplayInit(LPCWSTR, DWORD) {
    return TRUE;
}

BOOL CLXIntel2700G::DeviceEnableDriver(ULONG engine_version, ULONG table_size, DRVENABLEDATA* table,
                                       PENGCALLBACKS) {
    CLXVideoDriver* panel = registered();
    if (!panel || !table) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    EngineVersion = engine_version;
    ULONG copied = table_size < sizeof panel->DeviceTable ? table_size : ULONG(sizeof panel->DeviceTable);
    copy_bytes(table, &panel->DeviceTable, copied);
    return TRUE;
}

ULONG CLXIntel2700G::DeviceGetModes(HANDLE, ULONG size, DEVMODEW* modes) {
    ULONG record = system_sizes().mode;
    if (!modes) return record;
    if (size < record) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (ULONG i = 0; i < record; ++i)
        reinterpret_cast<BYTE*>(modes)[i] = 0;
    lstrcpynW(modes->dmDeviceName, kModeName, CCHDEVICENAME);
    modes->dmSize = WORD(record);
    modes->dmFields = kModeFields;
    modes->dmBitsPerPel = Config.PhysicalMode.Bpp;
    modes->dmPelsWidth = Config.PhysicalMode.Width;
    modes->dmPelsHeight = Config.PhysicalMode.Height;
    modes->dmDisplayFrequency = Config.PhysicalMode.Refresh;
    return record;
}

BOOL CLXIntel2700G::SetOutputState(DWORD state) {
    if (state == OutputState) return state != 0;
    LXOutputPower power{state ? 1u : 0u, state ? 0u : 1u, 0};
    BOOL sent = panel_escape(DRVESC_CHIP_OUTPUT_POWER, sizeof power, &power, sizeof power, &power) != 0;
    OutputState = sent ? power.State : 0;
    return OutputState != 0;
}

DHPDEV CLXIntel2700G::DeviceEnablePDEV(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG caps_size, ULONG* gdi_info,
                                       ULONG dev_info_size, DEVINFO* dev_info, HDEV, LPWSTR, HANDLE) {
    CLXVideoDriver* panel = registered();
    if (!panel || !panel->DevicePdev || !start_second_driver(EngineVersion) || !SetOutputState(1)) {
        SetLastError(ERROR_NOT_READY);
        return nullptr;
    }
    ULONG caps = system_sizes().caps;
    if (gdi_info && caps_size >= caps && panel->GdiInfoCopy) {
        copy_bytes(gdi_info, panel->GdiInfoCopy, caps);
        auto* info = reinterpret_cast<GDIINFO*>(gdi_info);
        info->ulHorzRes = Config.PhysicalMode.Width;
        info->ulVertRes = Config.PhysicalMode.Height;
    }
    if (dev_info && dev_info_size >= DEVINFO_COPY_SIZE) {
        copy_bytes(dev_info, panel->DevInfoCopy, DEVINFO_COPY_SIZE);
        auto create_palette = LXEngineCallbacks().EngCreatePalette;
        dev_info->hpalDefault = create_palette ? create_palette(PAL_BITFIELDS, 0, nullptr, kOutputMasks[0],
                                                                kOutputMasks[1], kOutputMasks[2])
                                               : nullptr;
    }
    return panel->DevicePdev;
}

void CLXIntel2700G::DeviceDisablePDEV() {
    SetOutputState(0);
    if (gSecond.Module) forget_second_driver();
    DevicePdev = nullptr;
}

// The panel's surface takes the second PDEV's descriptor, filled with its own description, so the
// driver draws it as before while the chip's output is set up on the panel's PDEV.
void CLXIntel2700G::RedirectPanelSurface() {
    CLXVideoDriver* panel = registered();
    SURFOBJ* surface = panel ? panel->DeviceSurface : nullptr;
    if (!surface || !gSecond.Descriptor || SavedDescriptor) return;
    SavedDescriptor = surface->hsurf;
    SavedWord = cleared_word(*surface);
    // Copied before the words change: the panel's record is its own descriptor.
    copy_bytes(gSecond.Descriptor, SavedDescriptor, gSecond.DescriptorSize);
    surface->hsurf = static_cast<HSURF>(gSecond.Descriptor);
    set_cleared_word(*surface, 0);
}

void CLXIntel2700G::RestorePanelSurface() {
    CLXVideoDriver* panel = registered();
    SURFOBJ* surface = panel ? panel->DeviceSurface : nullptr;
    if (!surface || !SavedDescriptor) return;
    if (gSecond.Descriptor) copy_bytes(SavedDescriptor, gSecond.Descriptor, gSecond.DescriptorSize);
    surface->hsurf = SavedDescriptor;
    set_cleared_word(*surface, SavedWord);
    SavedDescriptor = nullptr;
    SavedWord = 0;
}

SURFOBJ* CLXIntel2700G::DeviceEnableSurface() {
    CLXVideoDriver* panel = registered();
    if (!panel) return nullptr;
    LXLockGuard lock(panel->DeviceLock);
    const DRVENABLEDATA& table = panel->DeviceTable.Table;
    DWORD size = Config.PhysicalMode.Width | Config.PhysicalMode.Height << 16;
    if (!panel_escape(DRVESC_CHIP_OUTPUT_SURFACE, sizeof size, &size, 0, nullptr) ||
        !table.DrvCreateDeviceBitmap)
        return nullptr;
    SIZEL extent{LONG(Config.PhysicalMode.Width), LONG(Config.PhysicalMode.Height)};
    auto* bitmap = reinterpret_cast<SURFOBJ*>(
        table.DrvCreateDeviceBitmap(panel->DevicePdev, extent, DdiFormatOfBpp(Config.PhysicalMode.Bpp)));
    if (!bitmap) return nullptr;
    bitmap->dhpdev = panel->DevicePdev;
    DWORD on[13];
    copy_bytes(on, kOutputModeOn, sizeof on);
    if (!panel_escape(DRVESC_CHIP_OUTPUT_MODE, sizeof on, on, 0, nullptr)) {
        if (table.DrvDeleteDeviceBitmap) table.DrvDeleteDeviceBitmap(bitmap->dhsurf);
        return nullptr;
    }
    OutputBitmap = bitmap;
    RedirectPanelSurface();
    return bitmap;
}

void CLXIntel2700G::DeviceDisableSurface() {
    CLXVideoDriver* panel = registered();
    if (!panel) return;
    LXLockGuard lock(panel->DeviceLock);
    RestorePanelSurface();
    DWORD rotation = 0;
    panel_escape(DRVESC_GETSCREENROTATION, 0, nullptr, sizeof rotation, &rotation);
    DWORD code = rotation & 0xFF;
    turn_panel(DMDO_0);
    DWORD off[13];
    copy_bytes(off, kOutputModeOff, sizeof off);
    if (panel_escape(DRVESC_CHIP_OUTPUT_MODE, sizeof off, off, 0, nullptr) && OutputBitmap) {
        if (auto remove = panel->DeviceTable.Table.DrvDeleteDeviceBitmap) remove(OutputBitmap->dhsurf);
        OutputBitmap = nullptr;
    }
    turn_panel(code);
}

BOOL CLXIntel2700G::DeviceAnyBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                                 XLATEOBJ* xlate, POINTL* halftone_origin, RECTL* target_rect,
                                 RECTL* source_rect, POINTL* mask_point, BRUSHOBJ* brush,
                                 POINTL* brush_origin, ROP4 rop4, ULONG mode, ULONG blt_flags) {
    CLXVideoDriver* panel = registered();
    if (!panel) return FALSE;
    LXLockGuard lock(panel->DeviceLock);
    return CLXExternalAdapter::DeviceAnyBlt(target, source, mask, clip, xlate, halftone_origin, target_rect,
                                            source_rect, mask_point, brush, brush_origin, rop4, mode,
                                            blt_flags);
}
