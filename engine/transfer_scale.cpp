// The general scaler: every destination pixel of a changed rectangle is mapped back to a block of
// source pixels, which is averaged per channel, and a grey made of pure black and white may be
// darkened. Integer arithmetic only; the far edges of the rectangle and of each block are 8-bit
// fixed point, looked up in the driver object's tables rather than divided out per pixel.
//
// A destination row (one scaled row of the view) is averaged a chunk at a time into a buffer and
// then written out whole: copied or reversed into a destination row, or, when the view is turned
// by a quarter, transposed together with the rows beside it into cache lines of destination rows.
#include "engine/pixel_access.h"
#include "engine/transfer.h"
#include "engine/transfer_colours.h"
#include "engine/transfer_tables.h"
#include "engine/transfer_transpose.h"
#include "engine/video_driver.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <array>
#include <type_traits>
#include <utility>

namespace {

LONG block_start(LONG i, LONG num, LONG den) {
    return LONG(ULONGLONG(i) * ULONGLONG(den) / ULONGLONG(num));
}

LONG block_end(LONG i, LONG num, LONG den) {
    return LONG(((ULONGLONG(i) * 256 + 255) * ULONGLONG(den) / ULONGLONG(num)) >> 8) + 1;
}

// The scaled far edge of EXTENT lines from the view's edge: one past the last destination line.
LONG scaled_end(LONG extent, LONG num, LONG den) {
    return LONG(((LONGLONG(extent) * 256 - 1) * num / den) >> 8) + 1;
}

// Quotients by a block's area as a multiply and a shift: floor(n / a) = n * m >> 32 with
// m = floor((2^32 - 1) / a) + 1 holds for every n * a < 2^32.
constexpr ULONG kLargestReciprocal = 256;
struct Reciprocals {
    ULONG of[kLargestReciprocal + 1] = {};
    constexpr Reciprocals() {
        for (ULONG a = 2; a <= kLargestReciprocal; ++a)
            of[a] = 0xFFFFFFFFu / a + 1;
    }
};
constexpr Reciprocals kReciprocals;

// The channels of a colour, each summed shifted down to bit 0, so a block of any size fits 32
// bits; dividing the shifted sum and shifting back gives the masked quotient of the wide sum.
struct Channel {
    ULONG mask;
    ULONG shift;
    explicit Channel(ULONG m) : mask(m), shift(m ? ULONG(__builtin_ctz(m)) : 0) {}
    ULONG part(ULONG pixel) const { return (pixel & mask) >> shift; }
    ULONG darken(ULONG colour, ULONG keep) const { return (colour & mask) * keep / 100 & mask; }
};

// What every block of one transfer shares: the channels, the darkening, and the largest area
// whose quotients the reciprocals give exactly for these channels.
struct Blocks {
    Channel red, green, blue;
    ULONG colour_mask;
    ULONG darken;
    bool darken_to_black;
    ULONG keep;
    ULONG exact_area;

