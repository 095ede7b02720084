// The scaler's SSE2 kernels for the 2 x 2 blocks of the half and three-quarter zooms at 8, 16 and
// 32 bits, exact to the block rule: whole registers of blocks averaged at a time.
#pragma once

#include "engine/transfer/transfer_scale_blocks.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <utility>

namespace lxscale {

// A pair of neighbouring pixels p0, p1 sits in one lane twice as wide as a pixel. The channels
// are split into two sets so that, with p0's first set in the lane's low half and p1's second set
// in its high half (and the other way round for the swapped lane), every channel has two free bits
// above it: the sum of four pixels' channels is then one add per lane, a quarter of it one shift,
// and the colour the low half ORed with the high half.
struct SpreadMasks {
    ULONG low = 0, high = 0; // the two sets of channels, in pixel bits
    bool usable = false;
};

// Only the channels' bits inside VALUES count: a pixel of 8 bits without a palette has the
// true-colour masks, of which it holds the blue channel alone.
inline SpreadMasks spread_masks(const Blocks& k, ULONG pixel_bits, ULONG values) {
    struct Field {
        ULONG first, last; // bit positions in the double-width lane
    };
    const Channel* channels[3] = {&k.red, &k.green, &k.blue};
    ULONG masks[3];
    int count = 0;
    for (const Channel* c : channels)
        if (c->mask & values) masks[count++] = c->mask & values;
    // In rising bit order: alternate channels go to the high half.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (masks[j] < masks[i]) std::swap(masks[i], masks[j]);
    SpreadMasks spread;
    Field fields[3];
    ULONG all = 0;
    for (int i = 0; i < count; ++i) {
        const ULONG m = masks[i];
        const ULONG first = ULONG(__builtin_ctz(m)), last = 31 - ULONG(__builtin_clz(m));
        const bool contiguous = ((m >> first) & ((m >> first) + 1)) == 0;
        if (!contiguous || (all & m) || last >= pixel_bits) return spread;
        all |= m;
        const ULONG lift = (i % 2) ? pixel_bits : 0;
        (i % 2 ? spread.high : spread.low) |= m;
        fields[i] = {first + lift, last + lift};
    }
    // The fields in lane order: every one needs two clear bits above it, inside the lane.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (fields[j].first < fields[i].first) std::swap(fields[i], fields[j]);
    for (int i = 0; i < count; ++i) {
        const ULONG limit = i + 1 < count ? fields[i + 1].first : 2 * pixel_bits;
        if (fields[i].last + 2 >= limit) return spread;
    }
    spread.usable = count > 0;
    return spread;
}

// The four-pixel sums of the 2 x 2 blocks whose pixel pairs are the lanes of rows A and B.
struct PairLanes16 {
    __m128i same, swapped; // masks: p0's low set with p1's high set, and the rest
    __m128i fields;        // where a colour's channels lie in a lane
    explicit PairLanes16(const SpreadMasks& s)
        : same(_mm_set1_epi32(int(s.low | s.high << 16))), swapped(_mm_set1_epi32(int(s.high | s.low << 16))),
          fields(same) {}
    __m128i pairs(__m128i v) const {
        __m128i other = _mm_and_si128(v, swapped);
        other = _mm_shufflehi_epi16(_mm_shufflelo_epi16(other, 0xB1), 0xB1);
        return _mm_add_epi32(_mm_and_si128(v, same), other);
    }
    // The colours of the blocks, one per 32-bit lane, zero above.
    __m128i colours(__m128i a, __m128i b) const { return quarter(_mm_add_epi32(pairs(a), pairs(b))); }
    // The colours of four-pixel sums, one per 32-bit lane, sign-extended from 16 bits for a
    // saturating pack. The two halves hold disjoint bits, so their signed sum (one multiply-add by
    // ones) is their OR, sign-extended.
    __m128i quarter(__m128i sum) const {
        return _mm_madd_epi16(_mm_and_si128(_mm_srli_epi32(sum, 2), fields), _mm_set1_epi16(1));
    }
    // Pixels 0-3 (LOW) or 4-7 of V, each alone in a lane with both sets of its channels.
    __m128i spread_low(__m128i v) const { return _mm_and_si128(_mm_unpacklo_epi16(v, v), same); }
    __m128i spread_high(__m128i v) const { return _mm_and_si128(_mm_unpackhi_epi16(v, v), same); }
};

struct PairLanes32 {
    __m128i same, swapped, fields;
    explicit PairLanes32(const SpreadMasks& s)
        : same(_mm_set_epi32(int(s.high), int(s.low), int(s.high), int(s.low))),
          swapped(_mm_set_epi32(int(s.low), int(s.high), int(s.low), int(s.high))), fields(same) {}
    __m128i pairs(__m128i v) const {
        __m128i other = _mm_shuffle_epi32(_mm_and_si128(v, swapped), 0xB1);
        return _mm_add_epi64(_mm_and_si128(v, same), other);
    }
    // The colours of the two blocks in the low double word of each 64-bit lane.
    __m128i colours(__m128i a, __m128i b) const { return quarter(_mm_add_epi64(pairs(a), pairs(b))); }
    // The colours of four-pixel sums in the low double word of each 64-bit lane.
    __m128i quarter(__m128i sum) const {
        __m128i q = _mm_and_si128(_mm_srli_epi64(sum, 2), fields);
        return _mm_or_si128(q, _mm_srli_epi64(q, 32));
    }
    // Pixels 0-1 (LOW) or 2-3 of V, each alone in a 64-bit lane with both sets of its channels.
    __m128i spread_low(__m128i v) const { return _mm_and_si128(_mm_unpacklo_epi32(v, v), same); }
    __m128i spread_high(__m128i v) const { return _mm_and_si128(_mm_unpackhi_epi32(v, v), same); }
    // Four colours from two registers of colours(): lanes 0 and 2 of each.
    static __m128i gather(__m128i c0, __m128i c1) {
        return _mm_unpacklo_epi64(_mm_shuffle_epi32(c0, 0x08), _mm_shuffle_epi32(c1, 0x08));
    }
};

inline __m128i load(const BYTE* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The next destination row's two source rows, fetched while this one is averaged: rows far apart
// in memory are not what the hardware foresees.
inline void fetch(const BYTE* at, ptrdiff_t delta) {
    _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(at + delta), _MM_HINT_T0);
}

// The darkened greys in every lane of a register, for looking over averaged colours.
template <size_t Size> struct GreyWatch {
    explicit GreyWatch(const DarkGreys& greys) {
        for (int i = 0; i < 3; ++i)
            grey[i] = Size == 1   ? _mm_set1_epi8(char(greys.value[i]))
                      : Size == 2 ? _mm_set1_epi16(short(greys.value[i]))
                                  : _mm_set1_epi32(int(greys.value[i]));
    }
    static __m128i same(__m128i a, __m128i b) {
        if constexpr (Size == 1)
            return _mm_cmpeq_epi8(a, b);
        else if constexpr (Size == 2)
            return _mm_cmpeq_epi16(a, b);
        else
            return _mm_cmpeq_epi32(a, b);
    }
    // All ones in the lanes of COLOURS that hold one of the greys.
    __m128i greys_in(__m128i colours) const {
        return _mm_or_si128(_mm_or_si128(same(colours, grey[0]), same(colours, grey[1])),
                            same(colours, grey[2]));
    }
    __m128i grey[3];
};

// Half size: block i is columns 2i and 2i + 1. Averages COUNT blocks from column XA of ROW (the
// second row DELTA further) into OUT, whole registers only; returns how many it did.
inline LONG halves16(const PairLanes16& lanes, const BYTE* row, ptrdiff_t delta, LONG xa, LONG count,
                     WORD* out, ptrdiff_t ahead) {
    const BYTE* at = row + xa * 2;
    LONG k = 0;
    for (; k + 8 <= count; k += 8, at += 32) {
        fetch(at + ahead, delta);
        __m128i c0 = lanes.colours(load(at), load(at + delta));
        __m128i c1 = lanes.colours(load(at + 16), load(at + delta + 16));
        const __m128i colours = _mm_packs_epi32(c0, c1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), colours);
    }
    return k;
}

