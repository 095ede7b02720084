// The scaler's kernels for blocks of any width, the ratios that fitting a screen to the panel
// gives (2 and 3 columns at 5/8, 3 at 2/5): a pixel's channels, and a count of pixels neither
// black nor white, in four 16-bit lanes; a destination row's source rows summed per column and
// the column sums added up from the row's left (sums modulo 2^16, exact for blocks whose sums fit
// 16 bits), so a block's sums are the difference of two entries whatever its width. Each quotient
// is sum * m >> 16 with a 16-bit multiplier where that is exact for every sum of the block's area,
// else a float product with the block's inverse area, which truncates to the integer quotient:
// the product is within 2^-22 of the true (sum + 1/2) / area, which lies at least 1 / (2 * area)
// from an integer.
#pragma once

#include "engine/transfer/transfer_scale_avx2.h"
#include "engine/transfer/transfer_scale_blocks.h"
#include "engine/transfer/transfer_tables.h"

#include <emmintrin.h>
#include <immintrin.h>

namespace lxscale {

// How the pixels of one depth become lanes, or why they cannot.
struct GeneralLanes {
    bool usable = false;
    ULONG bpp = 0;
    ULONG white = 0;    // the colour mask: a pixel equal to it or to 0 is black or white
    LONG flag_lane = 3; // the lane counting pixels neither black nor white
    LONG largest_area = 0;
    ULONG largest = 1; // the largest channel value
    // 32 bits: the channels are whole bytes, lane j byte j, and the spare byte's lowest bit
    // (FLAG) marks a pixel neither black nor white.
    ULONG keep = 0, flag = 0;
    // 16 bits: lane j channel j's mask and shift, and 1 << shift for putting it back.
    ULONG mask[3] = {}, shift[3] = {};
    short place[4] = {};

    GeneralLanes(const Blocks& k, ULONG pixel_bits) : bpp(pixel_bits), white(k.colour_mask) {
        const Channel* channels[3] = {&k.red, &k.green, &k.blue};
        if (pixel_bits == 32) {
            ULONG bytes_used = 0;
            for (const Channel* c : channels) {
                if (c->mask == 0) continue;
                if (c->shift % 8 != 0 || c->mask != 0xFFu << c->shift || (bytes_used & c->mask)) return;
                bytes_used |= c->mask;
            }
            keep = bytes_used;
            flag_lane = 0;
            while (flag_lane < 4 && (bytes_used >> (8 * flag_lane) & 0xFF))
                ++flag_lane;
            if (flag_lane == 4) return;
            flag = 1u << (8 * flag_lane);
            largest = 255;
        } else if (pixel_bits == 16) {
            for (int j = 0; j < 3; ++j) {
                const ULONG m = channels[j]->mask, s = channels[j]->shift, field = m >> s;
                if (m > 0xFFFF || (field & (field + 1)) != 0 || field > 0xFF || s > 14) return;
                mask[j] = m;
                shift[j] = s;
                place[j] = short(m ? 1 << s : 0);
                if (field > largest) largest = field;
            }
        } else {
            return;
        }
        // Every lane's sum fits 16 bits; far inside what the float quotients hold.
        largest_area = LONG(0xFFFF / largest);
        usable = true;
    }
};

// Lanes of 64 bits, one per column.
[[gnu::always_inline]] inline __m128i load_lanes(const ULONGLONG* at) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
}

