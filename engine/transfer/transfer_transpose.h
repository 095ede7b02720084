// Whole-register moves of whole-element pixels (8, 16 and 32 bits) shared by the unscaled
// rotations and the scaler: blocks turned by a quarter and rows reversed.
#pragma once

#include "engine/transfer/transfer_tables.h"

#include <ce/ddi.h>

#include <emmintrin.h>
#include <xmmintrin.h>

// Blocks of whole pixels turned by a quarter: the inner step of the unscaled rotations. A block
// reads a few source rows at a few columns and writes whole registers into the destination rows.
// Its source columns and rows per element size: what one register holds, both ways.
template <class Element> constexpr LONG kLXTileSide = 16 / LONG(sizeof(Element));
template <class Element> constexpr LONG kLXTileRows = 16 / sizeof(Element);

// The 32-bit target has seven free integer registers. Left alone, the compiler keeps every row
// offset of a block (3 * stride, 5 * stride, ...) in a stack slot and reloads one before each
// access, and the loads are what bounds a block. A pointer stepped row by row and hidden from the
// optimizer by this empty statement stays in one register.
template <class Byte> [[gnu::always_inline]] inline void LXStepRows(Byte*& row, ptrdiff_t step) {
    row += step;
    asm("" : "+r"(row));
}

// Transposes the block (kLXTileRows source rows of kLXTileSide pixels): destination row I,
// pixel J takes source row J, pixel I. Source row J starts at S + J * SS, destination row I at
// D + I * DS.
template <class Element>
[[gnu::always_inline]] inline void LXTransposeTile(const BYTE* s, ptrdiff_t ss, BYTE* d, ptrdiff_t ds);

template <>
[[gnu::always_inline]] inline void LXTransposeTile<DWORD>(const BYTE* s, ptrdiff_t ss, BYTE* d,
                                                          ptrdiff_t ds) {
    auto row = [&] {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        LXStepRows(s, ss);
        return v;
    };
    __m128i r0 = row(), r1 = row(), r2 = row(), r3 = row();
    __m128i a0 = _mm_unpacklo_epi32(r0, r1), a1 = _mm_unpackhi_epi32(r0, r1);
    __m128i a2 = _mm_unpacklo_epi32(r2, r3), a3 = _mm_unpackhi_epi32(r2, r3);
    auto put = [&](__m128i v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
        LXStepRows(d, ds);
    };
    put(_mm_unpacklo_epi64(a0, a2));
    put(_mm_unpackhi_epi64(a0, a2));
    put(_mm_unpacklo_epi64(a1, a3));
    put(_mm_unpackhi_epi64(a1, a3));
}

// Words: 8 x 8 in two passes. The first takes four rows at a time through word and double-word
// interleaving, which leaves each column of the four rows as one quad word; the second meets the
// two row groups of each pair of columns in whole registers. Whole-register loads with a pass
// through the stack between measured faster than two halves of four columns from half-register
// loads.
template <>
[[gnu::always_inline]] inline void LXTransposeTile<WORD>(const BYTE* s, ptrdiff_t ss, BYTE* d, ptrdiff_t ds) {
    __m128i groups[2][4];
#pragma GCC unroll 2
    for (int g = 0; g < 2; ++g) {
        __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + ss));
        LXStepRows(s, 2 * ss);
        __m128i a0 = _mm_unpacklo_epi16(r0, r1), a1 = _mm_unpackhi_epi16(r0, r1);
        __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + ss));
        LXStepRows(s, 2 * ss);
        __m128i a2 = _mm_unpacklo_epi16(r2, r3), a3 = _mm_unpackhi_epi16(r2, r3);
        groups[g][0] = _mm_unpacklo_epi32(a0, a2), groups[g][1] = _mm_unpackhi_epi32(a0, a2);
        groups[g][2] = _mm_unpacklo_epi32(a1, a3), groups[g][3] = _mm_unpackhi_epi32(a1, a3);
    }
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi64(groups[0][q], groups[1][q]));
        LXStepRows(d, ds);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpackhi_epi64(groups[0][q], groups[1][q]));
        LXStepRows(d, ds);
    }
}