inline LONG halves32(const PairLanes32& lanes, const BYTE* row, ptrdiff_t delta, LONG xa, LONG count,
                     DWORD* out, ptrdiff_t ahead) {
    const BYTE* at = row + xa * 4;
    LONG k = 0;
    for (; k + 4 <= count; k += 4, at += 32) {
        fetch(at + ahead, delta);
        __m128i c0 = lanes.colours(load(at), load(at + delta));
        __m128i c1 = lanes.colours(load(at + 16), load(at + delta + 16));
        const __m128i colours = PairLanes32::gather(c0, c1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), colours);
    }
    return k;
}

// Three quarters: blocks 3j, 3j + 1, 3j + 2 are the column pairs at 4j, 4j + 1 and 4j + 2. Six
// blocks come from eight columns: their column sums, each added to its right neighbour's. The
// 16-bit form stores seven results (the seventh is overwritten by the next group's first, or lands
// in the slack).
inline LONG quarters16(const PairLanes16& lanes, const BYTE* row, ptrdiff_t delta, LONG xa, LONG count,
                       WORD* out, ptrdiff_t ahead) {
    const BYTE* at = row + xa * 2;
    LONG k = 0;
    for (; k + 6 <= count; k += 6, at += 16) {
        fetch(at + ahead, delta);
        const __m128i a = load(at), b = load(at + delta);
        // Column sums of the eight columns, then each added to its right neighbour: lanes 0-2 of
        // each half are the three blocks of its four columns.
        __m128i low = _mm_add_epi32(lanes.spread_low(a), lanes.spread_low(b));
        __m128i high = _mm_add_epi32(lanes.spread_high(a), lanes.spread_high(b));
        low = lanes.quarter(_mm_add_epi32(low, _mm_srli_si128(low, 4)));
        high = lanes.quarter(_mm_add_epi32(high, _mm_srli_si128(high, 4)));
        __m128i words = _mm_packs_epi32(low, high);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), words);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k + 3), _mm_unpackhi_epi64(words, words));
    }
    return k;
}