// Adds the sums of two columns in V (low, high) to CARRY, the sums up to them, and stores them at
// AT; CARRY becomes the second in both halves.
[[gnu::always_inline]] inline void add_up(__m128i v, __m128i& carry, ULONGLONG* at) {
    // The carry waits on one add per pair, not on the pair's own sums.
    v = _mm_add_epi16(v, _mm_slli_si128(v, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi16(v, carry));
    carry = _mm_add_epi16(carry, _mm_unpackhi_epi64(v, v));
}

// The column sums over ROWS rows, from row FIRST on, of the COUNT columns from X0, added up into
// SUMS[1] to SUMS[COUNT] (SUMS[0] is 0), from column FROM on (whose sums before are there
// already). Whole registers of columns are read only up to ROOM columns from X0, the rest one at
// a time. FLAGS: count the pixels neither black nor white.
inline void general_sums(const GeneralLanes& g, bool flags, const BYTE* first, ptrdiff_t delta, LONG rows,
                         LONG x0, LONG count, LONG room, ULONGLONG* sums, LONG from = 0) {
    const __m128i zero = _mm_setzero_si128();
    if (from == 0) sums[0] = 0;
    __m128i carry = _mm_unpacklo_epi64(load_lanes(sums + from), load_lanes(sums + from));
    LONG j = from;
    auto add_up = [&](__m128i v, LONG at) __attribute__((always_inline)) {
        lxscale::add_up(v, carry, sums + 1 + at);
    };
    auto add_one = [&](__m128i v, LONG at) __attribute__((always_inline)) {
        carry = _mm_add_epi16(carry, _mm_unpacklo_epi64(v, v));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(sums + 1 + at), carry);
    };
    if (g.bpp == 32) {
        const __m128i white = _mm_set1_epi32(int(g.white)), keep = _mm_set1_epi32(int(g.keep)),
                      flag = _mm_set1_epi32(int(g.flag));
        const BYTE* base = first + ptrdiff_t(x0) * 4;
        auto marked = [&](__m128i p) __attribute__((always_inline)) {
            if (!flags) return p;
            const __m128i plain = _mm_or_si128(_mm_cmpeq_epi32(p, zero), _mm_cmpeq_epi32(p, white));
            return _mm_or_si128(_mm_and_si128(p, keep), _mm_andnot_si128(plain, flag));
        };
        for (; j + 4 <= count && j + 4 <= room; j += 4) {
            __m128i low = zero, high = zero;
            const BYTE* at = base + ptrdiff_t(j) * 4;
            for (LONG r = 0; r < rows; ++r, at += delta) {
                const __m128i p = marked(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
                low = _mm_add_epi16(low, _mm_unpacklo_epi8(p, zero));
                high = _mm_add_epi16(high, _mm_unpackhi_epi8(p, zero));
            }
            add_up(low, j);
            add_up(high, j + 2);
        }
        for (; j < count; ++j) {
            __m128i v = zero;
            const BYTE* at = base + ptrdiff_t(j) * 4;
            for (LONG r = 0; r < rows; ++r, at += delta) {
                DWORD pixel;
                __builtin_memcpy(&pixel, at, 4);
                v = _mm_add_epi16(v, _mm_unpacklo_epi8(marked(_mm_cvtsi32_si128(int(pixel))), zero));
            }
            add_one(v, j);
        }
        return;
    }
    const __m128i white = _mm_set1_epi16(short(g.white)), one = _mm_set1_epi16(1);
    const __m128i m0 = _mm_set1_epi16(short(g.mask[0])), m1 = _mm_set1_epi16(short(g.mask[1])),
                  m2 = _mm_set1_epi16(short(g.mask[2]));
    const __m128i s0 = _mm_cvtsi32_si128(int(g.shift[0])), s1 = _mm_cvtsi32_si128(int(g.shift[1])),
                  s2 = _mm_cvtsi32_si128(int(g.shift[2]));
    const BYTE* base = first + ptrdiff_t(x0) * 2;
    // The four lanes of up to eight pixels summed over the rows, channel by channel.
    struct Planes {
        __m128i c0, c1, c2, f;
    };
    auto planes = [&](auto load, const BYTE* at) __attribute__((always_inline)) {
        Planes s{zero, zero, zero, zero};
        for (LONG r = 0; r < rows; ++r, at += delta) {
            const __m128i p = load(at);
            s.c0 = _mm_add_epi16(s.c0, _mm_srl_epi16(_mm_and_si128(p, m0), s0));
            s.c1 = _mm_add_epi16(s.c1, _mm_srl_epi16(_mm_and_si128(p, m1), s1));
            s.c2 = _mm_add_epi16(s.c2, _mm_srl_epi16(_mm_and_si128(p, m2), s2));
            if (flags) {
                const __m128i plain = _mm_or_si128(_mm_cmpeq_epi16(p, zero), _mm_cmpeq_epi16(p, white));
                s.f = _mm_add_epi16(s.f, _mm_andnot_si128(plain, one));
            }
        }
        return s;
    };
    for (; j + 8 <= count && j + 8 <= room; j += 8) {
        const Planes s =
            planes([](const BYTE* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); },
                   base + ptrdiff_t(j) * 2);
        const __m128i a = _mm_unpacklo_epi16(s.c0, s.c1), b = _mm_unpacklo_epi16(s.c2, s.f);
        const __m128i c = _mm_unpackhi_epi16(s.c0, s.c1), d = _mm_unpackhi_epi16(s.c2, s.f);
        add_up(_mm_unpacklo_epi32(a, b), j);
        add_up(_mm_unpackhi_epi32(a, b), j + 2);
        add_up(_mm_unpacklo_epi32(c, d), j + 4);
        add_up(_mm_unpackhi_epi32(c, d), j + 6);
    }
    for (; j < count; ++j) {
        const Planes s = planes(
            [](const BYTE* at) {
                WORD pixel;
                __builtin_memcpy(&pixel, at, 2);
                return _mm_cvtsi32_si128(int(pixel));
            },
            base + ptrdiff_t(j) * 2);
        add_one(_mm_unpacklo_epi32(_mm_unpacklo_epi16(s.c0, s.c1), _mm_unpacklo_epi16(s.c2, s.f)), j);
    }
}

