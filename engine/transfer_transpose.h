// Whole-register moves of whole-element pixels (8, 16 and 32 bits) shared by the unscaled
// rotations and the scaler: blocks turned by a quarter and rows reversed.
#pragma once

#include <ce/ddi.h>

#include <emmintrin.h>
#include <xmmintrin.h>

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
template <class Element>
[[gnu::always_inline]] inline void LXTransposeTile(const BYTE* s, ptrdiff_t ss, BYTE* d, ptrdiff_t ds);

template <>
[[gnu::always_inline]] inline void LXTransposeTile<DWORD>(const BYTE* s, ptrdiff_t ss, BYTE* d,
                                                          ptrdiff_t ds) {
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

// Words: 8 x 8 as two halves of four source columns each, so that every step fits the eight
// registers of the 32-bit target: eight half rows in, four whole destination rows out.
[[gnu::always_inline]] inline void LXTransposeHalfTile16(const BYTE* s, ptrdiff_t ss, BYTE* d, ptrdiff_t ds) {
    auto half_row = [&](int i) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i * ss)); };
    // Pixels 0-3 of rows 0 and 1 interleaved, then of rows 2-3, 4-5, 6-7.
    __m128i a0 = _mm_unpacklo_epi16(half_row(0), half_row(1));
    __m128i a1 = _mm_unpacklo_epi16(half_row(2), half_row(3));
    __m128i a2 = _mm_unpacklo_epi16(half_row(4), half_row(5));
    __m128i a3 = _mm_unpacklo_epi16(half_row(6), half_row(7));
    // Pixels 0 and 1 of rows 0-3, pixels 2 and 3 of rows 0-3; the same of rows 4-7.
    __m128i b0 = _mm_unpacklo_epi32(a0, a1), b1 = _mm_unpackhi_epi32(a0, a1);
    __m128i b2 = _mm_unpacklo_epi32(a2, a3), b3 = _mm_unpackhi_epi32(a2, a3);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi64(b0, b2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + ds), _mm_unpackhi_epi64(b0, b2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * ds), _mm_unpacklo_epi64(b1, b3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * ds), _mm_unpackhi_epi64(b1, b3));
}

template <>
[[gnu::always_inline]] inline void LXTransposeTile<WORD>(const BYTE* s, ptrdiff_t ss, BYTE* d, ptrdiff_t ds) {
    LXTransposeHalfTile16(s, ss, d, ds);
    LXTransposeHalfTile16(s + 8, ss, d + 4 * ds, ds);
}

// Bytes: 16 x 16, every load and store a whole register. The steps are unrolled so that the
// arrays are registers (and a few spills) rather than memory.
template <>
[[gnu::always_inline]] inline void LXTransposeTile<BYTE>(const BYTE* s, ptrdiff_t ss, BYTE* d, ptrdiff_t ds) {
    __m128i r[16], a[16], b[16], c[16];
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * ss));
// a[i], a[i + 8]: rows 2i and 2i + 1 interleaved, pixels 0-7 and 8-15.
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i) {
        a[i] = _mm_unpacklo_epi8(r[2 * i], r[2 * i + 1]);
        a[i + 8] = _mm_unpackhi_epi8(r[2 * i], r[2 * i + 1]);
    }
// b[8h + 4q + j]: rows 4j to 4j + 3 at pixels 8h + 4q to 8h + 4q + 3.
#pragma GCC unroll 16
    for (int h = 0; h < 2; ++h)
#pragma GCC unroll 16
        for (int j = 0; j < 4; ++j) {
            b[8 * h + j] = _mm_unpacklo_epi16(a[8 * h + 2 * j], a[8 * h + 2 * j + 1]);
            b[8 * h + 4 + j] = _mm_unpackhi_epi16(a[8 * h + 2 * j], a[8 * h + 2 * j + 1]);
        }
// c[g + 2k + m]: rows 8k to 8k + 7 at pixels g + 2m and g + 2m + 1, for groups g of four pixels.
#pragma GCC unroll 16
    for (int g = 0; g < 16; g += 4)
