// The driver object's ReadPixel and WritePixel routines per depth, with and without the device
// palette, as inline templates: the object holds pointers to them, and the scaler, which finds the
// pair the object chose, calls them directly so that no pixel goes through a pointer.
#pragma once

#include "engine/pixel_access.h"
#include "engine/video_driver.h"

template <ULONG Bpp> ULONG LXReadRaw(CLXVideoDriver*, const BYTE* row, LONG x) {
    return LXPixelAccess<Bpp>::Get(row, x);
}

// An index beyond the device's colour count has no entry; it reads as black.
template <ULONG Bpp> ULONG LXReadPalette(CLXVideoDriver* driver, const BYTE* row, LONG x) {
    ULONG index = LXPixelAccess<Bpp>::Get(row, x);
    return index < driver->PaletteSize ? driver->PaletteCopy[index] : 0;
}

template <ULONG Bpp> void LXWriteRaw(CLXVideoDriver*, BYTE* row, LONG x, ULONG colour) {
    LXPixelAccess<Bpp>::Put(row, x, colour);
}

inline void LXWriteMono(CLXVideoDriver*, BYTE* row, LONG x, ULONG colour) {
    LXPixelAccess<1>::Put(row, x, colour != 0);
}

// The device's colour lookup is a search of its whole palette, and the same colours come back
// frame after frame: its answers are kept per colour in a table indexed by a hash, each entry the
// colour in the low half and above it the index (all a palette pixel can hold) with a bit that
// marks it used. The entries go in pairs, the later answer first: a colour is looked up again
// only when two others of its pair came after it. The answers only hold for one palette, so a
// new palette (or a new activation) forgets them all.
inline constexpr ULONG kLXRealizedColourBits = 16;
inline constexpr ULONG kLXRealizedColours = 1u << kLXRealizedColourBits;
inline constexpr ULONGLONG kLXRealizedUsed = ULONGLONG(1) << 40;

inline ULONG LXRealizedSlot(ULONG colour) {
    return (colour * 0x9E3779B1u) >> (32 - kLXRealizedColourBits);
}

// Neighbouring destination pixels mostly share a colour, so the last lookup is kept in front.
inline ULONG LXRealizedIndex(CLXVideoDriver& driver, ULONG colour) {
    if (driver.RealizedColorValid && driver.RealizedColor == colour) return driver.RealizedIndex;
    ULONGLONG* pair =
        driver.RealizedColours ? driver.RealizedColours + (LXRealizedSlot(colour) & ~1u) : nullptr;
    auto holds = [colour](ULONGLONG entry) { return (entry & kLXRealizedUsed) && ULONG(entry) == colour; };
    ULONG index;
    if (pair && holds(pair[0])) {
        index = ULONG(pair[0] >> 32) & 0xFF;
    } else if (pair && holds(pair[1])) {
        index = ULONG(pair[1] >> 32) & 0xFF;
    } else {
        auto realize = driver.DeviceTable.Table.DrvRealizeColor;
        index = realize ? realize(1, driver.PaletteSize, driver.PaletteCopy, colour) & 0xFF : 0;
        if (pair) {
            pair[1] = pair[0];
            pair[0] = colour | ULONGLONG(index) << 32 | kLXRealizedUsed;
        }
    }
    driver.RealizedColor = colour;
    driver.RealizedIndex = index;
    driver.RealizedColorValid = TRUE;
    return index;
}

template <ULONG Bpp> void LXWritePalette(CLXVideoDriver* driver, BYTE* row, LONG x, ULONG colour) {
    LXPixelAccess<Bpp>::Put(row, x, LXRealizedIndex(*driver, colour));
}

// Per depth: the pair without a palette, and the pair with one.
struct LXPixelRoutines {
    ULONG Bpp;
    LXReadPixelRoutine Read, ReadWithPalette;
    LXWritePixelRoutine Write, WriteWithPalette;
};
inline constexpr LXPixelRoutines kLXPixelRoutines[] = {
    {1, LXReadRaw<1>, LXReadRaw<1>, LXWriteMono, LXWriteMono},
    {2, LXReadRaw<2>, LXReadPalette<2>, LXWriteRaw<2>, LXWritePalette<2>},
    {4, LXReadRaw<4>, LXReadPalette<4>, LXWriteRaw<4>, LXWritePalette<4>},
    {8, LXReadRaw<8>, LXReadPalette<8>, LXWriteRaw<8>, LXWritePalette<8>},
    {16, LXReadRaw<16>, LXReadRaw<16>, LXWriteRaw<16>, LXWriteRaw<16>},
    {24, LXReadRaw<24>, LXReadRaw<24>, LXWriteRaw<24>, LXWriteRaw<24>},
    {32, LXReadRaw<32>, LXReadRaw<32>, LXWriteRaw<32>, LXWriteRaw<32>},
};
