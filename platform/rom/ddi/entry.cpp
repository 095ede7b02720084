// The module's exports: DllMain, DisplayInit and DrvEnableDriver, which fills the entry table.
#include "blit.h"
#include "brush.h"
#include "driver.h"
#include "effects.h"
#include "entries.h"
#include "paint.h"
#include "path.h"
#include "rotation.h"

#include <algorithm>
#include <cstring>

namespace ddi {
namespace {

// How many bytes of the entry table an engine of this version is given at most.
struct VersionRow {
    ULONG version;
    ULONG table_size;
};
constexpr VersionRow kVersions[] = {
    {DDI_ENGINE_VERSION_5, DRVENABLEDATA_SIZE_5},
    {DDI_ENGINE_VERSION_4, DRVENABLEDATA_SIZE_4},
    {DDI_ENGINE_VERSION_2, DRVENABLEDATA_SIZE_2},
};

// An entry left null is one the driver does not offer, so the traits take a feature away by
// nulling its entry. Whatever is not assigned here is null from the start.
DRVENABLEDATA full_table(const Traits& t) {
    DRVENABLEDATA e{};
    e.DrvEnablePDEV = DrvEnablePDEV;
    e.DrvDisablePDEV = DrvDisablePDEV;
    e.DrvEnableSurface = DrvEnableSurface;
    e.DrvDisableSurface = DrvDisableSurface;
    e.DrvCreateDeviceBitmap = DrvCreateDeviceBitmap;
    e.DrvDeleteDeviceBitmap = DrvDeleteDeviceBitmap;
    e.DrvRealizeBrush = DrvRealizeBrush;
    e.DrvStrokePath = DrvStrokePath;
    e.DrvFillPath = DrvFillPath;
    e.DrvPaint = DrvPaint;
    e.DrvBitBlt = DrvBitBlt;
    e.DrvCopyBits = DrvCopyBits;
    e.DrvAnyBlt = DrvAnyBlt;
    e.DrvTransparentBlt = DrvTransparentBlt;
    e.DrvSetPalette = DrvSetPalette;
    e.DrvSetPointerShape = DrvSetPointerShape;
    e.DrvMovePointer = DrvMovePointer;
    e.DrvGetModes = DrvGetModes;
    e.DrvRealizeColor = DrvRealizeColor;
    e.DrvGetMasks = DrvGetMasks;
    e.DrvUnrealizeColor = DrvUnrealizeColor;
    e.DrvContrastControl = t.no_contrast_control ? nullptr : DrvContrastControl;
    e.DrvPowerHandler = t.no_power_handler ? nullptr : DrvPowerHandler;
    // No printing: StartDoc, EndDoc and StartPage stay empty.
    e.DrvEscape = DrvEscape;
    e.DrvGradientFill = t.no_gradient_fill ? nullptr : DrvGradientFill;
    e.DrvAlphaBlend = t.no_alpha_blend ? nullptr : DrvAlphaBlend;
    return e;
}

} // namespace
} // namespace ddi

using namespace ddi;

CEAPI BOOL DllMain(HANDLE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        if (load_refused()) return FALSE;
        // Locked enters this section, so it must exist before DrvEnableDriver runs.
        InitializeCriticalSection(&driver().lock);
        // Surfaces of an earlier load went with the engine that held them.
        driver().primaries.clear();
        driver().chip = {};
    } else if (reason == DLL_PROCESS_DETACH) {
        DeleteCriticalSection(&driver().lock);
    }
    return TRUE;
}

// Nothing to prepare before DrvEnableDriver: the panel exists from boot.
CEAPI BOOL DisplayInit(LPCWSTR, DWORD) {
    // Reads the traits afresh, as the driver's own copy is filled only by DrvEnableDriver.
    return read_traits().fail_display_init ? FALSE : TRUE;
}

// Chooses the table size by the engine's version and changes the driver's state only once the
// arguments have passed, so a refused call leaves an earlier enable intact.
CEAPI BOOL DrvEnableDriver(ULONG engine_version, ULONG table_size, DRVENABLEDATA* table,
                           PENGCALLBACKS callbacks) {
    Locked lock;
    Driver& d = driver();
    Traits traits = read_traits();
    const VersionRow* row = nullptr;
    for (const VersionRow& r : kVersions)
        if (r.version == engine_version) row = &r;
    bool refused = std::find(traits.refused_versions.begin(), traits.refused_versions.end(),
                             engine_version) != traits.refused_versions.end();
    // The smallest table is enough for each version: a version 5 engine offering only
    // DRVENABLEDATA_SIZE_2 bytes gets the table cut to that size.
    if (!row || refused || !table || !callbacks || table_size < DRVENABLEDATA_SIZE_2) {
        // A version that is unknown or refused is reported as such even when the arguments are bad
        // too.
        SetLastError(row && !refused ? ERROR_INVALID_PARAMETER : ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    d.traits = traits;
    // Copied by value, so the engine's structure need not outlive the call.
    d.engine = *callbacks;
    int angle = stored_angle();
    // A second enable while the panel runs (the chip's output) leaves the panel as it is.
    if (d.primaries.empty()) d.rotation = d.traits.supports(angle) ? angle : 0;
    DRVENABLEDATA full = full_table(d.traits);
    // The smaller size wins: a version 4 engine with a larger buffer gets DRVENABLEDATA_SIZE_4
    // bytes, and the rest of its buffer is not written.
    std::memcpy(table, &full, std::min(table_size, row->table_size));
    return TRUE;
}
