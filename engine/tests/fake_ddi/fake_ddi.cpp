#include "fake_ddi.h"

#include <ce/kernel.h>

namespace {

HANDLE g_mapping = nullptr;
FakeDdiState* g_state = nullptr;

// Only the addresses of these two tags matter: they serve as opaque PDEV and surface handles that
// a test can compare, and nothing reads their values.
int g_pdev_tag = 0;
int g_surface_tag = 0;
WORD g_pixels[kFakeWidth * kFakeHeight] = {};
SURFOBJ g_surface{};

// Claims the next slot, or returns null when no state is mapped or the array is full, which is why
// callers test the result before filling it in. With 64 slots, the 65th call is dropped and count
// stays at 64.
FakeCallRecord* record(FakeCall call) {
    if (!g_state || g_state->count >= sizeof g_state->calls / sizeof g_state->calls[0]) return nullptr;
    FakeCallRecord* r = &g_state->calls[g_state->count++];
    *r = {};
    r->call = call;
    return r;
}

template <class T> UINT_PTR address(T* p) {
    return reinterpret_cast<UINT_PTR>(p);
}

// Reads dhpdev now rather than leaving the test to follow the pointer later, since the engine may
// swap that field just for the duration of a call.
void note_surfaces(FakeCallRecord* r, SURFOBJ* target, SURFOBJ* source) {
    r->target = address(target);
    r->target_pdev = target ? address(target->dhpdev) : 0;
    r->source = address(source);
    r->source_pdev = source ? address(source->dhpdev) : 0;
}

// Copies the rectangles by value, so the record stays valid after the caller's are gone. The has_
// flags tell an absent rectangle from one of all zeros.
void note_rects(FakeCallRecord* r, const RECTL* target_rect, const RECTL* source_rect) {
    if (target_rect) {
        r->has_target_rect = TRUE;
        r->target_rect = *target_rect;
    }
    if (source_rect) {
        r->has_source_rect = TRUE;
        r->source_rect = *source_rect;
    }
}

// Takes a pointer to member, so one null check covers all the steering flags; without a mapped
// state each reads as false.
bool steered(BOOL FakeDdiState::*flag) {
    return g_state && g_state->*flag;
}

ULONG fill_mode(DEVMODEW* mode) {
    *mode = {};
    lstrcpynW(mode->dmDeviceName, u"FAKE", CCHDEVICENAME);
    mode->dmSize = sizeof(DEVMODEW);
    mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode->dmBitsPerPel = 16;
    mode->dmPelsWidth = kFakeWidth;
    mode->dmPelsHeight = kFakeHeight;
    return sizeof(DEVMODEW);
}

// Follows the two-step protocol: a null buffer asks for the byte count, a second call fetches the
// modes. The list is all or nothing, so a buffer with room for one of the two modes gets 0 and is
// left untouched. Both modes are identical.
ULONG GetModes(HANDLE, ULONG size, DEVMODEW* modes) {
    if (FakeCallRecord* r = record(FakeCall::GetModes)) r->table_size = size;
    if (steered(&FakeDdiState::fail_get_modes)) return 0;
    constexpr ULONG bytes = kFakeModeCount * sizeof(DEVMODEW);
    if (!modes) return bytes;
    if (size < bytes) return 0;
    for (ULONG i = 0; i < kFakeModeCount; ++i)
        fill_mode(&modes[i]);
    return bytes;
}

DHPDEV EnablePDEV(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG caps_size, ULONG* gdi_info, ULONG dev_info_size,
                  DEVINFO* dev_info, HDEV, LPWSTR, HANDLE) {
    record(FakeCall::EnablePDEV);
    if (steered(&FakeDdiState::fail_enable_pdev)) return nullptr;
    // Writes only when the caller's buffer is large enough, and sets just these fields; the others
    // keep what the caller put there.
    if (gdi_info && caps_size >= GDIINFO_SIZE_4) {
        auto* info = reinterpret_cast<GDIINFO*>(gdi_info);
        info->ulHorzRes = kFakeWidth;
        info->ulVertRes = kFakeHeight;
        info->cBitsPixel = 16;
        info->cPlanes = 1;
        info->ulNumColors = 65536;
    }
    if (dev_info && dev_info_size >= DEVINFO_COPY_SIZE) dev_info->flGraphicsCaps = GCAPS_CAN_ROTATE;
    return &g_pdev_tag;
}

void DisablePDEV(DHPDEV pdev) {
    if (FakeCallRecord* r = record(FakeCall::DisablePDEV)) r->pdev = address(pdev);
}

HSURF EnableSurface(DHPDEV pdev) {
    if (FakeCallRecord* r = record(FakeCall::EnableSurface)) r->pdev = address(pdev);
    if (steered(&FakeDdiState::fail_enable_surface)) return nullptr;
    // The same static object serves every enable, so this wipes what the engine stored in it
    // earlier, dhpdev included. The pixels are not cleared.
    g_surface = {};
    g_surface.dhsurf = &g_surface_tag;
    // The handle is the object's own address, so the returned HSURF can be cast straight back to a
    // SURFOBJ.
    g_surface.hsurf = &g_surface;
    g_surface.sizlBitmap = {kFakeWidth, kFakeHeight};
    g_surface.cjBits = sizeof g_pixels;
    g_surface.pvBits = g_pixels;
    g_surface.pvScan0 = g_pixels;
    // A positive stride with pvScan0 at the start of the pixels makes the surface top-down: 4
    // pixels of 2 bytes give 8 bytes a row, 24 for the 3 rows.
    g_surface.lDelta = kFakeWidth * sizeof(WORD);
    g_surface.iBitmapFormat = BMF_16BPP;
    g_surface.iType = STYPE_DEVICE;
    return &g_surface;
}

void DisableSurface(DHPDEV pdev) {
    if (FakeCallRecord* r = record(FakeCall::DisableSurface)) r->pdev = address(pdev);
}

BOOL AnyBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ*, XLATEOBJ* xlate, POINTL*,
            RECTL* target_rect, RECTL* source_rect, POINTL*, BRUSHOBJ* brush, POINTL*, ROP4 rop4, ULONG mode,
            ULONG flags) {
    if (FakeCallRecord* r = record(FakeCall::AnyBlt)) {
        note_surfaces(r, target, source);
        note_rects(r, target_rect, source_rect);
        r->mask = address(mask);
        r->xlate = address(xlate);
        // Kept apart from the colour, because a missing brush and a solid brush of colour 0 both
        // record 0 there.
        r->has_brush = brush != nullptr;
        r->brush_colour = brush ? brush->iSolidColor : 0;
        r->rop4 = rop4;
        r->mode = mode;
        r->flags = flags;
    }
    return TRUE;
}

