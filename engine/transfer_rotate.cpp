// The unscaled rotations of the virtual frame buffer onto the panel's surface, one per angle and
// depth, and the rotation of a whole surface for the overlay images. The rotations walk the
// destination by pointer steps of one row or one pixel: no division, no clipping (the caller keeps
// the rectangle inside ViewRect, so the destination lies inside the panel).
#include "engine/frame_buffer.h"
#include "engine/pixel_access.h"
#include "engine/video_driver.h"

#include <algorithm>
#include <emmintrin.h>
#include <type_traits>

namespace {

// Blocks of whole pixels turned by a quarter: the inner step of the unscaled rotations. A block
// reads a few source rows at a few columns and writes whole registers into the destination rows.
// Its source columns and rows per element size: the rows are what one register holds.
template <class Element>
constexpr LONG kLXTileSide = sizeof(Element) == 4   ? 4
                             : sizeof(Element) == 2 ? 8
                                                    : 16;
template <class Element> constexpr LONG kLXTileRows = 16 / sizeof(Element);

// Transposes the block (kLXTileRows source rows of kLXTileSide pixels): destination row I,
// pixel J takes source row J, pixel I. Source row J starts at S + J * SS, destination row I at
// D + I * DS.
template <class Element> inline void LXTransposeTile(const BYTE* s, ptrdiff_t ss, BYTE* d, ptrdiff_t ds);

template <> inline void LXTransposeTile<DWORD>(const BYTE* s, ptrdiff_t ss, BYTE* d, ptrdiff_t ds) {
    __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 0 * ss));
    __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 1 * ss));
    __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * ss));
    __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * ss));
    __m128i a0 = _mm_unpacklo_epi32(r0, r1), a1 = _mm_unpackhi_epi32(r0, r1);
    __m128i a2 = _mm_unpacklo_epi32(r2, r3), a3 = _mm_unpackhi_epi32(r2, r3);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + (0) * ds), _mm_unpacklo_epi64(a0, a2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + (1) * ds), _mm_unpackhi_epi64(a0, a2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + (2) * ds), _mm_unpacklo_epi64(a1, a3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + (3) * ds), _mm_unpackhi_epi64(a1, a3));
}

template <> inline void LXTransposeTile<WORD>(const BYTE* s, ptrdiff_t ss, BYTE* d, ptrdiff_t ds) {
    __m128i r[8];
    for (int i = 0; i < 8; ++i)
        r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * ss));
    __m128i a[8], b[8];
    for (int i = 0; i < 4; ++i) {
        a[i] = _mm_unpacklo_epi16(r[2 * i], r[2 * i + 1]);     // pixels 0-3 of rows 2i, 2i+1
        a[i + 4] = _mm_unpackhi_epi16(r[2 * i], r[2 * i + 1]); // pixels 4-7
    }
    for (int h = 0; h < 2; ++h) {
        for (int i = 0; i < 2; ++i) {
            b[4 * h + i] = _mm_unpacklo_epi32(a[4 * h + 2 * i], a[4 * h + 2 * i + 1]);
            b[4 * h + i + 2] = _mm_unpackhi_epi32(a[4 * h + 2 * i], a[4 * h + 2 * i + 1]);
        }
    }
    // b[4h + 0]: pixels 4h, 4h+1 of rows 0-3; b[4h + 1] of rows 4-7; b[4h + 2], b[4h + 3]: 4h+2, 4h+3.
    for (int h = 0; h < 2; ++h) {
        for (int k = 0; k < 2; ++k) {
            __m128i lo = b[4 * h + 2 * k], hi = b[4 * h + 2 * k + 1];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + (4 * h + 2 * k) * ds),
                             _mm_unpacklo_epi64(lo, hi));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + (4 * h + 2 * k + 1) * ds),
                             _mm_unpackhi_epi64(lo, hi));
        }
    }
}