// add_up for four columns' sums in V (0-1 in the low half, 2-3 in the high), CARRY in every
// quarter.
[[gnu::target("avx2"), gnu::always_inline]] inline void wide_add_up(__m256i v, __m256i& carry,
                                                                    ULONGLONG* at) {
    v = _mm256_add_epi16(v, _mm256_slli_si256(v, 8));
    v = _mm256_add_epi16(v, _mm256_blend_epi32(_mm256_setzero_si256(),
                                               _mm256_permute4x64_epi64(v, _MM_SHUFFLE(1, 1, 0, 0)), 0xF0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_add_epi16(v, carry));
    carry = _mm256_add_epi16(carry, _mm256_permute4x64_epi64(v, _MM_SHUFFLE(3, 3, 3, 3)));
}

// The same, whole AVX2 registers of columns at a time (8 at 32 bits, 16 at 16), the rest as
// above.
[[gnu::target("avx2")]] inline void wide_general_sums(const GeneralLanes& g, bool flags, const BYTE* first,
                                                      ptrdiff_t delta, LONG rows, LONG x0, LONG count,
                                                      LONG room, ULONGLONG* sums) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i carry = zero;
    sums[0] = 0;
    LONG j = 0;
    if (g.bpp == 32) {
        const __m256i white = _mm256_set1_epi32(int(g.white)), keep = _mm256_set1_epi32(int(g.keep)),
                      flag = _mm256_set1_epi32(int(g.flag));
        const BYTE* base = first + ptrdiff_t(x0) * 4;
        for (; j + 8 <= count && j + 8 <= room; j += 8) {
            __m256i low = zero, high = zero;
            const BYTE* at = base + ptrdiff_t(j) * 4;
            for (LONG r = 0; r < rows; ++r, at += delta) {
                __m256i p = wide_load(at);
                if (flags) {
                    const __m256i plain =
                        _mm256_or_si256(_mm256_cmpeq_epi32(p, zero), _mm256_cmpeq_epi32(p, white));
                    p = _mm256_or_si256(_mm256_and_si256(p, keep), _mm256_andnot_si256(plain, flag));
                }
                low = _mm256_add_epi16(low, _mm256_unpacklo_epi8(p, zero));
                high = _mm256_add_epi16(high, _mm256_unpackhi_epi8(p, zero));
            }
            // Per half: columns 0-1 and 2-3, then 4-5 and 6-7.
            wide_add_up(_mm256_permute2x128_si256(low, high, 0x20), carry, sums + 1 + j);
            wide_add_up(_mm256_permute2x128_si256(low, high, 0x31), carry, sums + 5 + j);
        }
    } else {
        const __m256i white = _mm256_set1_epi16(short(g.white)), one = _mm256_set1_epi16(1);
        const __m256i m0 = _mm256_set1_epi16(short(g.mask[0])), m1 = _mm256_set1_epi16(short(g.mask[1])),
                      m2 = _mm256_set1_epi16(short(g.mask[2]));
        const __m128i s0 = _mm_cvtsi32_si128(int(g.shift[0])), s1 = _mm_cvtsi32_si128(int(g.shift[1])),
                      s2 = _mm_cvtsi32_si128(int(g.shift[2]));
        const BYTE* base = first + ptrdiff_t(x0) * 2;
        for (; j + 16 <= count && j + 16 <= room; j += 16) {
            __m256i c0 = zero, c1 = zero, c2 = zero, f = zero;
            const BYTE* at = base + ptrdiff_t(j) * 2;
            for (LONG r = 0; r < rows; ++r, at += delta) {
                const __m256i p = wide_load(at);
                c0 = _mm256_add_epi16(c0, _mm256_srl_epi16(_mm256_and_si256(p, m0), s0));
                c1 = _mm256_add_epi16(c1, _mm256_srl_epi16(_mm256_and_si256(p, m1), s1));
                c2 = _mm256_add_epi16(c2, _mm256_srl_epi16(_mm256_and_si256(p, m2), s2));
                if (flags) {
                    const __m256i plain =
                        _mm256_or_si256(_mm256_cmpeq_epi16(p, zero), _mm256_cmpeq_epi16(p, white));
                    f = _mm256_add_epi16(f, _mm256_andnot_si256(plain, one));
                }
            }
            // Per half: columns 0-3 and 4-7 interleaved, then 8-11 and 12-15.
            const __m256i a = _mm256_unpacklo_epi16(c0, c1), b = _mm256_unpacklo_epi16(c2, f);
            const __m256i c = _mm256_unpackhi_epi16(c0, c1), d = _mm256_unpackhi_epi16(c2, f);
            const __m256i v0 = _mm256_unpacklo_epi32(a, b), v1 = _mm256_unpackhi_epi32(a, b),
                          v2 = _mm256_unpacklo_epi32(c, d), v3 = _mm256_unpackhi_epi32(c, d);
            wide_add_up(_mm256_permute2x128_si256(v0, v1, 0x20), carry, sums + 1 + j);
            wide_add_up(_mm256_permute2x128_si256(v2, v3, 0x20), carry, sums + 5 + j);
            wide_add_up(_mm256_permute2x128_si256(v0, v1, 0x31), carry, sums + 9 + j);
            wide_add_up(_mm256_permute2x128_si256(v2, v3, 0x31), carry, sums + 13 + j);
        }
    }
    general_sums(g, flags, first, delta, rows, x0, count, room, sums, j);
}