// Bytes: 16 x 16 in two passes, as the words: four rows at a time through byte and word
// interleaving, which leaves each column of the four rows as one double word; then the four row
// groups of each quarter of the columns meet in double words and whole registers, four
// destination rows at a time. What does not fit in the eight registers of the 32-bit target
// between the passes goes through the stack once, which costs less than the half-register loads
// of an 8-column block (measured).
template <>
[[gnu::always_inline]] inline void LXTransposeTile<BYTE>(const BYTE* s, ptrdiff_t ss, BYTE* d, ptrdiff_t ds) {
    // groups[g][q]: rows 4g to 4g + 3 at columns 4q to 4q + 3.
    __m128i groups[4][4];
    auto pair = [&](__m128i& low, __m128i& high) {
        __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + ss));
        LXStepRows(s, 2 * ss);
        low = _mm_unpacklo_epi8(upper, lower);
        high = _mm_unpackhi_epi8(upper, lower);
    };
#pragma GCC unroll 4
    for (int g = 0; g < 4; ++g) {
        __m128i a0, a1, a2, a3;
        pair(a0, a1);
        pair(a2, a3);
        groups[g][0] = _mm_unpacklo_epi16(a0, a2), groups[g][1] = _mm_unpackhi_epi16(a0, a2);
        groups[g][2] = _mm_unpacklo_epi16(a1, a3), groups[g][3] = _mm_unpackhi_epi16(a1, a3);
    }
    auto put = [&](__m128i v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
        LXStepRows(d, ds);
    };
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
        // Columns 4q, 4q + 1 and 4q + 2, 4q + 3 of rows 0-7, then the same of rows 8-15.
        __m128i top0 = _mm_unpacklo_epi32(groups[0][q], groups[1][q]);
        __m128i top1 = _mm_unpackhi_epi32(groups[0][q], groups[1][q]);
        __m128i bottom0 = _mm_unpacklo_epi32(groups[2][q], groups[3][q]);
        __m128i bottom1 = _mm_unpackhi_epi32(groups[2][q], groups[3][q]);
        put(_mm_unpacklo_epi64(top0, bottom0));
        put(_mm_unpackhi_epi64(top0, bottom0));
        put(_mm_unpacklo_epi64(top1, bottom1));
        put(_mm_unpackhi_epi64(top1, bottom1));
    }
}

// The elements of one register in reverse order: words by three shuffles (measured faster than
// shifts swapping the words of each pair and one shuffle), bytes first swapped in their words.
template <class Element> inline __m128i LXReverseRegister(__m128i v);
template <> inline __m128i LXReverseRegister<DWORD>(__m128i v) {
    return _mm_shuffle_epi32(v, 0x1B);
}
template <> inline __m128i LXReverseRegister<WORD>(__m128i v) {
    return _mm_shuffle_epi32(_mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B), 0x4E);
}
template <> inline __m128i LXReverseRegister<BYTE>(__m128i v) {
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    return LXReverseRegister<WORD>(v);
}

// The registers of one row reversal, from SOURCE up and from END down; stores ALIGNED to 16
// bytes when END is.
template <class Element, bool Aligned>
[[gnu::always_inline]] inline void LXReverseRegisters(const BYTE*& source, LONG registers, BYTE*& end,
                                                      ptrdiff_t ahead, ptrdiff_t end_ahead) {
    auto put = [&](BYTE* to, __m128i v) {
        if constexpr (Aligned)
            _mm_store_si128(reinterpret_cast<__m128i*>(to), v);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
    };
    LONG r = 0;
    for (; r + 4 <= registers; r += 4, source += 64, end -= 64) {
        _mm_prefetch(reinterpret_cast<const char*>(source + ahead), _MM_HINT_T0);
        // Double words are bound by memory rather than by shuffles; for them, and only for them,
        // fetching the destination early measured faster.
        if constexpr (sizeof(Element) == 4)
            _mm_prefetch(reinterpret_cast<const char*>(end - 64 + end_ahead), _MM_HINT_T0);
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            put(end - 16 * (k + 1), LXReverseRegister<Element>(
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 16 * k))));
    }
    _mm_prefetch(reinterpret_cast<const char*>(source + ahead), _MM_HINT_T0);
    for (; r < registers; ++r, source += 16, end -= 16)
        put(end - 16, LXReverseRegister<Element>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source))));
}

// COUNT elements from SOURCE stored in reverse order, the last one first, ending just before END.
// Single elements until END is aligned to 16 bytes, then whole registers, then single elements.
// The rows a caller reverses one after another lie apart in memory, which the hardware does not
// foresee: the bytes AHEAD of each source line and END_AHEAD of each destination line (a later
// row's) are fetched meanwhile.
template <class Element>
[[gnu::always_inline]] inline void LXReverseRow(const BYTE* source, LONG count, BYTE* end,
                                                ptrdiff_t ahead = 0, ptrdiff_t end_ahead = 0) {
    constexpr LONG kPerRegister = 16 / sizeof(Element);
    constexpr ptrdiff_t kSize = sizeof(Element);
    auto single = [&] {
        __builtin_memcpy(end - kSize, source, kSize);
        source += kSize;
        end -= kSize;
        --count;
    };
    const bool whole = reinterpret_cast<UINT_PTR>(end) % kSize == 0;
    if (whole)
        while (count > 0 && reinterpret_cast<UINT_PTR>(end) % 16 != 0)
            single();
    if (whole)
        LXReverseRegisters<Element, true>(source, count / kPerRegister, end, ahead, end_ahead);
    else
        LXReverseRegisters<Element, false>(source, count / kPerRegister, end, ahead, end_ahead);
    count %= kPerRegister;
    while (count > 0)
        single();
}