    explicit Blocks(const CLXVideoDriver& o)
        : red(o.RedMask), green(o.GreenMask), blue(o.BlueMask), colour_mask(o.ColorMask),
          darken(o.Config.Darken), darken_to_black(o.Config.Darken == 100 || o.Config.Bpp < 16),
          keep(100 - o.Config.Darken), exact_area(0) {
        ULONGLONG largest = 0;
        for (const Channel* c : {&red, &green, &blue})
            largest = c->mask >> c->shift > largest ? c->mask >> c->shift : largest;
        // A sum is at most largest * area, so the reciprocal holds while largest * area^2 < 2^32.
        while (exact_area < kLargestReciprocal &&
               largest * (exact_area + 1) * (exact_area + 1) < (ULONGLONG(1) << 32))
            ++exact_area;
    }
    ULONG quotient(ULONG sum, ULONG area) const {
        if (area == 2) return sum >> 1;
        if (area == 4) return sum >> 2;
        if (area <= exact_area) return ULONG((ULONGLONG(sum) * kReciprocals.of[area]) >> 32);
        return sum / area;
    }
    ULONG average(const Channel& c, ULONG sum, ULONG area) const {
        return (quotient(sum, area) << c.shift) & c.mask;
    }
    ULONG darkened(ULONG colour, bool black_and_white) const {
        if (darken == 0 || !black_and_white || colour == 0 || colour == colour_mask) return colour;
        return darken_to_black
                   ? 0
                   : red.darken(colour, keep) | green.darken(colour, keep) | blue.darken(colour, keep);
    }
};

// Pixels read and written through the driver object's routines, whichever they are.
struct DriverPixels {
    CLXVideoDriver* driver;
    using Element = void;
    ULONG read(const BYTE* row, LONG x) const { return driver->ReadPixel(driver, row, x); }
    void write(BYTE* row, LONG x, ULONG colour) const { driver->WritePixel(driver, row, x, colour); }
};

// The same through a known pair of routines, called directly: palettes, packed depths.
template <LXReadPixelRoutine Read, LXWritePixelRoutine Write> struct RoutinePixels {
    CLXVideoDriver* driver;
    using Element = void;
    ULONG read(const BYTE* row, LONG x) const { return Read(driver, row, x); }
    void write(BYTE* row, LONG x, ULONG colour) const { Write(driver, row, x, colour); }
};

template <ULONG Bpp> struct ElementOfDepth { using Type = void; };
template <> struct ElementOfDepth<8> { using Type = BYTE; };
template <> struct ElementOfDepth<16> { using Type = WORD; };
template <> struct ElementOfDepth<32> { using Type = DWORD; };

// Raw colour values of a whole-byte depth, what its routines without a palette do, moved as whole
// elements where the depth has them.
template <ULONG Bpp> struct RawPixels {
    CLXVideoDriver* driver;
    using Element = typename ElementOfDepth<Bpp>::Type;
    ULONG read(const BYTE* row, LONG x) const { return LXPixelAccess<Bpp>::Get(row, x); }
    void write(BYTE* row, LONG x, ULONG colour) const { LXPixelAccess<Bpp>::Put(row, x, colour); }
};

// One block's colour: the pixel itself for a block of fewer than two, else the average.
template <class Pixels>
ULONG block_colour(const Blocks& k, Pixels pixels, const BYTE* first_row, ptrdiff_t delta, LONG xa, LONG xb,
                   LONG rows) {
    const LONG area = (xb - xa) * rows;
    if (area < 2) return pixels.read(first_row, xa);
    ULONG r = 0, g = 0, bl = 0;
    bool black_and_white = true;
    auto add = [&](ULONG pixel) {
        r += k.red.part(pixel);
        g += k.green.part(pixel);
        bl += k.blue.part(pixel);
        black_and_white &= pixel == 0 || pixel == k.colour_mask;
    };
    if (area == 4 && xb - xa == 2) {
        // The block of most zooms between 50 and 100 %, unrolled.
        add(pixels.read(first_row, xa));
        add(pixels.read(first_row, xa + 1));
        add(pixels.read(first_row + delta, xa));
        add(pixels.read(first_row + delta, xa + 1));
    } else {
        const BYTE* row = first_row;
        for (LONG y = 0; y < rows; ++y, row += delta)
            for (LONG x = xa; x < xb; ++x)
                add(pixels.read(row, x));
    }
    return k.darkened(k.average(k.red, r, ULONG(area)) | k.average(k.green, g, ULONG(area)) |
                          k.average(k.blue, bl, ULONG(area)),
                      black_and_white);
}

// ---- 2 x 2 blocks of 16- and 32-bit pixels in SSE2 lanes. ----
//
// A pair of neighbouring pixels p0, p1 sits in one lane twice as wide as a pixel. The channels
// are split into two sets so that, with p0's first set in the lane's low half and p1's second set
// in its high half (and the other way round for the swapped lane), every channel has two free bits
// above it: the sum of four pixels' channels is then one add per lane, a quarter of it one shift,
// and the colour the low half ORed with the high half.
struct SpreadMasks {
    ULONG low = 0, high = 0; // the two sets of channels, in pixel bits
    bool usable = false;
};

SpreadMasks spread_masks(const Blocks& k, ULONG pixel_bits) {
    struct Field {
        ULONG first, last; // bit positions in the double-width lane
    };
    const Channel* channels[3] = {&k.red, &k.green, &k.blue};
    ULONG masks[3];
    int count = 0;
    for (const Channel* c : channels)
        if (c->mask) masks[count++] = c->mask;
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

// Half size: block i is columns 2i and 2i + 1. Averages COUNT blocks from column XA of ROW (the
// second row DELTA further) into OUT, whole registers only; returns how many it did.
LONG halves16(const PairLanes16& lanes, const BYTE* row, ptrdiff_t delta, LONG xa, LONG count, WORD* out,
              ptrdiff_t ahead) {
    const BYTE* at = row + xa * 2;
    LONG k = 0;
    for (; k + 8 <= count; k += 8, at += 32) {
        fetch(at + ahead, delta);
        __m128i c0 = lanes.colours(load(at), load(at + delta));
        __m128i c1 = lanes.colours(load(at + 16), load(at + delta + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packs_epi32(c0, c1));
    }
    return k;
}

LONG halves32(const PairLanes32& lanes, const BYTE* row, ptrdiff_t delta, LONG xa, LONG count, DWORD* out,
              ptrdiff_t ahead) {
    const BYTE* at = row + xa * 4;
    LONG k = 0;
    for (; k + 4 <= count; k += 4, at += 32) {
        fetch(at + ahead, delta);
        __m128i c0 = lanes.colours(load(at), load(at + delta));
        __m128i c1 = lanes.colours(load(at + 16), load(at + delta + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), PairLanes32::gather(c0, c1));
    }
    return k;
}

// Three quarters: blocks 3j, 3j + 1, 3j + 2 are the column pairs at 4j, 4j + 1 and 4j + 2. Six
// blocks come from eight columns: their column sums, each added to its right neighbour's. The
// 16-bit form stores seven results (the seventh is overwritten by the next group's first, or lands
// in the slack).
LONG quarters16(const PairLanes16& lanes, const BYTE* row, ptrdiff_t delta, LONG xa, LONG count, WORD* out,
                ptrdiff_t ahead) {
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

LONG quarters32(const PairLanes32& lanes, const BYTE* row, ptrdiff_t delta, LONG xa, LONG count, DWORD* out,
                ptrdiff_t ahead) {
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

struct ScaleJob {
    SURFOBJ* destination;
    const SURFOBJ* source;
    LONG sx0, sx1, sy0, sy1;
};

// The four quarter turns (and their mirror images) move a destination pixel by one row or one
// column per source step: the coefficients are a signed permutation.
bool unit_steps(LONG a, LONG b, LONG c, LONG d) {
    auto unit = [](LONG v) { return v == 1 || v == -1; };
    return (unit(a) && b == 0 && c == 0 && unit(d)) || (a == 0 && unit(b) && unit(c) && d == 0);
}

// The lines I of [FIRST, LAST) with 0 <= STEP * (I - OFFSET) < LIMIT, for STEP 1 or -1.
void inside(LONG& first, LONG& last, LONG step, LONG offset, LONG limit) {
    LONG low = step > 0 ? offset : offset - limit + 1, high = step > 0 ? offset + limit : offset + 1;
    if (low > first) first = low;
    if (high < last) last = high;
    if (last < first) last = first;
}

template <class Pixels> class Scaler {
  public:
    using Element = typename Pixels::Element;

    Scaler(CLXVideoDriver& o, const ScaleJob& job, Pixels pixels)
        : o_(o), job_(job), pixels_(pixels), blocks_(o), X_(o.ScaleTables.X), Y_(o.ScaleTables.Y),
          L_(o.ViewRect.left), T_(o.ViewRect.top), W_(LONG(o.Config.Width)), H_(LONG(o.Config.Height)),
          delta_(job.source->lDelta) {
        if constexpr (kPairDepth != 0) {
            const SpreadMasks spread = spread_masks(blocks_, kPairDepth);
            pairs_ = spread.usable && blocks_.darken == 0;
            lanes_ = Lanes(spread);
        }
        // Blocks from here on reach past the screen's right edge and are cut by it.
        LONG low = job.sx0, high = job.sx1;
        while (low < high) {
            LONG middle = low + (high - low) / 2;
            if (L_ + X_.End[middle] > W_)
                high = middle;
            else
                low = middle + 1;
        }
        cut_ = low;
    }

    void run() {
        const LONG a = o_.RotXX, b = o_.RotYX, c = o_.RotXY, d = o_.RotYY;
        const LONG PW = LONG(o_.Config.PhysicalMode.Width), PH = LONG(o_.Config.PhysicalMode.Height);
        const LONG OX = o_.RotOffsetX, OY = o_.RotOffsetY;
        // With unit steps a whole destination row or column is inside the panel or outside it, so
        // the columns and rows on the panel are two ranges.
        LONG i0 = job_.sx0, i1 = job_.sx1, y0 = job_.sy0, y1 = job_.sy1;
        if (a != 0) {
            inside(i0, i1, a, OX, PW);
            inside(y0, y1, d, OY, PH);
        } else {
            inside(i0, i1, b, OX, PH);
            inside(y0, y1, c, OY, PW);
        }
        if (i0 >= i1 || y0 >= y1) return;
        SURFOBJ* D = job_.destination;
        const ptrdiff_t lDelta = D->lDelta;

        if constexpr (std::is_void_v<Element>) {
            ULONG* colours = o_.ScaleTables.Colours;
            for (LONG sy = y0; sy < y1; ++sy) {
                for (LONG run = i0; run < i1; run += kLXScaleChunk) {
                    const LONG n = i1 - run < kLXScaleChunk ? i1 - run : kLXScaleChunk;
                    average_row(sy, run, n, colours);
                    LONG px = a * (run - OX) + c * (sy - OY), py = b * (run - OX) + d * (sy - OY);
                    BYTE* row = LXSurfaceRow(D, py);
                    for (LONG k = 0; k < n; ++k, px += a, row += b * lDelta)
                        pixels_.write(row, px, colours[k]);
                }
            }
        } else {
            constexpr ptrdiff_t kSize = sizeof(Element);
            constexpr LONG kStride = kLXScaleChunk + kLXScaleSlack;
            Element* rows = reinterpret_cast<Element*>(o_.ScaleTables.Rows);
            if (a != 0) {
                // Destination rows: each averaged row is copied, or reversed, into one.
                for (LONG sy = y0; sy < y1; ++sy) {
                    BYTE* line = LXSurfaceRow(D, d * (sy - OY));
                    for (LONG run = i0; run < i1; run += kLXScaleChunk) {
                        const LONG n = i1 - run < kLXScaleChunk ? i1 - run : kLXScaleChunk;
                        average_row(sy, run, n, rows);
                        const LONG px = a * (run - OX);
                        if (a > 0)
                            __builtin_memcpy(line + px * kSize, rows, size_t(n) * kSize);
                        else
                            LXReverseRow<Element>(reinterpret_cast<const BYTE*>(rows), n,
                                                  line + (px + 1) * kSize);
                    }
                }
                return;
            }
            // Destination columns: 64 bytes' worth of averaged rows at a time, turned into whole
            // cache lines of the destination rows.
            constexpr LONG kGroup = 64 / LONG(kSize);
            for (LONG run = i0; run < i1; run += kLXScaleChunk) {
                const LONG n = i1 - run < kLXScaleChunk ? i1 - run : kLXScaleChunk;
                BYTE* top = LXSurfaceRow(D, b * (run - OX));
                for (LONG sy = y0; sy < y1; sy += kGroup) {
                    const LONG count = y1 - sy < kGroup ? y1 - sy : kGroup;
                    for (LONG j = 0; j < count; ++j)
                        average_row(sy + j, run, n, rows + j * kStride);
                    const BYTE* first = reinterpret_cast<const BYTE*>(rows);
                    ptrdiff_t step = kStride * kSize;
                    LONG px = c * (sy - OY);
                    if (c < 0) {
                        // Later rows land further left: start from the last.
                        first += (count - 1) * step;
                        step = -step;
                        px -= count - 1;
                    }
                    LXTransposeBlock<Element>(first, step, count, n, top + px * kSize, b * lDelta);
                }
            }
        }
    }

  private:
    static constexpr ULONG kPairDepth = std::is_same_v<Element, WORD>    ? 16
                                        : std::is_same_v<Element, DWORD> ? 32
                                                                         : 0;
    using Lanes = std::conditional_t<kPairDepth == 32, PairLanes32, PairLanes16>;

    // The blocks of destination row SY at columns RUN to RUN + N - 1 into OUT.
    template <class Out> void average_row(LONG sy, LONG run, LONG n, Out* out) {
        const LONG ya = T_ + Y_.Start[sy];
        const LONG yb = T_ + Y_.End[sy] < H_ ? T_ + Y_.End[sy] : H_;
        const LONG rows = yb - ya;
        const BYTE* first_row = LXSurfaceRow(job_.source, ya);
        // From this row's first source row to the next destination row's.
        [[maybe_unused]] const ptrdiff_t ahead = sy + 1 < Y_.Count && T_ + Y_.Start[sy + 1] + 1 < H_
                                                     ? (Y_.Start[sy + 1] - Y_.Start[sy]) * delta_
                                                     : 0;
        LONG k = 0;
        if constexpr (kPairDepth != 0 && std::is_same_v<Out, Element>) {
            if (pairs_ && rows == 2) {
                const LONG whole = cut_ - run < n ? cut_ - run : n;
                // A last, partial group of the kernel is worked in full where its source columns
                // exist: its surplus lands beyond WHOLE, where the blocks one at a time (or the
                // slack) overwrite it.
                auto groups = [&](LONG blocks, LONG per_group, LONG xa, LONG columns_per_group) {
                    LONG full = blocks / per_group * per_group;
                    if (full < blocks && xa + (full / per_group + 1) * columns_per_group <= W_)
                        full += per_group;
                    return full;
                };
                if (X_.Halves) {
                    const LONG xa = L_ + X_.Start[run];
                    // Eight (16 bits) or four blocks a group, two columns each.
                    constexpr LONG kBlocks = 16 / LONG(sizeof(Element));
                    const LONG count = groups(whole, kBlocks, xa, 2 * kBlocks);
                    if constexpr (kPairDepth == 16)
                        k = halves16(lanes_, first_row, delta_, xa, count, out, ahead);
                    else
                        k = halves32(lanes_, first_row, delta_, xa, count, out, ahead);
                } else if (X_.Quarters) {
                    // Up to the first block of a group of three one at a time.
                    for (; k < whole && (run + k) % 3 != 0; ++k)
                        out[k] = Out(one(first_row, run + k, rows));
                    if (k < whole) {
                        const LONG xa = L_ + X_.Start[run + k];
                        const LONG count = groups(whole - k, 6, xa, 8);
                        if constexpr (kPairDepth == 16)
                            k += quarters16(lanes_, first_row, delta_, xa, count, out + k, ahead);
                        else
                            k += quarters32(lanes_, first_row, delta_, xa, count, out + k, ahead);
                    }
                }
                if (k > whole) k = whole;
            }
        }
        for (; k < n; ++k)
            out[k] = Out(one(first_row, run + k, rows));
    }

    ULONG one(const BYTE* first_row, LONG i, LONG rows) const {
        const LONG xa = L_ + X_.Start[i];
        const LONG xb = L_ + X_.End[i] < W_ ? L_ + X_.End[i] : W_;
        return block_colour(blocks_, pixels_, first_row, delta_, xa, xb, rows);
    }

    CLXVideoDriver& o_;
    const ScaleJob& job_;
    Pixels pixels_;
    const Blocks blocks_;
    const LXScaleAxis& X_;
    const LXScaleAxis& Y_;
    const LONG L_, T_, W_, H_;
    const ptrdiff_t delta_;
    LONG cut_ = 0;
    bool pairs_ = false;
    Lanes lanes_{SpreadMasks{}};
};

// Tables for every destination line of the view (and at least up to NEEDED).
bool fit_tables(CLXVideoDriver& o, LONG needed_x, LONG needed_y) {
    const LONG view_x = scaled_end(o.ViewRect.right - o.ViewRect.left, o.ScaleXNum, o.ScaleXDen);
    const LONG view_y = scaled_end(o.ViewRect.bottom - o.ViewRect.top, o.ScaleYNum, o.ScaleYDen);
    auto wanted = [](LONG needed, LONG view) {
        LONG count = needed > view ? needed : view;
        return count > kLXScaleTableSize && needed <= kLXScaleTableSize ? needed : count;
    };
    return LXFillScaleAxis(o.ScaleTables.X, o.ScaleXNum, o.ScaleXDen, wanted(needed_x, view_x)) &&
           LXFillScaleAxis(o.ScaleTables.Y, o.ScaleYNum, o.ScaleYDen, wanted(needed_y, view_y));
}

template <class Pixels> void scale_with(CLXVideoDriver& o, const ScaleJob& job) {
    Scaler<Pixels>(o, job, Pixels{&o}).run();
}

// The scaler for each pair of routines an activation can choose, found by the pair.
using ScaleRoutine = void (*)(CLXVideoDriver&, const ScaleJob&);
struct InlinePair {
    LXReadPixelRoutine read;
    LXWritePixelRoutine write;
    ScaleRoutine scale;
};
template <size_t Row, bool Palette> constexpr InlinePair inline_pair() {
    constexpr LXPixelRoutines r = kLXPixelRoutines[Row];
    constexpr LXReadPixelRoutine read = Palette ? r.ReadWithPalette : r.Read;
    constexpr LXWritePixelRoutine write = Palette ? r.WriteWithPalette : r.Write;
    if constexpr (r.Bpp % 8 == 0 && read == &LXReadRaw<r.Bpp> && write == &LXWriteRaw<r.Bpp>)
        return {read, write, scale_with<RawPixels<r.Bpp>>};
    else
        return {read, write, scale_with<RoutinePixels<read, write>>};
}
template <size_t... Row>
constexpr std::array<InlinePair, 2 * sizeof...(Row)> inline_pairs(std::index_sequence<Row...>) {
    return {inline_pair<Row, false>()..., inline_pair<Row, true>()...};
}
constexpr auto kInlinePairs = inline_pairs(std::make_index_sequence<std::size(kLXPixelRoutines)>{});

} // namespace

bool LXFillScaleAxis(LXScaleAxis& axis, LONG num, LONG den, LONG count) {
    if (num <= 0 || den <= 0 || count < 0 || count > kLXScaleTableSize) return false;
    if (axis.Num == num && axis.Den == den && axis.Count >= count) return true;
    bool halves = true, quarters = true;
    for (LONG i = 0; i < count; ++i) {
        const LONG start = block_start(i, num, den), end = block_end(i, num, den);
        axis.Start[i] = start;
        axis.End[i] = end;
        halves = halves && start == 2 * i && end == start + 2;
        quarters = quarters && start == 4 * (i / 3) + i % 3 && end == start + 2;
    }
    axis.Num = num;
    axis.Den = den;
    axis.Count = count;
    axis.Halves = halves;
    axis.Quarters = quarters;
    return true;
}

void LXPrepareScaleTables(CLXVideoDriver& driver) {
    fit_tables(driver, 0, 0);
}

void CLXVideoDriver::ScaleTransfer(SURFOBJ* destination, const RECTL* rect) {
    const SURFOBJ* source = VirtualFrameBuffer;
    if (!source || !destination || !rect || !ReadPixel || !WritePixel) return;
    const LONG L = ViewRect.left, T = ViewRect.top;
    ScaleJob job{destination, source, 0, 0, 0, 0};
    job.sx0 = LONG(LONGLONG(ScaleXNum) * (rect->left - L) / ScaleXDen);
    job.sy0 = LONG(LONGLONG(ScaleYNum) * (rect->top - T) / ScaleYDen);
    job.sx1 = scaled_end(rect->right - L, ScaleXNum, ScaleXDen);
    job.sy1 = scaled_end(rect->bottom - T, ScaleYNum, ScaleYDen);
    if (job.sy1 == job.sy0) return;

    // A view beyond the tables, or turned other than by quarters, takes the literal steps.
    if (job.sx0 < 0 || job.sy0 < 0 || !unit_steps(RotXX, RotYX, RotXY, RotYY) ||
        !fit_tables(*this, job.sx1, job.sy1))
        return LXReferenceScaleTransfer(*this, destination, rect);

    for (const InlinePair& pair : kInlinePairs)
        if (pair.read == ReadPixel && pair.write == WritePixel) return pair.scale(*this, job);
    Scaler<DriverPixels>(*this, job, DriverPixels{this}).run();
}
