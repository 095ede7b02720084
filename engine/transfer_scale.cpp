// The general scaler: every destination pixel of a changed rectangle is mapped back to a block of
// source pixels, which is averaged per channel, and a grey made of pure black and white may be
// darkened. Integer arithmetic only; the far edges of the rectangle and of each block are 8-bit
// fixed point.
#include "engine/pixel_access.h"
#include "engine/video_driver.h"

#include <emmintrin.h>

namespace {

// The channels of a colour, each summed shifted down to bit 0, so a block of any size fits 32
// bits; dividing the shifted sum and shifting back gives the masked quotient of the wide sum.
struct Channel {
    ULONG mask;
    ULONG shift;
    explicit Channel(ULONG m) : mask(m), shift(m ? ULONG(__builtin_ctz(m)) : 0) {}
    ULONG part(ULONG pixel) const { return (pixel & mask) >> shift; }
    ULONG average(ULONG sum, ULONG area) const {
        ULONG quotient = area == 2 ? sum >> 1 : area == 4 ? sum >> 2 : sum / area;
        return (quotient << shift) & mask;
    }
    ULONG darken(ULONG colour, ULONG keep) const { return (colour & mask) * keep / 100 & mask; }
};

// The far end of a block: the first source line past the destination pixel I, within LIMIT.
LONG block_end(LONG origin, LONG i, LONG num, LONG den, LONG limit) {
    LONG end = origin + LONG(((ULONGLONG(i) * 256 + 255) * ULONGLONG(den) / ULONGLONG(num)) >> 8) + 1;
    return end < limit ? end : limit;
}

LONG block_start(LONG origin, LONG i, LONG num, LONG den) {
    return origin + LONG(ULONGLONG(i) * ULONGLONG(den) / ULONGLONG(num));
}

// The source columns of a run of destination columns, relative to the view's left edge: worked
// out once per run so that no pixel divides. A run of columns is cut into pieces of this many.
constexpr LONG kColumnRun = 1024;
struct Columns {
    LONG start[kColumnRun];
    LONG end[kColumnRun];
};

void fill_columns(Columns& columns, LONG first, LONG count, LONG num, LONG den) {
    for (LONG i = 0; i < count; ++i) {
        columns.start[i] = block_start(0, first + i, num, den);
        columns.end[i] = block_end(0, first + i, num, den, 0x7FFFFFFF);
    }
}

// Pixels read and written through the driver object's routines: palettes, packed depths.
struct DriverPixels {
    CLXVideoDriver* driver;
    ULONG read(const BYTE* row, LONG x) const { return driver->ReadPixel(driver, row, x); }
    void write(BYTE* row, LONG x, ULONG colour) const { driver->WritePixel(driver, row, x, colour); }
};

// Raw colour values of a whole-byte depth, inline: what ReadPixel and WritePixel do without a
// palette.
template <ULONG Bpp> struct RawPixels {
    ULONG read(const BYTE* row, LONG x) const { return LXPixelAccess<Bpp>::Get(row, x); }
    void write(BYTE* row, LONG x, ULONG colour) const { LXPixelAccess<Bpp>::Put(row, x, colour); }
};

struct ScaleJob {
    SURFOBJ* destination;
    const SURFOBJ* source;
    LONG sx0, sx1, sy0, sy1;
};

// Eight 2 x 2 blocks side by side, as a half-size view has them: the averages of the blocks
// whose top-left pixels start at ROW (the second row at ROW + DELTA), and whether each block was
// black and white. The same integer steps as one block at a time, in SSE2 lanes.
struct HalfBlocks {
    __m128i word_mask[3]; // the masks in 16-bit lanes
    __m128i mask[3];
    __m128i shift[3];
    __m128i colour_mask;
    __m128i word_colour_mask;
};

// Whether 16-bit pixels can be summed in 16-bit lanes: two parts of a channel fit a lane, and the
// masks have no bits beyond the pixel's.
bool fits_words(const Channel (&channels)[3], ULONG colour_mask) {
    for (const Channel& c : channels)
        if (c.mask > 0xFFFF || (c.mask >> c.shift) > 0x7FFF) return false;
    return colour_mask <= 0xFFFF;
}

// Four blocks of 16-bit pixels: A and B, the two rows, hold their eight pixels each. Each
// channel's parts are added down the rows in 16-bit lanes and across the pair in 32-bit ones.
inline void average_words(const HalfBlocks& h, __m128i a, __m128i b, ULONG* colour, ULONG* black_and_white) {
    const __m128i low = _mm_set1_epi32(0xFFFF);
    auto channel = [&](int c) {
        __m128i v = _mm_add_epi16(_mm_srl_epi16(_mm_and_si128(a, h.word_mask[c]), h.shift[c]),
                                  _mm_srl_epi16(_mm_and_si128(b, h.word_mask[c]), h.shift[c]));
        __m128i sum = _mm_add_epi32(_mm_and_si128(v, low), _mm_srli_epi32(v, 16));
        return _mm_and_si128(_mm_sll_epi32(_mm_srli_epi32(sum, 2), h.shift[c]), h.mask[c]);
    };
    __m128i result = _mm_or_si128(_mm_or_si128(channel(0), channel(1)), channel(2));
    const __m128i zero = _mm_setzero_si128();
    __m128i plain_a = _mm_or_si128(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(a, h.word_colour_mask));
    __m128i plain_b = _mm_or_si128(_mm_cmpeq_epi16(b, zero), _mm_cmpeq_epi16(b, h.word_colour_mask));
    __m128i bw = _mm_cmpeq_epi32(_mm_and_si128(plain_a, plain_b), _mm_set1_epi32(-1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(colour), result);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(black_and_white), bw);
}

HalfBlocks half_blocks(const Channel (&channels)[3], ULONG colour_mask) {
    HalfBlocks h;
    for (int c = 0; c < 3; ++c) {
        h.mask[c] = _mm_set1_epi32(int(channels[c].mask));
        h.word_mask[c] = _mm_set1_epi16(short(channels[c].mask));
        h.shift[c] = _mm_cvtsi32_si128(int(channels[c].shift));
    }
    h.colour_mask = _mm_set1_epi32(int(colour_mask));
    h.word_colour_mask = _mm_set1_epi16(short(colour_mask));
    return h;
}

// Four blocks of 32-bit pixels: row A and B hold the blocks' eight pixels each.
inline void average_halves(const HalfBlocks& h, __m128i a0, __m128i a1, __m128i b0, __m128i b1, ULONG* colour,
                           ULONG* black_and_white) {
    auto evens = [](__m128i v0, __m128i v1) {
        return _mm_unpacklo_epi64(_mm_shuffle_epi32(v0, 0x88), _mm_shuffle_epi32(v1, 0x88));
    };
    auto odds = [](__m128i v0, __m128i v1) {
        return _mm_unpacklo_epi64(_mm_shuffle_epi32(v0, 0xDD), _mm_shuffle_epi32(v1, 0xDD));
    };
    const __m128i p[4] = {evens(a0, a1), odds(a0, a1), evens(b0, b1), odds(b0, b1)};
    __m128i result = _mm_setzero_si128();
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
        __m128i sum = _mm_setzero_si128();
#pragma GCC unroll 4
        for (const __m128i& pixel : p)
            sum = _mm_add_epi32(sum, _mm_srl_epi32(_mm_and_si128(pixel, h.mask[c]), h.shift[c]));
        result =
            _mm_or_si128(result, _mm_and_si128(_mm_sll_epi32(_mm_srli_epi32(sum, 2), h.shift[c]), h.mask[c]));
    }
    __m128i bw = _mm_set1_epi32(-1);
#pragma GCC unroll 4
    for (const __m128i& pixel : p) {
        __m128i plain =
            _mm_or_si128(_mm_cmpeq_epi32(pixel, _mm_setzero_si128()), _mm_cmpeq_epi32(pixel, h.colour_mask));
        bw = _mm_and_si128(bw, plain);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(colour), result);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(black_and_white), bw);
}