inline LONG quarters32(const PairLanes32& lanes, const BYTE* row, ptrdiff_t delta, LONG xa, LONG count,
                       DWORD* out, ptrdiff_t ahead) {
    const BYTE* at = row + xa * 4;
    auto pd = [](__m128i v) { return _mm_castsi128_pd(v); };
    LONG k = 0;
    for (; k + 6 <= count; k += 6, at += 32) {
        fetch(at + ahead, delta);
        const __m128i a0 = load(at), a1 = load(at + 16), b0 = load(at + delta), b1 = load(at + delta + 16);
        // Column sums, two columns a register: 0-1, 2-3, 4-5, 6-7.
        const __m128i v0 = _mm_add_epi64(lanes.spread_low(a0), lanes.spread_low(b0));
        const __m128i v1 = _mm_add_epi64(lanes.spread_high(a0), lanes.spread_high(b0));
        const __m128i v2 = _mm_add_epi64(lanes.spread_low(a1), lanes.spread_low(b1));
        const __m128i v3 = _mm_add_epi64(lanes.spread_high(a1), lanes.spread_high(b1));
        // Blocks 0-1 and 1-2, 2-3; 4-5 and 5-6, 6-7.
        const __m128i e0 =
            lanes.quarter(_mm_add_epi64(v0, _mm_castpd_si128(_mm_shuffle_pd(pd(v0), pd(v1), 1))));
        const __m128i e1 = lanes.quarter(_mm_add_epi64(v1, _mm_srli_si128(v1, 8)));
        const __m128i e2 =
            lanes.quarter(_mm_add_epi64(v2, _mm_castpd_si128(_mm_shuffle_pd(pd(v2), pd(v3), 1))));
        const __m128i e3 = lanes.quarter(_mm_add_epi64(v3, _mm_srli_si128(v3, 8)));
        // The six colours sit in double words 0 and 2 of e0, 0 of e1, 0 and 2 of e2, 0 of e3.
        const __m128i first = _mm_unpacklo_epi64(_mm_shuffle_epi32(e0, 0x08), _mm_unpacklo_epi32(e1, e2));
        const __m128i last = _mm_unpacklo_epi32(_mm_shuffle_epi32(e2, 0x02), e3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), first);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k + 4), last);
    }
    return k;
}

