// Raw pixel access in a row of an engine surface, per depth. Pixels of 1, 2 and 4 bits are packed
// from the most significant bit of each byte down; 8, 16 and 32 bits are one byte, word or
// double word; 24 bits are three bytes, least significant first.
#pragma once

#include <ce/ddi.h>

template <ULONG Bpp> struct LXPixelAccess;

// The packed depths: pixel 0 of a row sits in the highest bits of byte 0.
template <ULONG Bpp> struct LXPackedPixelAccess {
    static constexpr ULONG kPerByte = 8 / Bpp;
    static constexpr ULONG kMask = (1u << Bpp) - 1;
    static ULONG Shift(LONG x) { return (kPerByte - 1 - ULONG(x) % kPerByte) * Bpp; }
    static ULONG Get(const BYTE* row, LONG x) { return (row[ULONG(x) / kPerByte] >> Shift(x)) & kMask; }
    static void Put(BYTE* row, LONG x, ULONG value) {
        BYTE& byte = row[ULONG(x) / kPerByte];
        ULONG shift = Shift(x);
        byte = BYTE((byte & ~(kMask << shift)) | ((value & kMask) << shift));
    }
};

template <> struct LXPixelAccess<1> : LXPackedPixelAccess<1> {};
template <> struct LXPixelAccess<2> : LXPackedPixelAccess<2> {};
template <> struct LXPixelAccess<4> : LXPackedPixelAccess<4> {};

// Whole elements; rows of the engine's surfaces are element-aligned, memcpy keeps the access
// defined for any byte buffer and compiles to one load or store.
template <class Element> struct LXElementPixelAccess {
    static ULONG Get(const BYTE* row, LONG x) {
        Element value;
        __builtin_memcpy(&value, row + static_cast<ptrdiff_t>(x) * sizeof(Element), sizeof value);
        return value;
    }
    static void Put(BYTE* row, LONG x, ULONG value) {
        Element element = static_cast<Element>(value);
        __builtin_memcpy(row + static_cast<ptrdiff_t>(x) * sizeof(Element), &element, sizeof element);
    }
};

template <> struct LXPixelAccess<8> : LXElementPixelAccess<BYTE> {};
template <> struct LXPixelAccess<16> : LXElementPixelAccess<WORD> {};
template <> struct LXPixelAccess<32> : LXElementPixelAccess<DWORD> {};

template <> struct LXPixelAccess<24> {
    static ULONG Get(const BYTE* row, LONG x) {
        const BYTE* p = row + static_cast<ptrdiff_t>(x) * 3;
        return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16;
    }
    static void Put(BYTE* row, LONG x, ULONG value) {
        BYTE* p = row + static_cast<ptrdiff_t>(x) * 3;
        p[0] = BYTE(value);
        p[1] = BYTE(value >> 8);
        p[2] = BYTE(value >> 16);
    }
};

// Row Y of SURFACE.
inline BYTE* LXSurfaceRow(const SURFOBJ* surface, LONG y) {
    return static_cast<BYTE*>(surface->pvScan0) + static_cast<ptrdiff_t>(y) * surface->lDelta;
}

// The plain get and put of a format code, without palette handling; null for a code without one.
using LXPlainGet = ULONG (*)(const BYTE* row, LONG x);
using LXPlainPut = void (*)(BYTE* row, LONG x, ULONG value);
struct LXPlainPixels {
    ULONG Format;
    LXPlainGet Get;
    LXPlainPut Put;
};
const LXPlainPixels* LXPlainPixelsOf(ULONG format);

// The driver object's ReadPixel and WritePixel for DEPTH, through the device palette where the
// screen's pixels index it; false for a depth without routines.
class CLXVideoDriver;
bool LXChoosePixelRoutines(CLXVideoDriver& driver, ULONG depth);
// Forgets the device's colour lookups WritePixel kept, and the scaler's sums of the palette's
// colours: the palette has changed.
void LXForgetRealizedColours(CLXVideoDriver& driver);
void LXFreeRealizedColours(CLXVideoDriver& driver);
