#include "engine/engine_callbacks.h"

#include <ce/kernel.h>

namespace {

constexpr ULONG kMaxPaletteEntries = 256;
constexpr ULONG kBitfieldEntries = 3; // red, green and blue masks

// A translation copy that outlives the blit it came from: its own palettes and table.
struct CapturedTranslation {
    XLATEOBJ xlate; // first, so the record's address is the translation's
    ULONG counts[2];
    ULONG palettes[2][kMaxPaletteEntries];
    ULONG table[kMaxPaletteEntries];
};

ENGCALLBACKS g_callbacks{};
CapturedTranslation* g_captured = nullptr;
XLATEOBJ g_trivial_storage{};
XLATEOBJ* g_trivial = nullptr;
bool g_trivial_made = false;

// Selector 1 is the source palette, 2 the destination's.
ULONG* cached_palette(CapturedTranslation& captured, ULONG which, ULONG*& count) {
    if (which != XO_SRCPALETTE && which != XO_DESTPALETTE) return nullptr;
    count = &captured.counts[which - 1];
    return captured.palettes[which - 1];
}

// The entries to keep of one palette of XLATE, by its type: indexed palettes as many as GWES
// reports (at most 256), bit fields their three masks, anything else none.
ULONG palette_entries(XLATEOBJ* xlate, USHORT type, ULONG which) {
    auto query = g_callbacks.XLATEOBJ_cGetPalette;
    if (type == PAL_BITFIELDS) return kBitfieldEntries;
    if (type != PAL_INDEXED || !query) return 0;
    ULONG count = query(xlate, which, 0, nullptr);
    return count < kMaxPaletteEntries ? count : kMaxPaletteEntries;
}

void copy_palette(XLATEOBJ* xlate, USHORT type, ULONG which, CapturedTranslation& into) {
    ULONG* count = nullptr;
    ULONG* entries = cached_palette(into, which, count);
    *count = palette_entries(xlate, type, which);
    if (*count && g_callbacks.XLATEOBJ_cGetPalette)
        g_callbacks.XLATEOBJ_cGetPalette(xlate, which, *count, entries);
}

} // namespace

const ENGCALLBACKS& LXEngineCallbacks() {
    return g_callbacks;
}

void LXTakeEngineCallbacks(PENGCALLBACKS gwes) {
    if (!gwes) return;
    ENGCALLBACKS copy = *gwes;
    // A table this engine patched before still leads to GWES's own entry through the old copy.
    if (copy.XLATEOBJ_cGetPalette == LXXlateGetPalette)
        copy.XLATEOBJ_cGetPalette = g_callbacks.XLATEOBJ_cGetPalette;
    g_callbacks = copy;
    gwes->XLATEOBJ_cGetPalette = LXXlateGetPalette;
}

ULONG LXXlateGetPalette(XLATEOBJ* xlate, ULONG which, ULONG count, ULONG* palette) {
    if (!g_captured || xlate != &g_captured->xlate) {
        return g_callbacks.XLATEOBJ_cGetPalette
                   ? g_callbacks.XLATEOBJ_cGetPalette(xlate, which, count, palette)
                   : 0;
    }
    ULONG* cached_count = nullptr;
    ULONG* cached = cached_palette(*g_captured, which, cached_count);
    if (!cached) return 0;
    if (!palette) return *cached_count;
    ULONG copied = count < *cached_count ? count : *cached_count;
    for (ULONG i = 0; i < copied; ++i)
        palette[i] = cached[i];
    return count > *cached_count ? count : *cached_count;
}

bool LXCaptureTranslation(XLATEOBJ* xlate) {
    auto* captured = static_cast<CapturedTranslation*>(LocalAlloc(LPTR, sizeof(CapturedTranslation)));
    if (!captured) return false;
    if (xlate) {
        captured->xlate = *xlate;
        copy_palette(xlate, xlate->iSrcType, XO_SRCPALETTE, *captured);
        copy_palette(xlate, xlate->iDstType, XO_DESTPALETTE, *captured);
        // The table belongs to the blit that passed it; the copy keeps its own, or none.
        captured->xlate.pulXlate = nullptr;
        if (xlate->pulXlate && xlate->cEntries <= kMaxPaletteEntries) {
            for (ULONG i = 0; i < xlate->cEntries; ++i)
                captured->table[i] = xlate->pulXlate[i];
            captured->xlate.pulXlate = captured->table;
        } else {
            captured->xlate.cEntries = 0;
        }
    }
    LXFreeCapturedTranslation();
    g_captured = captured;
    return true;
}

XLATEOBJ* LXCapturedTranslation() {
    return g_captured ? &g_captured->xlate : nullptr;
}

void LXFreeCapturedTranslation() {
    LocalFree(g_captured);
    g_captured = nullptr;
}

void LXCreateTrivialTranslation() {
    if (g_trivial_made) return;
    g_trivial_made = true;
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExW(&version) && version.dwMajorVersion >= 5) return;
    g_trivial_storage = {};
    g_trivial_storage.flXlate = XO_TRIVIAL;
    g_trivial = &g_trivial_storage;
}

XLATEOBJ* LXTrivialTranslation() {
    return g_trivial;
}