// Bytes: 16 x 16, every load and store a whole register.
template <> inline void LXTransposeTile<BYTE>(const BYTE* s, ptrdiff_t ss, BYTE* d, ptrdiff_t ds) {
    __m128i r[16], a[16], b[16], c[16];
    for (int i = 0; i < 16; ++i)
        r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * ss));
    // a[i], a[i + 8]: rows 2i and 2i + 1 interleaved, pixels 0-7 and 8-15.
    for (int i = 0; i < 8; ++i) {
        a[i] = _mm_unpacklo_epi8(r[2 * i], r[2 * i + 1]);
        a[i + 8] = _mm_unpackhi_epi8(r[2 * i], r[2 * i + 1]);
    }
    // b[8h + 4q + j]: rows 4j to 4j + 3 at pixels 8h + 4q to 8h + 4q + 3.
    for (int h = 0; h < 2; ++h)
        for (int j = 0; j < 4; ++j) {
            b[8 * h + j] = _mm_unpacklo_epi16(a[8 * h + 2 * j], a[8 * h + 2 * j + 1]);
            b[8 * h + 4 + j] = _mm_unpackhi_epi16(a[8 * h + 2 * j], a[8 * h + 2 * j + 1]);
        }
    // c[g + 2k + m]: rows 8k to 8k + 7 at pixels g + 2m and g + 2m + 1, for groups g of four pixels.
    for (int g = 0; g < 16; g += 4)
        for (int k = 0; k < 2; ++k) {
            c[g + 2 * k] = _mm_unpacklo_epi32(b[g + 2 * k], b[g + 2 * k + 1]);
            c[g + 2 * k + 1] = _mm_unpackhi_epi32(b[g + 2 * k], b[g + 2 * k + 1]);
        }
    for (int g = 0; g < 16; g += 4)
        for (int m = 0; m < 2; ++m) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + (g + 2 * m) * ds),
                             _mm_unpacklo_epi64(c[g + m], c[g + 2 + m]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + (g + 2 * m + 1) * ds),
                             _mm_unpackhi_epi64(c[g + m], c[g + 2 + m]));
        }
}

// Where a source pixel (x, y) of the view lands, as a start for the row's first pixel and a step
// per pixel along the row, on the panel of PW x PH:
//   90: (y - T, PH - 1 - (x - L))   180: (PW - 1 - (x - L), PH - 1 - (y - T))
//   270: (PW - 1 - (y - T), x - L)
// One pixel at a time: the packed depths, 24 bits, and the edges of the tiled forms.
template <ULONG Bpp, LONG Angle>
void rotate_pixels(const CLXVideoDriver& driver, SURFOBJ* destination, const SURFOBJ* frame_buffer,
                   const RECTL& rect) {
    using Access = LXPixelAccess<Bpp>;
    const LONG L = driver.ViewRect.left, T = driver.ViewRect.top;
    const LONG PW = LONG(driver.Config.PhysicalMode.Width), PH = LONG(driver.Config.PhysicalMode.Height);
    const LONG delta = destination->lDelta;
    const LONG width = rect.right - rect.left;
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        const BYTE* source = LXSurfaceRow(frame_buffer, y);
        LONG x = rect.left;
        if constexpr (Angle == 90) {
            LONG column = y - T;
            BYTE* row = LXSurfaceRow(destination, PH - 1 - (x - L));
            for (LONG i = 0; i < width; ++i, row -= delta)
                Access::Put(row, column, Access::Get(source, x + i));
        } else if constexpr (Angle == 180) {
            BYTE* row = LXSurfaceRow(destination, PH - 1 - (y - T));
            LONG column = PW - 1 - (x - L);
            for (LONG i = 0; i < width; ++i)
                Access::Put(row, column - i, Access::Get(source, x + i));
        } else {
            static_assert(Angle == 270);
            LONG column = PW - 1 - (y - T);
            BYTE* row = LXSurfaceRow(destination, x - L);
            for (LONG i = 0; i < width; ++i, row += delta)
                Access::Put(row, column, Access::Get(source, x + i));
        }
    }
}

