// The AVX2 forms of the scaler's kernels for the half and three-quarter zooms, and of its look
// over averaged colours for greys to darken: the SSE2 arithmetic on registers twice as wide. Only
// these functions are compiled for AVX2; the scaler calls them when the processor has it
// (LXScaleTables::Kernels).
#pragma once

#include "engine/transfer/transfer_scale_kernels.h"

#include <immintrin.h>

#include <type_traits>

namespace lxscale {

// The masks of PairLanes16 / PairLanes32 across a whole register.
struct WideLanes {
    __m256i same, swapped;
};

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i wide_load(const BYTE* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

[[gnu::target("avx2"), gnu::always_inline]] inline void wide_store(void* at, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
}

// VALUE in every lane of SIZE bytes, and all ones in the lanes where A and B are the same.
template <LONG Size>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i wide_spread_value(ULONG value) {
    if constexpr (Size == 1)
        return _mm256_set1_epi8(char(value));
    else if constexpr (Size == 2)
        return _mm256_set1_epi16(short(value));
    else
        return _mm256_set1_epi32(int(value));
}
template <LONG Size>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i wide_same(__m256i a, __m256i b) {
    if constexpr (Size == 1)
        return _mm256_cmpeq_epi8(a, b);
    else if constexpr (Size == 2)
        return _mm256_cmpeq_epi16(a, b);
    else
        return _mm256_cmpeq_epi32(a, b);
}

// Calls REDO(I) for every I of FROM to TO - 1, a whole register of them at a time, whose colour in
// OUT is one of the greys; returns where the whole registers end.
template <class Out, class Redo>
[[gnu::target("avx2")]] LONG wide_redo_greys(const Out* out, LONG from, LONG to, const DarkGreys& greys,
                                             Redo&& redo) {
    constexpr LONG kSize = sizeof(Out), kLanes = 32 / kSize;
    constexpr unsigned kLaneBits = (1u << kSize) - 1;
    const __m256i g0 = wide_spread_value<kSize>(greys.value[0]),
                  g1 = wide_spread_value<kSize>(greys.value[1]),
                  g2 = wide_spread_value<kSize>(greys.value[2]);
    LONG j = from;
    for (; j + kLanes <= to; j += kLanes) {
        const __m256i v = wide_load(reinterpret_cast<const BYTE*>(out + j));
        unsigned hits = unsigned(_mm256_movemask_epi8(_mm256_or_si256(
            _mm256_or_si256(wide_same<kSize>(v, g0), wide_same<kSize>(v, g1)), wide_same<kSize>(v, g2))));
        while (hits != 0) {
            const LONG lane = LONG(__builtin_ctz(hits)) / kSize;
            redo(j + lane);
            hits &= ~(kLaneBits << (lane * kSize));
        }
    }
    return j;
}

// 16 bits: pixel pairs in 32-bit lanes, the sets of channels swapped by exchanging the halves.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i wide_pairs16(const WideLanes& l, __m256i v) {
    const __m256i halves = _mm256_set_epi8(13, 12, 15, 14, 9, 8, 11, 10, 5, 4, 7, 6, 1, 0, 3, 2, 13, 12, 15,
                                           14, 9, 8, 11, 10, 5, 4, 7, 6, 1, 0, 3, 2);
    return _mm256_add_epi32(_mm256_and_si256(v, l.same),
                            _mm256_shuffle_epi8(_mm256_and_si256(v, l.swapped), halves));
}

// The colours of four-pixel sums, one per 32-bit lane, sign-extended from 16 bits (see
// PairLanes16::quarter).
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i wide_quarter16(const WideLanes& l, __m256i sum) {
    return _mm256_madd_epi16(_mm256_and_si256(_mm256_srli_epi32(sum, 2), l.same), _mm256_set1_epi16(1));
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i wide_spread_low16(const WideLanes& l, __m256i v) {
    return _mm256_and_si256(_mm256_unpacklo_epi16(v, v), l.same);
}
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i wide_spread_high16(const WideLanes& l, __m256i v) {
    return _mm256_and_si256(_mm256_unpackhi_epi16(v, v), l.same);
}

// 32 bits: pixel pairs in 64-bit lanes.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i wide_pairs32(const WideLanes& l, __m256i v) {
    return _mm256_add_epi64(_mm256_and_si256(v, l.same),
                            _mm256_shuffle_epi32(_mm256_and_si256(v, l.swapped), 0xB1));
}
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i wide_spread_low32(const WideLanes& l, __m256i v) {
    return _mm256_and_si256(_mm256_unpacklo_epi32(v, v), l.same);
}
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i wide_spread_high32(const WideLanes& l, __m256i v) {
    return _mm256_and_si256(_mm256_unpackhi_epi32(v, v), l.same);
}
// The channels of four-pixel sums, both sets, in place in each 64-bit lane.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i wide_fields32(const WideLanes& l, __m256i sum) {
    return _mm256_and_si256(_mm256_srli_epi64(sum, 2), l.same);
}
// The colours of the fields in double words 0 and 2 of each half of A then B: the two sets of
// channels gathered apart and joined.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i wide_join32(__m256i a, __m256i b) {
    const __m256 x = _mm256_castsi256_ps(a), y = _mm256_castsi256_ps(b);
    return _mm256_castps_si256(_mm256_or_ps(_mm256_shuffle_ps(x, y, 0x88), _mm256_shuffle_ps(x, y, 0xDD)));
}

