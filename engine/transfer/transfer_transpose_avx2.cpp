// Quarter turns of blocks in AVX2 registers: the SSE2 tiles' interleaving steps (LXTransposeTile)
// work within each 16-byte lane, so a 32-byte register turns two tiles side by side at the cost
// of one, the left one's columns into the first destination rows and the right one's into the
// rows after them.
#include "engine/transfer/transfer_transpose.h"

#include <immintrin.h>

namespace {

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i load(const BYTE* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The low lane into destination row D, the high lane into the row HALF further.
[[gnu::target("avx2"), gnu::always_inline]] inline void put(BYTE*& d, ptrdiff_t ds, ptrdiff_t half,
                                                            __m256i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + half), _mm256_extracti128_si256(v, 1));
    LXStepRows(d, ds);
}

// Lanes of A and B interleaved in elements of SIZE bytes: the low halves of each 16-byte lane, or
// the high ones.
template <int Size> [[gnu::target("avx2"), gnu::always_inline]] inline __m256i low(__m256i a, __m256i b) {
    if constexpr (Size == 1) return _mm256_unpacklo_epi8(a, b);
    if constexpr (Size == 2) return _mm256_unpacklo_epi16(a, b);
    if constexpr (Size == 4) return _mm256_unpacklo_epi32(a, b);
    if constexpr (Size == 8) return _mm256_unpacklo_epi64(a, b);
}
template <int Size> [[gnu::target("avx2"), gnu::always_inline]] inline __m256i high(__m256i a, __m256i b) {
    if constexpr (Size == 1) return _mm256_unpackhi_epi8(a, b);
    if constexpr (Size == 2) return _mm256_unpackhi_epi16(a, b);
    if constexpr (Size == 4) return _mm256_unpackhi_epi32(a, b);
    if constexpr (Size == 8) return _mm256_unpackhi_epi64(a, b);
}

// Four rows from S (which moves past them) interleaved in pairs at SIZE, then the pairs at twice
// SIZE: QUAD[K] holds, per lane, columns of the four rows in groups of four elements.
template <int Size>
[[gnu::target("avx2"), gnu::always_inline]] inline void four_rows(const BYTE*& s, ptrdiff_t ss,
                                                                  __m256i (&quad)[4]) {
    const __m256i r0 = load(s), r1 = load(s + ss);
    LXStepRows(s, 2 * ss);
    const __m256i r2 = load(s), r3 = load(s + ss);
    LXStepRows(s, 2 * ss);
    const __m256i a0 = low<Size>(r0, r1), a1 = high<Size>(r0, r1);
    const __m256i a2 = low<Size>(r2, r3), a3 = high<Size>(r2, r3);
    quad[0] = low<2 * Size>(a0, a2), quad[1] = high<2 * Size>(a0, a2);
    quad[2] = low<2 * Size>(a1, a3), quad[3] = high<2 * Size>(a1, a3);
}

template <class Element> struct WideTile;

// 4 rows of 8 double words: four rows interleaved are the destination rows.
template <> struct WideTile<DWORD> {
    [[gnu::target("avx2"), gnu::always_inline]] static void turn(const BYTE* s, ptrdiff_t ss, BYTE* d,
                                                                 ptrdiff_t ds) {
        __m256i rows[4];
        four_rows<4>(s, ss, rows);
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q)
            put(d, ds, 4 * ds, rows[q]);
    }
};

// 8 rows of 16 words: two groups of four rows, which meet in quad words.
template <> struct WideTile<WORD> {
    [[gnu::target("avx2"), gnu::always_inline]] static void turn(const BYTE* s, ptrdiff_t ss, BYTE* d,
                                                                 ptrdiff_t ds) {
        __m256i groups[2][4];
        four_rows<2>(s, ss, groups[0]);
        four_rows<2>(s, ss, groups[1]);
        const ptrdiff_t half = 8 * ds;
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q) {
            put(d, ds, half, low<8>(groups[0][q], groups[1][q]));
            put(d, ds, half, high<8>(groups[0][q], groups[1][q]));
        }
    }
};