// Eight blocks of BPP-bit pixels (16 or 32).
template <ULONG Bpp>
inline void eight_halves(const HalfBlocks& h, const BYTE* row, ptrdiff_t delta, ULONG* colour, ULONG* bw) {
    auto load = [](const BYTE* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    if constexpr (Bpp == 32) {
        for (int k = 0; k < 2; ++k, row += 32)
            average_halves(h, load(row), load(row + 16), load(row + delta), load(row + delta + 16),
                           colour + 4 * k, bw + 4 * k);
    } else {
        static_assert(Bpp == 16);
        for (int k = 0; k < 2; ++k, row += 16)
            average_words(h, load(row), load(row + delta), colour + 4 * k, bw + 4 * k);
    }
}

template <class Pixels> constexpr ULONG kHalfBlockDepth = 0;
template <> constexpr ULONG kHalfBlockDepth<RawPixels<16>> = 16;
template <> constexpr ULONG kHalfBlockDepth<RawPixels<32>> = 32;

template <class Pixels> void scale(CLXVideoDriver& o, const ScaleJob& job, Pixels pixels, Columns& columns) {
    const LONG L = o.ViewRect.left, T = o.ViewRect.top;
    const LONG W = LONG(o.Config.Width), H = LONG(o.Config.Height);
    const ULONG PW = o.Config.PhysicalMode.Width, PH = o.Config.PhysicalMode.Height;
    const LONG a = o.RotXX, b = o.RotYX, c = o.RotXY, d = o.RotYY;
    const Channel channels[3] = {Channel(o.RedMask), Channel(o.GreenMask), Channel(o.BlueMask)};
    const Channel &red = channels[0], &green = channels[1], &blue = channels[2];
    const ULONG colour_mask = o.ColorMask;
    const ULONG darken = o.Config.Darken;
    const bool darken_to_black = darken == 100 || o.Config.Bpp < 16;
    const ULONG keep = 100 - darken;
    const ptrdiff_t source_delta = job.source->lDelta;
    auto darkened = [&](ULONG colour, bool black_and_white) {
        if (darken == 0 || !black_and_white || colour == 0 || colour == colour_mask) return colour;
        return darken_to_black
                   ? 0
                   : red.darken(colour, keep) | green.darken(colour, keep) | blue.darken(colour, keep);
    };
    // Half size on both axes: every block is 2 x 2 at columns and rows 2i, 2i + 1, except where the
    // screen's edge cuts it.
    constexpr ULONG kHalfDepth = kHalfBlockDepth<Pixels>;
    const bool halves = kHalfDepth != 0 && (kHalfDepth == 32 || fits_words(channels, colour_mask)) &&
                        o.ScaleXNum > 0 && o.ScaleYNum > 0 && o.ScaleXDen == 2 * o.ScaleXNum &&
                        o.ScaleYDen == 2 * o.ScaleYNum;
    [[maybe_unused]] const HalfBlocks half = half_blocks(channels, colour_mask);

    for (LONG run = job.sx0; run < job.sx1; run += kColumnRun) {
        const LONG count = job.sx1 - run < kColumnRun ? job.sx1 - run : kColumnRun;
        fill_columns(columns, run, count, o.ScaleXNum, o.ScaleXDen);
        for (LONG sy = job.sy0; sy < job.sy1; ++sy) {
            const LONG ya = block_start(T, sy, o.ScaleYNum, o.ScaleYDen);
            const LONG yb = block_end(T, sy, o.ScaleYNum, o.ScaleYDen, H);
            const BYTE* first_row = LXSurfaceRow(job.source, ya);
            LONG px = a * (run - o.RotOffsetX) + c * (sy - o.RotOffsetY);
            LONG py = b * (run - o.RotOffsetX) + d * (sy - o.RotOffsetY);
            LONG i = 0;
            if constexpr (kHalfDepth != 0) {
                // Groups of eight whole blocks whose first and last pixel (and so all) are on the panel.
                if (halves && yb - ya == 2) {
                    const ptrdiff_t step = b * ptrdiff_t(job.destination->lDelta);
                    for (; i + 8 <= count && L + columns.end[i + 7] <= W; i += 8, px += 8 * a, py += 8 * b) {
                        if (ULONG(py) >= PH || ULONG(px) >= PW || ULONG(py + 7 * b) >= PH ||
                            ULONG(px + 7 * a) >= PW)
                            break;
                        ULONG colour[8], bw[8];
                        eight_halves<kHalfDepth>(half,
                                                 first_row + (L + columns.start[i]) * LONG(kHalfDepth / 8),
                                                 source_delta, colour, bw);
                        BYTE* row = LXSurfaceRow(job.destination, py);
                        LONG x = px;
                        if (darken == 0)
                            for (int k = 0; k < 8; ++k, row += step, x += a)
                                pixels.write(row, x, colour[k]);
                        else
                            for (int k = 0; k < 8; ++k, row += step, x += a)
                                pixels.write(row, x, darkened(colour[k], bw[k] != 0));
                    }
                }
            }
            for (; i < count; ++i, px += a, py += b) {
                if (ULONG(py) >= PH || ULONG(px) >= PW) continue;
                const LONG xa = L + columns.start[i];
                const LONG xb = W - L < columns.end[i] ? W : L + columns.end[i];
                const LONG area = (xb - xa) * (yb - ya);
                ULONG colour;
                if (area < 2) {
                    colour = pixels.read(first_row, xa);
                } else {
                    ULONG r = 0, g = 0, bl = 0;
                    bool black_and_white = true;
                    auto add = [&](ULONG pixel) {
                        r += red.part(pixel);
                        g += green.part(pixel);
                        bl += blue.part(pixel);
                        black_and_white &= pixel == 0 || pixel == colour_mask;
                    };
                    if (area == 4 && xb - xa == 2) {
                        // The block of most zooms between 50 and 100 %, unrolled.
                        add(pixels.read(first_row, xa));
                        add(pixels.read(first_row, xa + 1));
                        add(pixels.read(first_row + source_delta, xa));
                        add(pixels.read(first_row + source_delta, xa + 1));
                    } else {
                        const BYTE* row = first_row;
                        for (LONG y = ya; y < yb; ++y, row += source_delta)
                            for (LONG x = xa; x < xb; ++x)
                                add(pixels.read(row, x));
                    }
                    colour = darkened(red.average(r, ULONG(area)) | green.average(g, ULONG(area)) |
                                          blue.average(bl, ULONG(area)),
                                      black_and_white);
                }
                pixels.write(LXSurfaceRow(job.destination, py), px, colour);
            }
        }
    }
}

} // namespace