[[gnu::target("avx2"), gnu::always_inline]] inline WideLanes wide_lanes16(const SpreadMasks& s) {
    return {_mm256_set1_epi32(int(s.low | s.high << 16)), _mm256_set1_epi32(int(s.high | s.low << 16))};
}
[[gnu::target("avx2"), gnu::always_inline]] inline WideLanes wide_lanes32(const SpreadMasks& s) {
    return {_mm256_set_epi32(int(s.high), int(s.low), int(s.high), int(s.low), int(s.high), int(s.low),
                             int(s.high), int(s.low)),
            _mm256_set_epi32(int(s.low), int(s.high), int(s.low), int(s.high), int(s.low), int(s.high),
                             int(s.low), int(s.high))};
}

// At 8 bits, ByteSets' arithmetic with the pair sums in one multiply-add of the bytes by ones.
struct WideByteSets {
    __m256i low, high, low_w, high_w;
};
[[gnu::target("avx2"), gnu::always_inline]] inline WideByteSets wide_byte_sets(const SpreadMasks& s) {
    return {_mm256_set1_epi8(char(s.low)), _mm256_set1_epi8(char(s.high)), _mm256_set1_epi16(short(s.low)),
            _mm256_set1_epi16(short(s.high))};
}
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i wide_byte_pairs(__m256i v, __m256i set) {
    return _mm256_maddubs_epi16(_mm256_and_si256(v, set), _mm256_set1_epi8(1));
}
// The colours of the sixteen blocks of rows A and B, one per word; BOTH as for ByteSets.
template <bool Both>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i wide_byte_colours(const WideByteSets& s, __m256i a,
                                                                             __m256i b) {
    const __m256i l = _mm256_add_epi16(wide_byte_pairs(a, s.low), wide_byte_pairs(b, s.low));
    if constexpr (!Both) return _mm256_and_si256(_mm256_srli_epi16(l, 2), s.low_w);
    const __m256i h = _mm256_add_epi16(wide_byte_pairs(a, s.high), wide_byte_pairs(b, s.high));
    return _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(l, 2), s.low_w),
                           _mm256_and_si256(_mm256_srli_epi16(h, 2), s.high_w));
}

// Half size at 8 bits, sixteen blocks a group from 32 columns (groups as the SSE2 kernel's, so a
// chunk of a row is a whole number of them).
template <bool Both>
[[gnu::target("avx2")]] LONG wide_halves8(const SpreadMasks& spread, const BYTE* row, ptrdiff_t delta,
                                          LONG xa, LONG count, BYTE* out, ptrdiff_t ahead) {
    const WideByteSets sets = wide_byte_sets(spread);
    const BYTE* at = row + xa;
    LONG k = 0;
    for (; k + 16 <= count; k += 16, at += 32) {
        fetch(at + ahead, delta);
        const __m256i words = wide_byte_colours<Both>(sets, wide_load(at), wide_load(at + delta));
        const __m128i bytes =
            _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), bytes);
    }
    return k;
}