// The colours of COUNT blocks from the sums of general_sums: block i spans the columns START[i]
// to END[i] - 1, counted from the sums' first column, over rows whose count's inverse is
// PER_ROW; INVERSE[i] is the inverse of its width. BLACK_AND_WHITE, where given, gets 1 for a
// block of black and white pixels only.
// With MULTIPLIERS, each block's four multipliers m = 2^16 / area rounded up, its quotients
// are sum * m >> 16 instead (exact where multiplier_of says so), which saves the float steps.
template <class Out>
void general_blocks(const GeneralLanes& g, const ULONGLONG* sums, const LONG* start, const LONG* end,
                    LONG origin, const float* inverse, float per_row, const ULONGLONG* multipliers,
                    LONG count, Out* out, BYTE* black_and_white) {
    const __m128i zero = _mm_setzero_si128();
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i keep = _mm_set1_epi32(int(g.keep));
    const __m128i place =
        _mm_setr_epi16(g.place[0], g.place[1], g.place[2], 0, g.place[0], g.place[1], g.place[2], 0);
    const int flag_bit = 2 * g.flag_lane;
    // The quotients of one block's lanes, as 32-bit integers.
    auto quotients = [&](__m128i s, LONG i) __attribute__((always_inline)) {
        const __m128 q = _mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(s), half), _mm_set1_ps(inverse[i] * per_row));
        return _mm_cvttps_epi32(q);
    };
    // Two blocks' sums, I and I + 1 (or I alone).
    auto block_sums = [&](LONG i, bool two) __attribute__((always_inline)) {
        const ULONGLONG* b1 = sums + (two ? end[i + 1] - origin : 0);
        const ULONGLONG* a1 = sums + (two ? start[i + 1] - origin : 0);
        const __m128i s =
            _mm_sub_epi16(_mm_unpacklo_epi64(load_lanes(sums + end[i] - origin), load_lanes(b1)),
                          _mm_unpacklo_epi64(load_lanes(sums + start[i] - origin), load_lanes(a1)));
        if (black_and_white) {
            const int plain = _mm_movemask_epi8(_mm_cmpeq_epi16(s, zero));
            black_and_white[i] = BYTE(plain >> flag_bit & 1);
            if (two) black_and_white[i + 1] = BYTE(plain >> (flag_bit + 8) & 1);
        }
        if (multipliers)
            return _mm_mulhi_epu16(s, two ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(multipliers + i))
                                          : load_lanes(multipliers + i));
        return _mm_packs_epi32(quotients(_mm_unpacklo_epi16(s, zero), i),
                               two ? quotients(_mm_unpackhi_epi16(s, zero), i + 1) : zero);
    };
    // The colours of two blocks' quotients: 32 bits in double words 0 and 1, 16 bits in 0 and 2.
    auto colours = [&](__m128i q) __attribute__((always_inline)) {
        if (g.bpp == 32) return _mm_and_si128(_mm_packus_epi16(q, q), keep);
        const __m128i t = _mm_madd_epi16(q, place);
        return _mm_add_epi32(t, _mm_srli_epi64(t, 32));
    };
    LONG i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i c0 = colours(block_sums(i, true)), c1 = colours(block_sums(i + 2, true));
        if constexpr (sizeof(Out) == 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi64(c0, c1));
        } else {
            __m128i four = _mm_unpacklo_epi64(_mm_shuffle_epi32(c0, 0x08), _mm_shuffle_epi32(c1, 0x08));
            four = _mm_srai_epi32(_mm_slli_epi32(four, 16), 16);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(four, four));
        }
    }
    for (; i < count; ++i)
        out[i] = Out(_mm_cvtsi128_si32(colours(block_sums(i, false))));
}