// Quarter turns of whole-element pixels in strips of source rows, each strip cut into blocks. A
// strip of 64 bytes' worth of rows fills one whole cache line of each destination row it crosses.
template <class Element, LONG Angle>
void rotate_tiled(const CLXVideoDriver& driver, SURFOBJ* destination, const SURFOBJ* frame_buffer,
                  const RECTL& rect) {
    constexpr LONG kSide = kLXTileSide<Element>;
    constexpr LONG kRows = kLXTileRows<Element>;
    constexpr LONG kStrip = 64 / LONG(sizeof(Element));
    constexpr ptrdiff_t kSize = sizeof(Element);
    static_assert(kStrip % kRows == 0);
    const LONG L = driver.ViewRect.left, T = driver.ViewRect.top;
    const LONG PW = LONG(driver.Config.PhysicalMode.Width), PH = LONG(driver.Config.PhysicalMode.Height);
    // One source column further is one destination row up (90) or down (270).
    const ptrdiff_t row_step = Angle == 90 ? -ptrdiff_t(destination->lDelta) : destination->lDelta;
    // The next source row in the order of rising destination column.
    const ptrdiff_t source_step = Angle == 90 ? frame_buffer->lDelta : -ptrdiff_t(frame_buffer->lDelta);
    const LONG x0 = rect.left, x1 = rect.right;
    const LONG tiled_end = x0 + (x1 - x0) / kSide * kSide;

    LONG y = rect.top;
    // Whole strips, then one of the whole blocks left; the last few rows one pixel at a time.
    for (LONG strip; (strip = std::min(kStrip, (rect.bottom - y) / kRows * kRows)) != 0; y += strip) {
        // The strip's source rows in the order of rising destination column.
        const BYTE* source = LXSurfaceRow(frame_buffer, Angle == 90 ? y : y + strip - 1) + x0 * kSize;
        BYTE* first = Angle == 90 ? LXSurfaceRow(destination, PH - 1 - (x0 - L)) + (y - T) * kSize
                                  : LXSurfaceRow(destination, x0 - L) + (PW - strip - (y - T)) * kSize;
        for (LONG x = x0; x < tiled_end; x += kSide, source += kSide * kSize, first += kSide * row_step)
            for (LONG k = 0; k < strip; k += kRows)
                LXTransposeTile<Element>(source + k * source_step, source_step, first + k * kSize, row_step);
        for (LONG x = tiled_end; x < x1; ++x, source += kSize, first += row_step)
            for (LONG j = 0; j < strip; ++j)
                __builtin_memcpy(first + j * kSize, source + j * source_step, kSize);
    }
    if (y < rect.bottom)
        rotate_pixels<kSize * 8, Angle>(driver, destination, frame_buffer, {x0, y, x1, rect.bottom});
}

// The elements of one register in reverse order.
template <class Element> __m128i reverse_register(__m128i v);
template <> __m128i reverse_register<DWORD>(__m128i v) {
    return _mm_shuffle_epi32(v, 0x1B);
}
template <> __m128i reverse_register<WORD>(__m128i v) {
    v = _mm_shufflelo_epi16(_mm_shufflehi_epi16(v, 0x1B), 0x1B);
    return _mm_shuffle_epi32(v, 0x4E);
}
template <> __m128i reverse_register<BYTE>(__m128i v) {
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    return reverse_register<WORD>(v);
}

// Half turn of whole-element pixels: each source row reversed into one destination row, a
// register at a time.
template <class Element>
void rotate_half(const CLXVideoDriver& driver, SURFOBJ* destination, const SURFOBJ* frame_buffer,
                 const RECTL& rect) {
    constexpr LONG kPerRegister = 16 / sizeof(Element);
    constexpr ptrdiff_t kSize = sizeof(Element);
    const LONG L = driver.ViewRect.left, T = driver.ViewRect.top;
    const LONG PW = LONG(driver.Config.PhysicalMode.Width), PH = LONG(driver.Config.PhysicalMode.Height);
    const LONG width = rect.right - rect.left;
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        const BYTE* source = LXSurfaceRow(frame_buffer, y) + rect.left * kSize;
        // One past the destination of the row's first pixel; it walks down as the source walks up.
        BYTE* end = LXSurfaceRow(destination, PH - 1 - (y - T)) + (PW - (rect.left - L)) * kSize;
        LONG i = 0;
        for (; i + kPerRegister <= width; i += kPerRegister, source += 16, end -= 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 16), reverse_register<Element>(v));
        }
        for (; i < width; ++i, source += kSize, end -= kSize)
            __builtin_memcpy(end - kSize, source, kSize);
    }
}