// Half size, sixteen blocks a group from 32 columns.
[[gnu::target("avx2")]] inline LONG wide_halves16(const SpreadMasks& spread, const BYTE* row, ptrdiff_t delta,
                                                  LONG xa, LONG count, WORD* out, ptrdiff_t ahead) {
    const WideLanes l = wide_lanes16(spread);
    const BYTE* at = row + xa * 2;
    LONG k = 0;
    for (; k + 16 <= count; k += 16, at += 64) {
        fetch(at + ahead, delta);
        fetch(at + ahead + 32, delta);
        const __m256i c0 = wide_quarter16(
            l, _mm256_add_epi32(wide_pairs16(l, wide_load(at)), wide_pairs16(l, wide_load(at + delta))));
        const __m256i c1 = wide_quarter16(l, _mm256_add_epi32(wide_pairs16(l, wide_load(at + 32)),
                                                              wide_pairs16(l, wide_load(at + delta + 32))));
        // The pack works per half: blocks 0-3, 8-11, 4-7, 12-15 in its quarters.
        const __m256i colours = _mm256_permute4x64_epi64(_mm256_packs_epi32(c0, c1), 0xD8);
        wide_store(out + k, colours);
    }
    return k;
}

// Half size, eight blocks a group from 16 columns.
[[gnu::target("avx2")]] inline LONG wide_halves32(const SpreadMasks& spread, const BYTE* row, ptrdiff_t delta,
                                                  LONG xa, LONG count, DWORD* out, ptrdiff_t ahead) {
    const WideLanes l = wide_lanes32(spread);
    const BYTE* at = row + xa * 4;
    LONG k = 0;
    for (; k + 8 <= count; k += 8, at += 64) {
        fetch(at + ahead, delta);
        fetch(at + ahead + 32, delta);
        // Blocks 0, 1 | 2, 3 and 4, 5 | 6, 7, one per 64-bit lane.
        const __m256i f0 = wide_fields32(
            l, _mm256_add_epi64(wide_pairs32(l, wide_load(at)), wide_pairs32(l, wide_load(at + delta))));
        const __m256i f1 = wide_fields32(l, _mm256_add_epi64(wide_pairs32(l, wide_load(at + 32)),
                                                             wide_pairs32(l, wide_load(at + delta + 32))));
        // Per half: 0, 1, 4, 5 | 2, 3, 6, 7; the quarters put in order.
        const __m256i colours = _mm256_permute4x64_epi64(wide_join32(f0, f1), 0xD8);
        wide_store(out + k, colours);
    }
    return k;
}

// Sixteen pixels of ELEMENT (words, or bytes widened to words) from AT as sixteen words.
template <class Element>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i wide_words(const BYTE* at) {
    if constexpr (sizeof(Element) == 1)
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    else
        return wide_load(at);
}
// Sixteen colours as words stored as ELEMENT.
template <class Element>
[[gnu::target("avx2"), gnu::always_inline]] inline void wide_store_words(Element* at, __m256i words) {
    if constexpr (sizeof(Element) == 1)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                         _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)));
    else
        wide_store(at, words);
}