// Bytes widened to words with zeros above, as PairLanes16 takes 16-bit pixels.
inline __m128i low_words(__m128i v) {
    return _mm_unpacklo_epi8(v, _mm_setzero_si128());
}
inline __m128i high_words(__m128i v) {
    return _mm_unpackhi_epi8(v, _mm_setzero_si128());
}

// At 8 bits each set of channels stays in its byte: masked, a pixel pair's sum is one 16-bit
// lane with the two free bits above every channel that the other set leaves, so the four-pixel
// sum, its quarter and the colour are whole-word steps, and the colours pack back to bytes.
struct ByteSets {
    __m128i low, high;     // each set in every byte
    __m128i low_w, high_w; // each set in the low byte of every word
    explicit ByteSets(const SpreadMasks& s)
        : low(_mm_set1_epi8(char(s.low))), high(_mm_set1_epi8(char(s.high))),
          low_w(_mm_set1_epi16(short(s.low))), high_w(_mm_set1_epi16(short(s.high))) {}
    // The sums of the pixel pairs of V's channels in SET, one per word.
    static __m128i pairs(__m128i v, __m128i set) {
        const __m128i x = _mm_and_si128(v, set);
        return _mm_add_epi16(_mm_and_si128(x, _mm_set1_epi16(0x00FF)), _mm_srli_epi16(x, 8));
    }
    // The colours of the eight blocks of rows A and B, one per word; with BOTH false the second set
    // is empty (a screen of 8 bits without a palette has one channel).
    template <bool Both> __m128i colours(__m128i a, __m128i b) const {
        const __m128i l = _mm_add_epi16(pairs(a, low), pairs(b, low));
        if constexpr (!Both) return _mm_and_si128(_mm_srli_epi16(l, 2), low_w);
        const __m128i h = _mm_add_epi16(pairs(a, high), pairs(b, high));
        return _mm_or_si128(_mm_and_si128(_mm_srli_epi16(l, 2), low_w),
                            _mm_and_si128(_mm_srli_epi16(h, 2), high_w));
    }
};

// Half size at 8 bits: sixteen blocks from 32 columns.
template <bool Both>
LONG halves8(const ByteSets& sets, const BYTE* row, ptrdiff_t delta, LONG xa, LONG count, BYTE* out,
             ptrdiff_t ahead) {
    const BYTE* at = row + xa;
    LONG k = 0;
    for (; k + 16 <= count; k += 16, at += 32) {
        fetch(at + ahead, delta);
        const __m128i colours = _mm_packus_epi16(sets.colours<Both>(load(at), load(at + delta)),
                                                 sets.colours<Both>(load(at + 16), load(at + delta + 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), colours);
    }
    return k;
}

// Three quarters at 8 bits: six blocks from eight columns as quarters16 makes them, stored as two
// runs of three bytes (the fourth byte of each store is overwritten by the next, or lands in the
// slack).
inline LONG quarters8(const PairLanes16& lanes, const BYTE* row, ptrdiff_t delta, LONG xa, LONG count,
                      BYTE* out, ptrdiff_t ahead) {
    const BYTE* at = row + xa;
    LONG k = 0;
    for (; k + 6 <= count; k += 6, at += 8) {
        fetch(at + ahead, delta);
        const __m128i a = low_words(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
        const __m128i b = low_words(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + delta)));
        __m128i low = _mm_add_epi32(lanes.spread_low(a), lanes.spread_low(b));
        __m128i high = _mm_add_epi32(lanes.spread_high(a), lanes.spread_high(b));
        low = lanes.quarter(_mm_add_epi32(low, _mm_srli_si128(low, 4)));
        high = lanes.quarter(_mm_add_epi32(high, _mm_srli_si128(high, 4)));
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(low, high), _mm_setzero_si128());
        const int first = _mm_cvtsi128_si32(bytes), second = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 4));
        __builtin_memcpy(out + k, &first, 4);
        __builtin_memcpy(out + k + 3, &second, 4);
    }
    return k;
}

} // namespace lxscale