// Tiles of source rows far apart in memory, walked column by column, are not what the hardware
// foresees: the tiled blocks fetch each row's line AHEAD bytes further while they turn, a few rows
// a tile so that every row of a line's tiles is fetched once. Quarter turns of the frame buffer
// fetch two lines ahead at 16 and 32 bits; at 8 bits, bound by the shuffles, the fetches only
// evict (measured at 480 x 640: 16 bits 2.2 x to 1.7 x memcpy; 8 bits a fifth slower).
template <class Element> constexpr LONG kLXTurnAhead = sizeof(Element) == 1 ? 0 : 128;

template <LONG Ahead, LONG Rows, LONG TilesPerLine>
[[gnu::always_inline]] inline void LXFetchTileRows(const BYTE* s, ptrdiff_t ss, LONG phase) {
    if constexpr (Ahead != 0) {
        constexpr LONG kPerTile = Rows / TilesPerLine;
        s += phase * kPerTile * ss + Ahead;
        for (LONG r = 0; r < kPerTile; ++r, s += ss)
            _mm_prefetch(reinterpret_cast<const char*>(s), _MM_HINT_T0);
    }
}

// A block of ROWS source rows of COLUMNS elements turned by a quarter: element I of source row J
// (at S + J * SS) goes to D + I * DS + J elements. Whole tiles where they fit, single elements at
// the right and bottom edges.
template <class Element, LONG Ahead = 0>
inline void LXTransposeBlock(const BYTE* s, ptrdiff_t ss, LONG rows, LONG columns, BYTE* d, ptrdiff_t ds) {
    constexpr LONG kSide = kLXTileSide<Element>;
    constexpr LONG kRows = kLXTileRows<Element>;
    constexpr ptrdiff_t kSize = sizeof(Element);
    constexpr LONG kTilesPerLine = 64 / (kSide * kSize);
    const LONG tiled_rows = rows / kRows * kRows, tiled_columns = columns / kSide * kSide;
    LONG i = 0;
    for (LONG phase = 0; i < tiled_columns;
         i += kSide, s += kSide * kSize, d += kSide * ds, phase = (phase + 1) % kTilesPerLine) {
        for (LONG j = 0; j < tiled_rows; j += kRows) {
            LXFetchTileRows<Ahead, kRows, kTilesPerLine>(s + j * ss, ss, phase);
            LXTransposeTile<Element>(s + j * ss, ss, d + j * kSize, ds);
        }
        for (LONG k = 0; k < kSide; ++k)
            for (LONG j = tiled_rows; j < rows; ++j)
                __builtin_memcpy(d + k * ds + j * kSize, s + j * ss + k * kSize, kSize);
    }
    for (; i < columns; ++i, s += kSize, d += ds)
        for (LONG j = 0; j < rows; ++j)
            __builtin_memcpy(d + j * kSize, s + j * ss, kSize);
}

// The same with two tiles side by side in each AVX2 register (only where the processor has it).
template <class Element, LONG Ahead>
__attribute__((target("avx2"))) void LXTransposeBlockAvx2(const BYTE* s, ptrdiff_t ss, LONG rows,
                                                          LONG columns, BYTE* d, ptrdiff_t ds);

// The block routine of KERNELS, fetching AHEAD bytes ahead.
using LXTransposeBlockRoutine = void (*)(const BYTE* s, ptrdiff_t ss, LONG rows, LONG columns, BYTE* d,
                                         ptrdiff_t ds);
template <class Element, LONG Ahead = 0> LXTransposeBlockRoutine LXTransposeBlockOf(LXScaleKernels kernels) {
    constexpr LXTransposeBlockRoutine kForms[] = {LXTransposeBlock<Element, Ahead>,
                                                  LXTransposeBlockAvx2<Element, Ahead>};
    static_assert(DWORD(LXScaleKernels::Sse2) == 0 && DWORD(LXScaleKernels::Avx2) == 1);
    return kForms[DWORD(kernels)];
}