// Three quarters at 16 bits (and at 8, widened to words): twelve blocks from 16 columns, each
// half of the register doing what quarters16 does with four columns of each of its halves.
// Stores sixteen results (the last four are overwritten by the next group, or land in the slack).
//
// LINES destination rows at once, the I-th from source rows I and I + 1 into OUT + I * STRIDE:
// three rows of a three-quarter zoom down, which share their middle source rows' column sums.
template <int Lines, class Element = WORD>
[[gnu::target("avx2")]] LONG wide_quarters16(const SpreadMasks& spread, const BYTE* row, ptrdiff_t delta,
                                             LONG xa, LONG count, Element* out, ptrdiff_t stride,
                                             ptrdiff_t ahead) {
    constexpr ptrdiff_t kSize = sizeof(Element);
    const WideLanes l = wide_lanes16(spread);
    // Words 0-2 and 4-6 of each half, then double words 0-2 of each half together.
    const __m256i squeeze = _mm256_set_epi8(-1, -1, -1, -1, 13, 12, 11, 10, 9, 8, 5, 4, 3, 2, 1, 0, -1, -1,
                                            -1, -1, 13, 12, 11, 10, 9, 8, 5, 4, 3, 2, 1, 0);
    const __m256i together = _mm256_set_epi32(7, 3, 6, 5, 4, 2, 1, 0);
    const BYTE* at = row + xa * kSize;
    LONG k = 0;
    for (; k + 12 <= count; k += 12, at += 16 * kSize) {
        for (int r = 0; r <= Lines; r += 2)
            fetch(at + ahead + r * delta, delta);
        // Column sums: columns 0-3 | 8-11 and 4-7 | 12-15, one per lane.
        __m256i v = wide_words<Element>(at);
        __m256i low_above = wide_spread_low16(l, v), high_above = wide_spread_high16(l, v);
        for (int i = 0; i < Lines; ++i) {
            v = wide_words<Element>(at + (i + 1) * delta);
            const __m256i low_below = wide_spread_low16(l, v), high_below = wide_spread_high16(l, v);
            __m256i low = _mm256_add_epi32(low_above, low_below);
            __m256i high = _mm256_add_epi32(high_above, high_below);
            low_above = low_below;
            high_above = high_below;
            low = wide_quarter16(l, _mm256_add_epi32(low, _mm256_bsrli_epi128(low, 4)));
            high = wide_quarter16(l, _mm256_add_epi32(high, _mm256_bsrli_epi128(high, 4)));
            // Words per half: blocks 0-2, -, 3-5, - | 6-8, -, 9-11, -.
            const __m256i words = _mm256_permutevar8x32_epi32(
                _mm256_shuffle_epi8(_mm256_packs_epi32(low, high), squeeze), together);
            wide_store_words(out + i * stride + k, words);
        }
    }
    return k;
}

// Three quarters at 32 bits: six blocks from eight columns, as quarters32. Stores eight results.
// LINES and STRIDE as for wide_quarters16.
template <int Lines>
[[gnu::target("avx2")]] LONG wide_quarters32(const SpreadMasks& spread, const BYTE* row, ptrdiff_t delta,
                                             LONG xa, LONG count, DWORD* out, ptrdiff_t stride,
                                             ptrdiff_t ahead) {
    const WideLanes l = wide_lanes32(spread);
    const __m256i together = _mm256_set_epi32(7, 3, 6, 5, 4, 2, 1, 0);
    const BYTE* at = row + xa * 4;
    LONG k = 0;
    for (; k + 6 <= count; k += 6, at += 32) {
        for (int r = 0; r <= Lines; r += 2)
            fetch(at + ahead + r * delta, delta);
        // Column sums, one per 64-bit lane: 0, 1 | 4, 5 and 2, 3 | 6, 7.
        __m256i v = wide_load(at);
        __m256i low_above = wide_spread_low32(l, v), high_above = wide_spread_high32(l, v);
        for (int i = 0; i < Lines; ++i) {
            v = wide_load(at + (i + 1) * delta);
            const __m256i low_below = wide_spread_low32(l, v), high_below = wide_spread_high32(l, v);
            const __m256i low = _mm256_add_epi64(low_above, low_below);
            const __m256i high = _mm256_add_epi64(high_above, high_below);
            low_above = low_below;
            high_above = high_below;
            // Blocks 0, 1 | 3, 4 (columns 0-1, 1-2 | 4-5, 5-6) and 2, - | 5, -.
            const __m256i e0 = wide_fields32(
                l, _mm256_add_epi64(low, _mm256_castpd_si256(_mm256_shuffle_pd(
                                             _mm256_castsi256_pd(low), _mm256_castsi256_pd(high), 0x5))));
            const __m256i e1 = wide_fields32(l, _mm256_add_epi64(high, _mm256_bsrli_epi128(high, 8)));
            // Per half: blocks 0, 1, 2, - | 3, 4, 5, -.
            const __m256i colours = _mm256_permutevar8x32_epi32(wide_join32(e0, e1), together);
            wide_store(out + i * stride + k, colours);
        }
    }
    return k;
}

} // namespace lxscale
