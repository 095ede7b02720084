// The module's exports: DllMain, which tells from the module's file name which vendor's driver it
// is, DisplayInit, and DrvEnableDriver, which fills the table with the vendor's own entries and the
// panel driver's drawing.
#include "screen.h"

#include "blit.h"
#include "brush.h"
#include "driver.h"
#include "effects.h"
#include "entries.h"
#include "paint.h"
#include "path.h"

#include <ce/kernel.h>

#include <algorithm>
#include <cstring>

namespace vendor {
namespace {

struct VersionRow {
    ULONG version;
    ULONG table_size;
};
constexpr VersionRow kVersions[] = {
    {DDI_ENGINE_VERSION_5, DRVENABLEDATA_SIZE_5},
    {DDI_ENGINE_VERSION_4, DRVENABLEDATA_SIZE_4},
    {DDI_ENGINE_VERSION_2, DRVENABLEDATA_SIZE_2},
};

DRVENABLEDATA full_table() {
    DRVENABLEDATA e{};
    e.DrvEnablePDEV = DrvEnablePDEV;
    e.DrvDisablePDEV = DrvDisablePDEV;
    e.DrvEnableSurface = DrvEnableSurface;
    e.DrvDisableSurface = DrvDisableSurface;
    e.DrvCreateDeviceBitmap = ddi::DrvCreateDeviceBitmap;
    e.DrvDeleteDeviceBitmap = ddi::DrvDeleteDeviceBitmap;
    e.DrvRealizeBrush = ddi::DrvRealizeBrush;
    e.DrvStrokePath = ddi::DrvStrokePath;
    e.DrvFillPath = ddi::DrvFillPath;
    e.DrvPaint = ddi::DrvPaint;
    e.DrvBitBlt = ddi::DrvBitBlt;
    e.DrvCopyBits = ddi::DrvCopyBits;
    e.DrvAnyBlt = ddi::DrvAnyBlt;
    e.DrvTransparentBlt = ddi::DrvTransparentBlt;
    e.DrvSetPalette = DrvSetPalette;
    // No pointer of its own: the external picture carries the product's pointer overlay.
    e.DrvGetModes = DrvGetModes;
    e.DrvRealizeColor = ddi::DrvRealizeColor;
    e.DrvGetMasks = ddi::DrvGetMasks;
    e.DrvUnrealizeColor = ddi::DrvUnrealizeColor;
    e.DrvPowerHandler = DrvPowerHandler;
    e.DrvEscape = DrvEscape;
    e.DrvGradientFill = ddi::DrvGradientFill;
    e.DrvAlphaBlend = ddi::DrvAlphaBlend;
    return e;
}

} // namespace
} // namespace vendor

using namespace vendor;

CEAPI BOOL DllMain(HANDLE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        WCHAR path[MAX_PATH] = {};
        if (!GetModuleFileNameW(static_cast<HMODULE>(module), path, MAX_PATH)) return FALSE;
        // A file name no vendor has is a driver that does not know its registry key.
        current() = vendor_of_file(path);
        if (!current()) return FALSE;
        InitializeCriticalSection(&ddi::driver().lock);
    } else if (reason == DLL_PROCESS_DETACH && current()) {
        DeleteCriticalSection(&ddi::driver().lock);
        current() = nullptr;
    }
    return TRUE;
}

// Nothing to prepare: the adapter is there from boot or not at all.
CEAPI BOOL DisplayInit(LPCWSTR, DWORD) {
    return TRUE;
}

CEAPI BOOL DrvEnableDriver(ULONG engine_version, ULONG table_size, DRVENABLEDATA* table,
                           PENGCALLBACKS callbacks) {
    const VersionRow* row = nullptr;
    for (const VersionRow& r : kVersions)
        if (r.version == engine_version) row = &r;
    if (!row) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!table || !callbacks || table_size < DRVENABLEDATA_SIZE_2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ddi::Locked lock;
    ddi::driver().engine = *callbacks;
    DRVENABLEDATA full = full_table();
    std::memcpy(table, &full, std::min(table_size, row->table_size));
    return TRUE;
}