// general_blocks with multipliers, four blocks an AVX2 register at a time, the rest as there.
template <class Out>
[[gnu::target("avx2")]] void
wide_general_blocks(const GeneralLanes& g, const ULONGLONG* sums, const LONG* start, const LONG* end,
                    LONG origin, const float* inverse, float per_row, const ULONGLONG* multipliers,
                    LONG count, Out* out, BYTE* black_and_white) {
    LONG i = 0;
    if (multipliers) {
        const __m128i zero = _mm_setzero_si128();
        const __m256i keep = _mm256_set1_epi32(int(g.keep));
        const __m256i place =
            _mm256_setr_epi16(g.place[0], g.place[1], g.place[2], 0, g.place[0], g.place[1], g.place[2], 0,
                              g.place[0], g.place[1], g.place[2], 0, g.place[0], g.place[1], g.place[2], 0);
        const int flag_bit = 2 * g.flag_lane;
        auto pair = [&](LONG at) __attribute__((always_inline)) {
            const __m128i s = _mm_sub_epi16(_mm_unpacklo_epi64(load_lanes(sums + end[at] - origin),
                                                               load_lanes(sums + end[at + 1] - origin)),
                                            _mm_unpacklo_epi64(load_lanes(sums + start[at] - origin),
                                                               load_lanes(sums + start[at + 1] - origin)));
            if (black_and_white) {
                const int plain = _mm_movemask_epi8(_mm_cmpeq_epi16(s, zero));
                black_and_white[at] = BYTE(plain >> flag_bit & 1);
                black_and_white[at + 1] = BYTE(plain >> (flag_bit + 8) & 1);
            }
            return s;
        };
        for (; i + 4 <= count; i += 4) {
            const __m256i s = _mm256_inserti128_si256(_mm256_castsi128_si256(pair(i)), pair(i + 2), 1);
            const __m256i q =
                _mm256_mulhi_epu16(s, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(multipliers + i)));
            // Blocks i, i + 1 in the low half, i + 2, i + 3 in the high; their colours in double words
            // 0 and 1 of each half, gathered into the low.
            __m256i c;
            if (g.bpp == 32) {
                c = _mm256_and_si256(_mm256_packus_epi16(q, q), keep);
            } else {
                const __m256i t = _mm256_madd_epi16(q, place);
                c = _mm256_shuffle_epi32(_mm256_add_epi32(t, _mm256_srli_epi64(t, 32)), 0x08);
            }
            __m128i four = _mm256_castsi256_si128(_mm256_permute4x64_epi64(c, _MM_SHUFFLE(3, 1, 2, 0)));
            if constexpr (sizeof(Out) == 4) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four);
            } else {
                four = _mm_srai_epi32(_mm_slli_epi32(four, 16), 16);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(four, four));
            }
        }
    }
    general_blocks(g, sums, start + i, end + i, origin, inverse + i, per_row,
                   multipliers ? multipliers + i : nullptr, count - i, out + i,
                   black_and_white ? black_and_white + i : nullptr);
}

