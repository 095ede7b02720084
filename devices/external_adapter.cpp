// What every external adapter does alike, from its facts.
#include "devices/adapters.h"

#include "devices/video_modes.h"
#include "devices/internal_display/internal_display.h"
#include "util/file_process_helpers.h"

#include <ce/heap.h>
#include <ce/kernel.h>
#include <ce/sync.h>
#include <ce/system.h>
#include <ce/wstring.h>

namespace {

// The API sets the system must report, tested in this order.
constexpr DWORD kStartUpApiSets[] = {SH_FILESYS_APIS, SH_WMGR, SH_GDI, SH_SHELL, SH_COMM, SH_DEVMGR_APIS};
// Compared with GetTickCount, which counts milliseconds from the system's start.
constexpr DWORD kSettleMilliseconds = 20000;

constexpr WCHAR kDriverFolder[] = u"\\Windows\\";

struct OutputName {
    DWORD output;
    LPCWSTR name;
};
constexpr OutputName kOutputNames[] = {
    {LX_OUTPUT_VGA, u"VGA"}, {LX_OUTPUT_COMPOSITE, u"Composite"}, {LX_OUTPUT_SVIDEO, u"S-Video"}};

// Indexes the filtered list handed to the caller, not the adapter's full table.
constexpr DWORD kDefaultMode = 0;

} // namespace

// The API sets are required under both rules; the time matters only for the second. With the sets
// up at 15000 ms, SystemReady passes and SystemReadyFor20Seconds does not.
BOOL LXIsSystemReady(LXReadiness rule) {
    for (DWORD set : kStartUpApiSets)
        if (!IsAPIReady(set)) return FALSE;
    return rule == LXReadiness::SystemReady || GetTickCount() > kSettleMilliseconds;
}

DWORD LXMakeOutputTypes(DWORD mask, LXOutputTypeInfo** list) {
    if (!list) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Counted first so that one allocation fits exactly. A mask of 0x1800 gives 2 records, VGA and
    // then Composite, while 0x1 matches no name and returns 0 without allocating.
    DWORD count = 0;
    for (const auto& o : kOutputNames)
        if (mask & o.output) ++count;
    if (count == 0) return 0;
    auto* types = static_cast<LXOutputTypeInfo*>(LocalAlloc(LPTR, count * sizeof(LXOutputTypeInfo)));
    if (!types) return 0;
    LXOutputTypeInfo* next = types;
    for (const auto& o : kOutputNames) {
        if (!(mask & o.output)) continue;
        lstrcpynW(next->Name, o.name, LX_DEVICE_NAME_CHARS);
        next->OutputType = o.output;
        ++next;
    }
    *list = types;
    return count;
}

// For classes whose facts name the driver library; a class with a null DriverFile has to use the
// constructor below and pass the name itself.
CLXExternalAdapter::CLXExternalAdapter(HINSTANCE instance, const LXAdapterFacts& facts)
    : CLXExternalAdapter(instance, facts, facts.DriverFile) {}

// The facts are kept by address and read again by later calls, so they must outlive the object.
CLXExternalAdapter::CLXExternalAdapter(HINSTANCE instance, const LXAdapterFacts& facts, LPCWSTR driver_file)
    : CLXVideoDriver(instance), Facts(&facts) {
    DeviceType = facts.Type;
    lstrcpynW(DeviceName, facts.Name, LX_DEVICE_NAME_CHARS);
    lstrcpynW(DriverFileName, driver_file, LX_DRIVER_FILE_CHARS);
    // No hardware is probed: an installed vendor driver is the adapter.
    WCHAR path[MAX_PATH];
    // DriverFileName has to be filled before this point, because the path tested is the folder
    // followed by that name.
    lstrcpynW(path, kDriverFolder, MAX_PATH);
    lstrcatW(path, DriverFileName);
    Present = FileExists(path);
}

BOOL CLXExternalAdapter::IsDeviceReady() {
    return LXIsSystemReady(Facts->Readiness);
}

DWORD CLXExternalAdapter::GetSampleConfigurations(LPCWSTR** names, LXConfiguration** records) {
    return LXGetSampleList(Facts->Samples, names, records);
}

DWORD CLXExternalAdapter::GetOutputTypes(LXOutputTypeInfo** list) {
    return LXMakeOutputTypes(Facts->OutputTypes, list);
}

DWORD CLXExternalAdapter::GetSupportedPhysicalModes(DWORD output_mask, LXVideoMode** modes,
                                                    DWORD* default_index) {
    // The default index is written only when some mode passed the mask; otherwise the caller's
    // variable keeps its value.
    DWORD count = FilterModes(output_mask, modes, Facts->Modes);
    if (count > 0 && default_index) *default_index = kDefaultMode;
    return count;
}

BOOL CLXExternalAdapter::GetCurrentPhysicalMode(LXVideoMode* mode) {
    return Facts->Store->Read(mode);
}

BOOL CLXExternalAdapter::SetCurrentPhysicalMode(const LXVideoMode* mode) {
    return Facts->Store->Write(mode);
}

BOOL CLXExternalAdapter::ReadConfiguration() {
    // The stored record must be read first, since the lines below copy its Ext fields over the
    // ordinary ones. The engine's code can then run the external screen from the same fields it
    // uses for the panel. Only this object's Config changes.
    if (!CLXVideoDriver::ReadConfiguration()) return FALSE;
    Config.Orientation = Config.ExtOrientation;
    Config.ZoomX = Config.ExtZoomX;
    Config.ZoomY = Config.ExtZoomY;
    Config.Darken = Config.ExtDarken;
    // With ExtBpp 0 and a 16-bit external mode the depth becomes 16; an ExtBpp of 8 would be taken
    // as it is.
    Config.Bpp = Config.ExtBpp ? Config.ExtBpp : Config.ExtPhysicalMode.Bpp; // 0: the mode's depth
    Config.DisplayDevice = Config.ExtDisplayDevice;
    Config.PhysicalMode = Config.ExtPhysicalMode;
    return TRUE;
}

BOOL CLXExternalAdapter::ActivateVirtualScreen(BOOL full, SURFOBJ* surface) {
    // The overlays are touched only after the engine's own activation has succeeded.
    if (!CLXVideoDriver::ActivateVirtualScreen(full, surface)) return FALSE;
    SetOverlayEnabled(LONG(ControlOverlay), FALSE);
    // Either option alone is enough to turn the pointer on.
    if (Config.Options & (LX_OPTION_SHOWCURSOR | LX_OPTION_TOUCHPAD))
        SetOverlayEnabled(LONG(PointerOverlay), TRUE);
    return TRUE;
}

void CLXExternalAdapter::DrvDisableSurface(DHPDEV pdev) {
    // Must precede the engine's call: the panel has to let go of this screen while its surface
    // still exists. There may be no registered panel, hence the test.
    if (CLXInternalDisplay* panel = CLXInternalDisplay::RegisteredPanel()) panel->ExternalDisplayGone(this);
    CLXVideoDriver::DrvDisableSurface(pdev);
}

CLXExternalAdapter::~CLXExternalAdapter() {
    // Repeated here for an object deleted without its surface having been disabled. Objects that
    // the catalogue creates and drops again pass through here too, so the panel can be told of an
    // adapter it never mirrored onto.
    if (CLXInternalDisplay* panel = CLXInternalDisplay::RegisteredPanel()) panel->ExternalDisplayGone(this);
}