template <ULONG Bpp> struct WholeElement { using Type = void; };
template <> struct WholeElement<8> { using Type = BYTE; };
template <> struct WholeElement<16> { using Type = WORD; };
template <> struct WholeElement<32> { using Type = DWORD; };

template <ULONG Bpp, LONG Angle>
void rotate(const CLXVideoDriver& driver, SURFOBJ* destination, const SURFOBJ* frame_buffer,
            const RECTL* rect) {
    using Element = typename WholeElement<Bpp>::Type;
    if constexpr (std::is_void_v<Element>)
        rotate_pixels<Bpp, Angle>(driver, destination, frame_buffer, *rect);
    else if constexpr (Angle == 180)
        rotate_half<Element>(driver, destination, frame_buffer, *rect);
    else
        rotate_tiled<Element, Angle>(driver, destination, frame_buffer, *rect);
}

} // namespace

template <ULONG Bpp>
void CLXVideoDriver::Rotate90(CLXVideoDriver* driver, SURFOBJ* destination, SURFOBJ* frame_buffer,
                              const RECTL* rect) {
    rotate<Bpp, 90>(*driver, destination, frame_buffer, rect);
}

template <ULONG Bpp>
void CLXVideoDriver::Rotate180(CLXVideoDriver* driver, SURFOBJ* destination, SURFOBJ* frame_buffer,
                               const RECTL* rect) {
    rotate<Bpp, 180>(*driver, destination, frame_buffer, rect);
}

template <ULONG Bpp>
void CLXVideoDriver::Rotate270(CLXVideoDriver* driver, SURFOBJ* destination, SURFOBJ* frame_buffer,
                               const RECTL* rect) {
    rotate<Bpp, 270>(*driver, destination, frame_buffer, rect);
}

// Every depth the fast-path table names.
template void CLXVideoDriver::Rotate90<1>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<1>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<1>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<2>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<2>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<2>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<4>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<4>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<4>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<8>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<8>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<8>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<16>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<16>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<16>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<24>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<24>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<24>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<32>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<32>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<32>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);

SURFOBJ* CLXVideoDriver::RotateSurface(const SURFOBJ* surface, LONG angle) {
    if (!surface || !surface->pvScan0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const LXPlainPixels* pixels = LXPlainPixelsOf(surface->iBitmapFormat);
    if (!pixels) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const LONG W = surface->sizlBitmap.cx, H = surface->sizlBitmap.cy;
    bool upright = angle == 0 || angle == 180;
    SURFOBJ* turned = LXCreateSurface(nullptr, surface->dhpdev, surface->hdev, upright ? W : H,
                                      upright ? H : W, surface->iBitmapFormat, LXSurfaceMemory::Heap);
    if (!turned) return nullptr;
    if (angle != 0 && angle != 90 && angle != 180 && angle != 270) return turned;

    for (LONG y = 0; y < H; ++y) {
        const BYTE* row = LXSurfaceRow(surface, y);
        for (LONG x = 0; x < W; ++x) {
            POINT to = angle == 0     ? POINT{x, y}
                       : angle == 90  ? POINT{y, W - 1 - x}
                       : angle == 180 ? POINT{W - 1 - x, H - 1 - y}
                                      : POINT{H - 1 - y, x};
            pixels->Put(LXSurfaceRow(turned, to.y), to.x, pixels->Get(row, x));
        }
    }
    return turned;
}