// The multiplier of a block of AREA (at least 2) in every lane, or 0 where sum * m >> 16 would
// not be the quotient for every sum up to LARGEST * AREA: with m * AREA = 2^16 + e, it is while
// that sum times e stays below 2^16.
inline ULONGLONG multiplier_of(ULONG area, ULONG largest) {
    const ULONGLONG m = 0xFFFFu / area + 1, e = m * area - 0x10000u;
    if (area < 2 || ULONGLONG(largest) * area * e >= 0x10000u) return 0;
    return m * 0x0001000100010001ULL;
}

// The routines of each set of kernels.
using GeneralSumsRoutine = void (*)(const GeneralLanes&, bool, const BYTE*, ptrdiff_t, LONG, LONG, LONG, LONG,
                                    ULONGLONG*);
template <class Out>
using GeneralBlocksRoutine = void (*)(const GeneralLanes&, const ULONGLONG*, const LONG*, const LONG*, LONG,
                                      const float*, float, const ULONGLONG*, LONG, Out*, BYTE*);
struct GeneralForm {
    LXScaleKernels kernels;
    GeneralSumsRoutine sums;
    GeneralBlocksRoutine<WORD> blocks16;
    GeneralBlocksRoutine<DWORD> blocks32;
};
inline constexpr GeneralForm kGeneralForms[] = {
    {LXScaleKernels::Sse2,
     [](const GeneralLanes& g, bool flags, const BYTE* first, ptrdiff_t delta, LONG rows, LONG x0, LONG count,
        LONG room, ULONGLONG* sums) { general_sums(g, flags, first, delta, rows, x0, count, room, sums); },
     general_blocks<WORD>, general_blocks<DWORD>},
    {LXScaleKernels::Avx2, wide_general_sums, wide_general_blocks<WORD>, wide_general_blocks<DWORD>},
};
inline const GeneralForm& general_form_of(LXScaleKernels kernels) {
    for (const GeneralForm& form : kGeneralForms)
        if (form.kernels == kernels) return form;
    return kGeneralForms[0];
}

} // namespace lxscale