#pragma GCC unroll 16
        for (int k = 0; k < 2; ++k) {
            c[g + 2 * k] = _mm_unpacklo_epi32(b[g + 2 * k], b[g + 2 * k + 1]);
            c[g + 2 * k + 1] = _mm_unpackhi_epi32(b[g + 2 * k], b[g + 2 * k + 1]);
        }
#pragma GCC unroll 16
    for (int g = 0; g < 16; g += 4)
#pragma GCC unroll 16
        for (int m = 0; m < 2; ++m) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + (g + 2 * m) * ds),
                             _mm_unpacklo_epi64(c[g + m], c[g + 2 + m]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + (g + 2 * m + 1) * ds),
                             _mm_unpackhi_epi64(c[g + m], c[g + 2 + m]));
        }
}

// The elements of one register in reverse order. The shuffle unit is the scarce one, so the
// narrow elements swap halves of their pairs with shifts and leave one shuffle of double words.
template <class Element> inline __m128i LXReverseRegister(__m128i v);
template <> inline __m128i LXReverseRegister<DWORD>(__m128i v) {
    return _mm_shuffle_epi32(v, 0x1B);
}
template <> inline __m128i LXReverseRegister<WORD>(__m128i v) {
    v = _mm_or_si128(_mm_slli_epi32(v, 16), _mm_srli_epi32(v, 16));
    return _mm_shuffle_epi32(v, 0x1B);
}
template <> inline __m128i LXReverseRegister<BYTE>(__m128i v) {
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    return LXReverseRegister<WORD>(v);
}

// COUNT elements from SOURCE stored in reverse order, the last one first, ending just before END.
// The rows a caller reverses one after another lie apart in memory, which the hardware does not
// foresee: the bytes AHEAD of each source line (the next row's) are fetched meanwhile.
template <class Element>
inline void LXReverseRow(const BYTE* source, LONG count, BYTE* end, ptrdiff_t ahead = 0) {
    constexpr LONG kPerRegister = 16 / sizeof(Element);
    constexpr ptrdiff_t kSize = sizeof(Element);
    LONG i = 0;
    for (; i + 4 * kPerRegister <= count; i += 4 * kPerRegister, source += 64, end -= 64) {
        _mm_prefetch(reinterpret_cast<const char*>(source + ahead), _MM_HINT_T0);
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 16 * k));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 16 * (k + 1)), LXReverseRegister<Element>(v));
        }
    }
    _mm_prefetch(reinterpret_cast<const char*>(source + ahead), _MM_HINT_T0);
    for (; i + kPerRegister <= count; i += kPerRegister, source += 16, end -= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 16), LXReverseRegister<Element>(v));
    }
    for (; i < count; ++i, source += kSize, end -= kSize)
        __builtin_memcpy(end - kSize, source, kSize);
}

// A block of ROWS source rows of COLUMNS elements turned by a quarter: element I of source row J
// (at S + J * SS) goes to D + I * DS + J elements. Whole tiles where they fit, single elements at
// the right and bottom edges.
template <class Element>
inline void LXTransposeBlock(const BYTE* s, ptrdiff_t ss, LONG rows, LONG columns, BYTE* d, ptrdiff_t ds) {
    constexpr LONG kSide = kLXTileSide<Element>;
    constexpr LONG kRows = kLXTileRows<Element>;
    constexpr ptrdiff_t kSize = sizeof(Element);
    const LONG tiled_rows = rows / kRows * kRows, tiled_columns = columns / kSide * kSide;
    LONG i = 0;
    for (; i < tiled_columns; i += kSide, s += kSide * kSize, d += kSide * ds) {
        for (LONG j = 0; j < tiled_rows; j += kRows)
            LXTransposeTile<Element>(s + j * ss, ss, d + j * kSize, ds);
        for (LONG k = 0; k < kSide; ++k)
            for (LONG j = tiled_rows; j < rows; ++j)
                __builtin_memcpy(d + k * ds + j * kSize, s + j * ss + k * kSize, kSize);
    }
    for (; i < columns; ++i, s += kSize, d += ds)
        for (LONG j = 0; j < rows; ++j)
            __builtin_memcpy(d + j * kSize, s + j * ss, kSize);
}