// 16 rows of 32 bytes: four groups of four rows, which meet in double words and quad words.
template <> struct WideTile<BYTE> {
    [[gnu::target("avx2"), gnu::always_inline]] static void turn(const BYTE* s, ptrdiff_t ss, BYTE* d,
                                                                 ptrdiff_t ds) {
        __m256i groups[4][4];
#pragma GCC unroll 4
        for (int g = 0; g < 4; ++g)
            four_rows<1>(s, ss, groups[g]);
        const ptrdiff_t half = 16 * ds;
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q) {
            const __m256i top0 = low<4>(groups[0][q], groups[1][q]),
                          top1 = high<4>(groups[0][q], groups[1][q]);
            const __m256i bottom0 = low<4>(groups[2][q], groups[3][q]),
                          bottom1 = high<4>(groups[2][q], groups[3][q]);
            put(d, ds, half, low<8>(top0, bottom0));
            put(d, ds, half, high<8>(top0, bottom0));
            put(d, ds, half, low<8>(top1, bottom1));
            put(d, ds, half, high<8>(top1, bottom1));
        }
    }
};

} // namespace

template <class Element, LONG Ahead>
__attribute__((target("avx2"))) void LXTransposeBlockAvx2(const BYTE* s, ptrdiff_t ss, LONG rows,
                                                          LONG columns, BYTE* d, ptrdiff_t ds) {
    constexpr LONG kSide = 2 * kLXTileSide<Element>;
    constexpr LONG kRows = kLXTileRows<Element>;
    constexpr ptrdiff_t kSize = sizeof(Element);
    constexpr LONG kTilesPerLine = 64 / (kSide * kSize);
    const LONG tiled_rows = rows / kRows * kRows, wide_columns = columns / kSide * kSide;
    for (LONG i = 0, phase = 0; i < wide_columns;
         i += kSide, s += kSide * kSize, d += kSide * ds, phase = (phase + 1) % kTilesPerLine) {
        for (LONG j = 0; j < tiled_rows; j += kRows) {
            LXFetchTileRows<Ahead, kRows, kTilesPerLine>(s + j * ss, ss, phase);
            WideTile<Element>::turn(s + j * ss, ss, d + j * kSize, ds);
        }
        for (LONG k = 0; k < kSide; ++k)
            for (LONG j = tiled_rows; j < rows; ++j)
                __builtin_memcpy(d + k * ds + j * kSize, s + j * ss + k * kSize, kSize);
    }
    // Fewer columns than a register's tiles: the SSE2 tiles and single elements.
    LXTransposeBlock<Element, Ahead>(s, ss, rows, columns - wide_columns, d, ds);
}

// Without fetching (the scaler's rows, in the first-level cache) and with the quarter turns'.
template void LXTransposeBlockAvx2<BYTE, 0>(const BYTE*, ptrdiff_t, LONG, LONG, BYTE*, ptrdiff_t);
template void LXTransposeBlockAvx2<WORD, 0>(const BYTE*, ptrdiff_t, LONG, LONG, BYTE*, ptrdiff_t);
template void LXTransposeBlockAvx2<DWORD, 0>(const BYTE*, ptrdiff_t, LONG, LONG, BYTE*, ptrdiff_t);
static_assert(kLXTurnAhead<BYTE> == 0);
template void LXTransposeBlockAvx2<WORD, kLXTurnAhead<WORD>>(const BYTE*, ptrdiff_t, LONG, LONG, BYTE*,
                                                             ptrdiff_t);
template void LXTransposeBlockAvx2<DWORD, kLXTurnAhead<DWORD>>(const BYTE*, ptrdiff_t, LONG, LONG, BYTE*,
                                                               ptrdiff_t);