BOOL Paint(SURFOBJ* target, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX) {
    if (FakeCallRecord* r = record(FakeCall::Paint)) note_surfaces(r, target, nullptr);
    return TRUE;
}

BOOL FillPath(SURFOBJ* target, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) {
    if (FakeCallRecord* r = record(FakeCall::FillPath)) note_surfaces(r, target, nullptr);
    return TRUE;
}

BOOL StrokePath(SURFOBJ* target, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX) {
    if (FakeCallRecord* r = record(FakeCall::StrokePath)) note_surfaces(r, target, nullptr);
    return TRUE;
}

BOOL GradientFill(SURFOBJ* target, CLIPOBJ*, XLATEOBJ*, TRIVERTEX*, ULONG, PVOID, ULONG, RECTL* bounds,
                  POINTL*, ULONG) {
    if (FakeCallRecord* r = record(FakeCall::GradientFill)) {
        note_surfaces(r, target, nullptr);
        note_rects(r, bounds, nullptr);
    }
    return TRUE;
}

BOOL AlphaBlend(SURFOBJ* target, SURFOBJ* source, CLIPOBJ*, XLATEOBJ*, RECTL* target_rect, RECTL* source_rect,
                BLENDOBJ*) {
    if (FakeCallRecord* r = record(FakeCall::AlphaBlend)) {
        note_surfaces(r, target, source);
        note_rects(r, target_rect, source_rect);
    }
    return TRUE;
}

ULONG Escape(DHPDEV pdev, SURFOBJ* surface, ULONG code, ULONG, PVOID, ULONG, PVOID) {
    if (FakeCallRecord* r = record(FakeCall::Escape)) {
        r->pdev = address(pdev);
        note_surfaces(r, surface, nullptr);
        r->code = code;
    }
    // Derives the answer from the input, so a test can tell that the driver's own result came
    // back: code 5 answers 6.
    return code + 1;
}