void CLXVideoDriver::ScaleTransfer(SURFOBJ* destination, const RECTL* rect) {
    const SURFOBJ* source = VirtualFrameBuffer;
    if (!source || !destination || !rect || !ReadPixel || !WritePixel) return;
    const LONG L = ViewRect.left, T = ViewRect.top;
    ScaleJob job{destination, source, 0, 0, 0, 0};
    job.sx0 = LONG(LONGLONG(ScaleXNum) * (rect->left - L) / ScaleXDen);
    job.sy0 = LONG(LONGLONG(ScaleYNum) * (rect->top - T) / ScaleYDen);
    job.sx1 = LONG(((LONGLONG(rect->right - L) * 256 - 1) * ScaleXNum / ScaleXDen) >> 8) + 1;
    job.sy1 = LONG(((LONGLONG(rect->bottom - T) * 256 - 1) * ScaleYNum / ScaleYDen) >> 8) + 1;
    if (job.sy1 == job.sy0) return;

    // On the stack: a transfer never allocates.
    Columns columns;
    // Without a palette the whole-byte depths read and write raw values, as their routines do.
    if (!PaletteCopy) {
        switch (Config.Bpp) {
        case 8:
            return scale(*this, job, RawPixels<8>{}, columns);
        case 16:
            return scale(*this, job, RawPixels<16>{}, columns);
        case 24:
            return scale(*this, job, RawPixels<24>{}, columns);
        case 32:
            return scale(*this, job, RawPixels<32>{}, columns);
        default:
            break;
        }
    }
    scale(*this, job, DriverPixels{this}, columns);
}