BOOL SetPalette(DHPDEV pdev, PALOBJ*, FLONG, ULONG, ULONG) {
    if (FakeCallRecord* r = record(FakeCall::SetPalette)) r->pdev = address(pdev);
    return TRUE;
}

BOOL RealizeBrush(BRUSHOBJ*, SURFOBJ* target, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) {
    if (FakeCallRecord* r = record(FakeCall::RealizeBrush)) note_surfaces(r, target, nullptr);
    return TRUE;
}

bool accepts(ULONG version) {
    return !g_state || g_state->accepted_version == 0 || g_state->accepted_version == version;
}

} // namespace

CEAPI BOOL DisplayInit(LPCWSTR, DWORD) {
    record(FakeCall::DisplayInit);
    return !(g_state && g_state->fail_display_init);
}

CEAPI BOOL DrvEnableDriver(ULONG version, ULONG table_size, DRVENABLEDATA* table, PENGCALLBACKS callbacks) {
    if (FakeCallRecord* r = record(FakeCall::EnableDriver)) {
        r->version = version;
        r->table_size = table_size;
        r->callbacks = address(callbacks);
        r->palette_query = callbacks ? reinterpret_cast<UINT_PTR>(callbacks->XLATEOBJ_cGetPalette) : 0;
    }
    // A refused version leaves the table untouched.
    if (!accepts(version)) return FALSE;
    table->DrvEnablePDEV = EnablePDEV;
    table->DrvDisablePDEV = DisablePDEV;
    table->DrvEnableSurface = EnableSurface;
    table->DrvDisableSurface = DisableSurface;
    table->DrvRealizeBrush = RealizeBrush;
    table->DrvStrokePath = StrokePath;
    table->DrvFillPath = FillPath;
    table->DrvPaint = Paint;
    table->DrvAnyBlt = AnyBlt;
    table->DrvSetPalette = SetPalette;
    table->DrvGetModes = GetModes;
    table->DrvEscape = Escape;
    // The size check keeps the write inside a shorter table from an older engine. When the entry
    // is withheld, its slot keeps the caller's value rather than being set to null.
    if (table_size >= DRVENABLEDATA_SIZE_4 && !steered(&FakeDdiState::no_gradient_fill))
        table->DrvGradientFill = GradientFill;
    if (table_size >= DRVENABLEDATA_SIZE_5 && !steered(&FakeDdiState::no_alpha_blend))
        table->DrvAlphaBlend = AlphaBlend;
    return TRUE;
}

// Borrows general fields of the record: pdev holds the hal_info address, flags the reset argument
// and code the mode index.
CEAPI ULONG HALInit(PVOID hal_info, BOOL reset, DWORD mode_index) {
    if (FakeCallRecord* r = record(FakeCall::HALInit)) {
        r->pdev = address(hal_info);
        r->flags = static_cast<ULONG>(reset);
        r->code = mode_index;
    }
    return kFakeHalResult;
}

CEAPI BOOL DllMain(HANDLE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Opens the mapping but never creates it, so the test must have made it before the load
        // for steering to take effect.
        g_mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kFakeDdiMapping);
        if (g_mapping)
            g_state = static_cast<FakeDdiState*>(MapViewOfFile(g_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        if (g_state && g_state->fail_load) {
            UnmapViewOfFile(g_state);
            CloseHandle(g_mapping);
            // With both globals null, a detach that follows the refused load finds nothing to
            // count or release, so loads and unloads stay in step.
            g_state = nullptr;
            g_mapping = nullptr;
            return FALSE;
        }
        if (g_state) ++g_state->loads;
    } else if (reason == DLL_PROCESS_DETACH) {
        if (g_state) {
            // Must come before the unmap, after which the counter is no longer reachable through
            // this pointer.
            ++g_state->unloads;
            UnmapViewOfFile(g_state);
        }
        // Checked apart from the state, since the mapping can be open even though its view could
        // not be mapped.
        if (g_mapping) CloseHandle(g_mapping);
        g_state = nullptr;
        g_mapping = nullptr;
    }
    return TRUE;
}
