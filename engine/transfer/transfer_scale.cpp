// The general scaler: every destination pixel of a changed rectangle is mapped back to a block of
// source pixels, which is averaged per channel, and a grey made of pure black and white may be
// darkened. Integer arithmetic only; the far edges of the rectangle and of each block are 8-bit
// fixed point, looked up in the driver object's tables rather than divided out per pixel.
//
// A destination row (one scaled row of the view) is averaged a chunk at a time into a buffer and
// then written out whole: copied or reversed into a destination row, or, when the view is turned
// by a quarter, transposed together with the rows beside it into cache lines of destination rows.
// The 2 x 2 blocks of the half and three-quarter zooms at 8, 16 and 32 bits are averaged in SSE2
// registers, and in AVX2 ones where the processor has them (and there, at three quarters both
// ways, three rows at a time sharing their middle source rows); when darkening is on, those whose
// colour is a grey it would change are looked at again one at a time, which tells black-and-white
// blocks from the rest. Blocks of other widths at 16 and 32 bits (the fitting zooms) are summed
// by the kernels of transfer_scale_general.h, whose sums also count the pixels neither black nor
// white, so their darkening needs no second look.
#include "engine/pixel_access.h"
#include "engine/transfer/transfer.h"
#include "engine/transfer/transfer_colours.h"
#include "engine/transfer/transfer_scale_avx2.h"
#include "engine/transfer/transfer_scale_blocks.h"
#include "engine/transfer/transfer_scale_general.h"
#include "engine/transfer/transfer_scale_kernels.h"
#include "engine/transfer/transfer_tables.h"
#include "engine/transfer/transfer_transpose.h"
#include "engine/video_driver.h"

#include <emmintrin.h>

#include <array>
#include <type_traits>
#include <utility>

namespace {

using namespace lxscale;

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

// The same and the scaled near edge for a rectangle from OFFSET to END lines from the view's edge,
// in 32-bit divisions where the products fit them (on the 32-bit target a 64-bit division is a
// library call, which cost a 16 x 16 refresh a tenth of its time).
void scaled_edges(LONG offset, LONG end, LONG num, LONG den, LONG& first, LONG& last) {
    constexpr LONG kFits = 0x7FFFFFFF / 256;
    if (offset >= 0 && end > 0 && num > 0 && num <= kFits && end <= kFits / num) {
        first = offset * num / den;
        last = ((end * 256 - 1) * num / den >> 8) + 1;
        return;
    }
    first = LONG(LONGLONG(num) * offset / den);
    last = scaled_end(end, num, den);
}

// Pixels read and written through the driver object's routines, whichever they are.
struct DriverPixels {
    CLXVideoDriver* driver;
    using Element = void;
    ULONG read(const BYTE* row, LONG x) const { return driver->ReadPixel(driver, row, x); }
    void write(BYTE* row, LONG x, ULONG colour) const { driver->WritePixel(driver, row, x, colour); }
};

// The depth whose pixels READ takes through the device palette, or 0.
constexpr ULONG palette_depth(LXReadPixelRoutine read) {
    return read == &LXReadPalette<2> ? 2 : read == &LXReadPalette<4> ? 4 : read == &LXReadPalette<8> ? 8 : 0;
}

// The same through a known pair of routines, called directly: palettes, packed depths.
template <LXReadPixelRoutine Read, LXWritePixelRoutine Write> struct RoutinePixels {
    CLXVideoDriver* driver;
    using Element = void;
    static constexpr ULONG kPaletteBpp = palette_depth(Read);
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

// spread_masks for these channels, from the driver object's memory of it where it has it.
SpreadMasks remembered_spread(LXChannelSplit& memo, const Blocks& k, ULONG pixel_bits, ULONG values) {
    if (!memo.Known || memo.Red != k.red.mask || memo.Green != k.green.mask || memo.Blue != k.blue.mask ||
        memo.PixelBits != pixel_bits || memo.Values != values) {
        const SpreadMasks spread = spread_masks(k, pixel_bits, values);
        memo = {k.red.mask, k.green.mask, k.blue.mask,   pixel_bits, values,
                spread.low, spread.high,  spread.usable, TRUE};
    }
    SpreadMasks spread;
    spread.low = memo.Low;
    spread.high = memo.High;
    spread.usable = memo.Usable != FALSE;
    return spread;
}

// LXPaletteSums for the driver object's palette at BPP, made again when the palette or the
// channels differ from what it was made for; null when a channel is wider than its field.
const LXPaletteSums* remembered_palette_sums(CLXVideoDriver& o, const Blocks& k, ULONG bpp) {
    LXPaletteSums& sums = o.ScaleTables.PaletteSums;
    if (!sums.Valid || sums.Palette != o.PaletteCopy || sums.Entries != o.PaletteSize || sums.Bpp != bpp ||
        sums.Red != k.red.mask || sums.Green != k.green.mask || sums.Blue != k.blue.mask ||
        sums.White != k.colour_mask) {
        sums.Palette = o.PaletteCopy;
        sums.Entries = o.PaletteSize;
        sums.Bpp = bpp;
        sums.Red = k.red.mask;
        sums.Green = k.green.mask;
        sums.Blue = k.blue.mask;
        sums.White = k.colour_mask;
        sums.Usable = o.PaletteCopy != nullptr;
        for (ULONG i = 0; sums.Usable && i < (1u << bpp); ++i) {
            // What ReadPixel gives for the index.
            const ULONG colour = i < o.PaletteSize ? o.PaletteCopy[i] : 0;
            const ULONG r = k.red.part(colour), g = k.green.part(colour), b = k.blue.part(colour);
            sums.Usable = r < 256 && g < 256 && b < 256;
            sums.Entry[i] = r | g << LXPaletteSums::kFieldBits | b << 2 * LXPaletteSums::kFieldBits |
                            (colour != 0 && colour != k.colour_mask ? LXPaletteSums::kNotBlackOrWhite : 0);
        }
        sums.Valid = TRUE;
    }
    return sums.Usable ? &sums : nullptr;
}

// One block's colour of up to four palette pixels (of BPP), as block_colour makes it, from the
// entries' sums.
template <ULONG Bpp>
ULONG palette_block_colour(const Blocks& k, const LXPaletteSums& sums, const BYTE* first_row, ptrdiff_t delta,
                           LONG xa, LONG xb, LONG rows) {
    constexpr ULONG kField = (1u << LXPaletteSums::kFieldBits) - 1;
    const ULONG area = ULONG((xb - xa) * rows);
    ULONG sum = 0, marks = 0;
    auto add = [&](const BYTE* row, LONG x) {
        const ULONG entry = sums.Entry[LXPixelAccess<Bpp>::Get(row, x)];
        sum += entry & ~LXPaletteSums::kNotBlackOrWhite;
        marks |= entry;
    };
    if (area == 4 && xb - xa == 2) {
        // The block of most zooms between 50 and 100 %, unrolled.
        add(first_row, xa);
        add(first_row, xa + 1);
        add(first_row + delta, xa);
        add(first_row + delta, xa + 1);
    } else {
        const BYTE* row = first_row;
        for (LONG y = 0; y < rows; ++y, row += delta)
            for (LONG x = xa; x < xb; ++x)
                add(row, x);
    }
    const ULONG colour = k.average(k.red, sum & kField, area) |
                         k.average(k.green, sum >> LXPaletteSums::kFieldBits & kField, area) |
                         k.average(k.blue, sum >> 2 * LXPaletteSums::kFieldBits & kField, area);
    return k.darkened(colour, (marks & LXPaletteSums::kNotBlackOrWhite) == 0);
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
            // Bytes are widened to words, so their pairs share a double word as 16-bit pixels do.
            const SpreadMasks spread = remembered_spread(o.ScaleTables.Split, blocks_,
                                                         kPairDepth == 8 ? 16 : kPairDepth, kPixelValues);
            pairs_ = spread.usable;
            lanes_ = Lanes(spread);
            spread_ = spread;
            wide_ = o.ScaleTables.Kernels == LXScaleKernels::Avx2;
            if constexpr (kPairDepth == 8) sets_ = ByteSets(spread);
        }
        if constexpr (kPaletteBpp != 0) palette_sums_ = remembered_palette_sums(o, blocks_, kPaletteBpp);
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
                for (LONG sy = y0, lines = 1; sy < y1; sy += lines) {
                    lines = shares_rows(sy, y1) ? 3 : 1;
                    for (LONG run = i0; run < i1; run += kLXScaleChunk) {
                        const LONG n = i1 - run < kLXScaleChunk ? i1 - run : kLXScaleChunk;
                        if (lines == 3)
                            average_three(sy, run, n, rows, kStride);
                        else
                            average_row(sy, run, n, rows);
                        const LONG px = a * (run - OX);
                        for (LONG i = 0; i < lines; ++i) {
                            BYTE* line = LXSurfaceRow(D, d * (sy + i - OY));
                            const Element* averaged = rows + i * kStride;
                            if (a > 0)
                                __builtin_memcpy(line + px * kSize, averaged, size_t(n) * kSize);
                            else
                                LXReverseRow<Element>(reinterpret_cast<const BYTE*>(averaged), n,
                                                      line + (px + 1) * kSize);
                        }
                    }
                }
                return;
            }
            // Destination columns: 64 bytes' worth of averaged rows at a time, turned into whole
            // cache lines of the destination rows.
            constexpr LONG kGroup = 64 / LONG(kSize);
            const LXTransposeBlockRoutine turn = LXTransposeBlockOf<Element>(o_.ScaleTables.Kernels);
            for (LONG run = i0; run < i1; run += kLXScaleChunk) {
                const LONG n = i1 - run < kLXScaleChunk ? i1 - run : kLXScaleChunk;
                BYTE* top = LXSurfaceRow(D, b * (run - OX));
                for (LONG sy = y0; sy < y1; sy += kGroup) {
                    const LONG count = y1 - sy < kGroup ? y1 - sy : kGroup;
                    for (LONG j = 0; j < count;) {
                        if (shares_rows(sy + j, sy + count)) {
                            average_three(sy + j, run, n, rows + j * kStride, kStride);
                            j += 3;
                        } else {
                            average_row(sy + j, run, n, rows + j * kStride);
                            ++j;
                        }
                    }
                    const BYTE* first = reinterpret_cast<const BYTE*>(rows);
                    ptrdiff_t step = kStride * kSize;
                    LONG px = c * (sy - OY);
                    if (c < 0) {
                        // Later rows land further left: start from the last.
                        first += (count - 1) * step;
                        step = -step;
                        px -= count - 1;
                    }
                    turn(first, step, count, n, top + px * kSize, b * lDelta);
                }
            }
        }
    }

  private:
    static constexpr ULONG kPairDepth = std::is_same_v<Element, BYTE>    ? 8
                                        : std::is_same_v<Element, WORD>  ? 16
                                        : std::is_same_v<Element, DWORD> ? 32
                                                                         : 0;
    using Lanes = std::conditional_t<kPairDepth == 32, PairLanes32, PairLanes16>;
    static constexpr ULONG kPixelValues = kPairDepth == 32 ? ~0u : (1u << kPairDepth) - 1;
    template <class P> static constexpr ULONG palette_bpp_of() {
        if constexpr (requires { P::kPaletteBpp; })
            return P::kPaletteBpp;
        else
            return 0;
    }
    static constexpr ULONG kPaletteBpp = palette_bpp_of<Pixels>();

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
            if (pairs_ && rows == 2 && (X_.Halves || X_.Quarters)) {
                LONG from = 0;
                const LONG whole = cut_ - run < n ? (cut_ > run ? cut_ - run : 0) : n;
                // A last, partial group of the kernel is worked in full where its source columns
                // exist: its surplus lands beyond WHOLE, where the blocks one at a time (or the
                // slack) overwrite it.
                auto groups = [&](LONG blocks, LONG per_group, LONG xa, LONG columns_per_group) {
                    LONG full = blocks / per_group * per_group;
                    if (full < blocks && xa + (full / per_group + 1) * columns_per_group <= W_)
                        full += per_group;
                    return full;
                };
                // The kernels for the zoom.
                auto kernels = [&] {
                    // A run shorter than a wide group (a small refresh) takes the narrower groups
                    // rather than working a whole wide one.
                    constexpr LONG kWideBlocks = kPairDepth == 8 ? 16 : 32 / LONG(sizeof(Element));
                    if (X_.Halves && wide_ && (whole >= kWideBlocks || kPairDepth == 8)) {
                        const LONG xa = L_ + X_.Start[run];
                        // Sixteen, sixteen or eight blocks a group (8, 16 or 32 bits), two columns
                        // each.
                        const LONG count = groups(whole, kWideBlocks, xa, 2 * kWideBlocks);
                        from = k;
                        if constexpr (kPairDepth == 8)
                            k = spread_.high
                                    ? wide_halves8<true>(spread_, first_row, delta_, xa, count, out, ahead)
                                    : wide_halves8<false>(spread_, first_row, delta_, xa, count, out, ahead);
                        else if constexpr (kPairDepth == 16)
                            k = wide_halves16(spread_, first_row, delta_, xa, count, out, ahead);
                        else if constexpr (kPairDepth == 32)
                            k = wide_halves32(spread_, first_row, delta_, xa, count, out, ahead);
                    } else if (X_.Halves) {
                        const LONG xa = L_ + X_.Start[run];
                        // Sixteen, eight or four blocks a group (8, 16 or 32 bits), two columns each.
                        constexpr LONG kBlocks = 16 / LONG(sizeof(Element));
                        const LONG count = groups(whole, kBlocks, xa, 2 * kBlocks);
                        from = k;
                        if constexpr (kPairDepth == 8)
                            k = spread_.high
                                    ? halves8<true>(sets_, first_row, delta_, xa, count, out, ahead)
                                    : halves8<false>(sets_, first_row, delta_, xa, count, out, ahead);
                        else if constexpr (kPairDepth == 16)
                            k = halves16(lanes_, first_row, delta_, xa, count, out, ahead);
                        else
                            k = halves32(lanes_, first_row, delta_, xa, count, out, ahead);
                    } else if (X_.Quarters) {
                        // Up to the first block of a group of three one at a time.
                        for (; k < whole && (run + k) % 3 != 0; ++k)
                            out[k] = Out(one(first_row, run + k, rows));
                        // Those are darkened already: the greys are looked for from here on.
                        from = k;
                        if (k < whole && wide_) {
                            // Twelve blocks from sixteen columns at 8 and 16 bits, six from eight at 32.
                            constexpr LONG kBlocks = kPairDepth == 32 ? 6 : 12;
                            const LONG xa = L_ + X_.Start[run + k];
                            const LONG count = groups(whole - k, kBlocks, xa, kBlocks / 3 * 4);
                            if constexpr (kPairDepth == 8 || kPairDepth == 16)
                                k += wide_quarters16<1>(spread_, first_row, delta_, xa, count, out + k, 0,
                                                        ahead);
                            else if constexpr (kPairDepth == 32)
                                k += wide_quarters32<1>(spread_, first_row, delta_, xa, count, out + k, 0,
                                                        ahead);
                        } else if (k < whole) {
                            const LONG xa = L_ + X_.Start[run + k];
                            const LONG count = groups(whole - k, 6, xa, 8);
                            if constexpr (kPairDepth == 8)
                                k += quarters8(lanes_, first_row, delta_, xa, count, out + k, ahead);
                            else if constexpr (kPairDepth == 16)
                                k += quarters16(lanes_, first_row, delta_, xa, count, out + k, ahead);
                            else
                                k += quarters32(lanes_, first_row, delta_, xa, count, out + k, ahead);
                        }
                    }
                    if (k > whole) k = whole;
                };
                // Watching for greys inside the kernels would cost them registers the 32-bit
                // processor does not have (measured slower): the averaged run is looked over once
                // afterwards instead.
                kernels();
                if (greys_.count != 0 && from < k) average_greys_again(out, from, k, first_row, run, rows);
            } else if (general_.usable) {
                k = any_width(first_row, rows, run, n, out);
            }
        }
        for (; k < n; ++k)
            out[k] = Out(one(first_row, run + k, rows));
    }

    // The blocks of columns RUN to RUN + N - 1 over ROWS rows from FIRST_ROW into OUT by the
    // kernels of any width, up to the screen's right edge; returns how many. None where a block
    // would be a single pixel (which is copied, not averaged), or too large for their lanes, or
    // the run's source columns beyond their sums.
    template <class Out> LONG any_width(const BYTE* first_row, LONG rows, LONG run, LONG n, Out* out) {
        const LONG whole = cut_ - run < n ? (cut_ > run ? cut_ - run : 0) : n;
        if (whole < 4 || rows * X_.Narrowest < 2 || rows * X_.Widest > general_.largest_area) return 0;
        const LONG x0 = L_ + X_.Start[run], x1 = L_ + X_.End[run + whole - 1];
        if (x1 - x0 > kLXScaleSums) return 0;
        LXScaleTables& t = o_.ScaleTables;
        const bool darkening = blocks_.darken != 0;
        general_form_.sums(general_, darkening, first_row, delta_, rows, x0, x1 - x0, W_ - x0, t.Sums);
        GeneralBlocksRoutine<Out> blocks = nullptr;
        if constexpr (sizeof(Out) == 4)
            blocks = general_form_.blocks32;
        else if constexpr (sizeof(Out) == 2)
            blocks = general_form_.blocks16;
        else
            return 0; // bytes have no lanes (general_ is not usable)
        blocks(general_, t.Sums, X_.Start + run, X_.End + run, x0 - L_, X_.Inverse + run, 1.0f / float(rows),
               multipliers(run, whole, rows), whole, out, darkening ? t.Plain : nullptr);
        if (darkening)
            for (LONG i = 0; i < whole; ++i)
                out[i] = Out(blocks_.darkened(out[i], t.Plain[i] != 0));
        return whole;
    }

    // The multipliers of the blocks of columns RUN to RUN + COUNT - 1 over ROWS rows, kept in one
    // of a few places; null when one of them is not exact.
    const ULONGLONG* multipliers(LONG run, LONG count, LONG rows) {
        auto& kept = o_.ScaleTables.Multipliers;
        auto& m = kept[(run / kLXScaleChunk + rows) % std::size(kept)];
        if (m.Num != X_.Num || m.Den != X_.Den || m.Run != run || m.Count != count || m.Rows != rows ||
            m.Largest != general_.largest) {
            m.Num = X_.Num;
            m.Den = X_.Den;
            m.Run = run;
            m.Count = count;
            m.Rows = rows;
            m.Largest = general_.largest;
            m.Exact = TRUE;
            for (LONG i = 0; i < count && m.Exact; ++i) {
                m.Of[i] =
                    multiplier_of(ULONG((X_.End[run + i] - X_.Start[run + i]) * rows), general_.largest);
                m.Exact = m.Of[i] != 0;
            }
        }
        return m.Exact ? m.Of : nullptr;
    }

    // Whether destination rows SY to SY + 2 (all before END) are three rows of a three-quarter zoom
    // down, made from four source rows inside the screen, for the wide kernels to share the middle
    // two.
    bool shares_rows(LONG sy, LONG end) const {
        if constexpr (kPairDepth != 0) {
            return wide_ && pairs_ && X_.Quarters && Y_.Quarters && sy % 3 == 0 && sy + 3 <= end &&
                   sy + 3 <= Y_.Count && T_ + Y_.Start[sy] + 4 <= H_;
        } else {
            return false;
        }
    }

    // Destination rows SY to SY + 2 at columns RUN to RUN + N - 1 into OUT, OUT + STRIDE and
    // OUT + 2 * STRIDE, as average_row makes them; only where shares_rows.
    void average_three(LONG sy, LONG run, LONG n, Element* out, ptrdiff_t stride) {
        if constexpr (kPairDepth != 0) {
            constexpr LONG kLines = 3;
            const BYTE* first_row = LXSurfaceRow(job_.source, T_ + Y_.Start[sy]);
            // The next three rows' source rows start four further down.
            const ptrdiff_t ahead = sy + kLines < Y_.Count && T_ + Y_.Start[sy] + 5 < H_ ? 4 * delta_ : 0;
            const LONG whole = cut_ - run < n ? (cut_ > run ? cut_ - run : 0) : n;
            LONG k = 0;
            for (; k < whole && (run + k) % 3 != 0; ++k)
                for (LONG i = 0; i < kLines; ++i)
                    out[i * stride + k] = Element(one(first_row + i * delta_, run + k, 2));
            const LONG from = k;
            if (k < whole) {
                constexpr LONG kBlocks = kPairDepth == 32 ? 6 : 12, kColumns = kBlocks / 3 * 4;
                const LONG xa = L_ + X_.Start[run + k];
                LONG count = (whole - k) / kBlocks * kBlocks;
                if (count < whole - k && xa + (count / kBlocks + 1) * kColumns <= W_) count += kBlocks;
                if constexpr (kPairDepth != 32)
                    k += wide_quarters16<kLines>(spread_, first_row, delta_, xa, count, out + k, stride,
                                                 ahead);
                else
                    k += wide_quarters32<kLines>(spread_, first_row, delta_, xa, count, out + k, stride,
                                                 ahead);
                if (k > whole) k = whole;
            }
            for (LONG i = 0; i < kLines; ++i) {
                const BYTE* line_row = first_row + i * delta_;
                if (greys_.count != 0 && from < k)
                    average_greys_again(out + i * stride, from, k, line_row, run, 2);
                for (LONG j = k; j < n; ++j)
                    out[i * stride + j] = Element(one(line_row, run + j, 2));
            }
        }
    }

    // The blocks FROM to TO - 1 of OUT that the whole-register kernels averaged and that may be
    // black-and-white greys to darken: looked at again, one at a time.
    template <class Out>
    void average_greys_again(Out* out, LONG from, LONG to, const BYTE* first_row, LONG run, LONG rows) const {
        constexpr LONG kLanes = 16 / LONG(sizeof(Out));
        constexpr int kLaneBits = (1 << sizeof(Out)) - 1;
        const GreyWatch<sizeof(Out)> watch(greys_);
        auto again = [&](LONG i) { out[i] = Out(darkened_again(first_row, run + i, rows, out[i])); };
        LONG j = from;
        if (o_.ScaleTables.Kernels == LXScaleKernels::Avx2) j = wide_redo_greys(out, from, to, greys_, again);
        for (; j + kLanes <= to; j += kLanes) {
            const __m128i v = load(reinterpret_cast<const BYTE*>(out + j));
            int hits = _mm_movemask_epi8(watch.greys_in(v));
            while (hits != 0) {
                const LONG lane = LONG(__builtin_ctz(unsigned(hits))) / LONG(sizeof(Out));
                again(j + lane);
                hits &= ~(kLaneBits << (lane * LONG(sizeof(Out))));
            }
        }
        for (; j < to; ++j)
            if (out[j] == greys_.value[0] || out[j] == greys_.value[1] || out[j] == greys_.value[2]) again(j);
    }

    // Block I's exact average COLOUR, darkened if the block is black and white: its pixels are only
    // looked at, not summed again.
    ULONG darkened_again(const BYTE* first_row, LONG i, LONG rows, ULONG colour) const {
        const LONG xa = L_ + X_.Start[i];
        const LONG xb = L_ + X_.End[i] < W_ ? L_ + X_.End[i] : W_;
        bool black_and_white = true;
        const BYTE* row = first_row;
        for (LONG y = 0; y < rows; ++y, row += delta_)
            for (LONG x = xa; x < xb; ++x) {
                const ULONG pixel = pixels_.read(row, x);
                black_and_white &= pixel == 0 || pixel == blocks_.colour_mask;
            }
        return blocks_.darkened(colour, black_and_white);
    }

    ULONG one(const BYTE* first_row, LONG i, LONG rows) const {
        const LONG xa = L_ + X_.Start[i];
        const LONG xb = L_ + X_.End[i] < W_ ? L_ + X_.End[i] : W_;
        if constexpr (kPaletteBpp != 0) {
            // Blocks of two to four palette pixels from the entries' sums: their fields hold four.
            const LONG area = (xb - xa) * rows;
            if (palette_sums_ && area >= 2 && area <= 4)
                return palette_block_colour<kPaletteBpp>(blocks_, *palette_sums_, first_row, delta_, xa, xb,
                                                         rows);
        }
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
    bool wide_ = false; // the AVX2 kernels (at 8 bits the half zoom's only)
    Lanes lanes_{SpreadMasks{}};
    ByteSets sets_{SpreadMasks{}};
    SpreadMasks spread_;
    const DarkGreys greys_{blocks_, kPixelValues};
    const GeneralLanes general_{blocks_, kPairDepth == 8 ? 0 : kPairDepth};
    const GeneralForm& general_form_ = general_form_of(o_.ScaleTables.Kernels);
    const LXPaletteSums* palette_sums_ = nullptr;
};

// Whether the tables already hold the blocks up to NEEDED: what the activation made them for,
// found without working out the view's size.
bool tables_hold(const CLXVideoDriver& o, LONG needed_x, LONG needed_y) {
    const LXScaleAxis &X = o.ScaleTables.X, &Y = o.ScaleTables.Y;
    return X.Num == o.ScaleXNum && X.Den == o.ScaleXDen && X.Count >= needed_x && Y.Num == o.ScaleYNum &&
           Y.Den == o.ScaleYDen && Y.Count >= needed_y;
}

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
    axis.Narrowest = count > 0 ? 0x7FFFFFFF : 0;
    axis.Widest = 0;
    for (LONG i = 0; i < count; ++i) {
        const LONG start = block_start(i, num, den), end = block_end(i, num, den);
        axis.Start[i] = start;
        axis.End[i] = end;
        axis.Inverse[i] = 1.0f / float(end - start);
        if (end - start < axis.Narrowest) axis.Narrowest = end - start;
        if (end - start > axis.Widest) axis.Widest = end - start;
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

LXScaleKernels LXBestScaleKernels() {
    return __builtin_cpu_supports("avx2") ? LXScaleKernels::Avx2 : LXScaleKernels::Sse2;
}

void LXPrepareScaleTables(CLXVideoDriver& driver) {
    fit_tables(driver, 0, 0);
}

void CLXVideoDriver::ScaleTransfer(SURFOBJ* destination, const RECTL* rect) {
    const SURFOBJ* source = VirtualFrameBuffer;
    if (!source || !destination || !rect || !ReadPixel || !WritePixel) return;
    const LONG L = ViewRect.left, T = ViewRect.top;
    ScaleJob job{destination, source, 0, 0, 0, 0};
    scaled_edges(rect->left - L, rect->right - L, ScaleXNum, ScaleXDen, job.sx0, job.sx1);
    scaled_edges(rect->top - T, rect->bottom - T, ScaleYNum, ScaleYDen, job.sy0, job.sy1);
    if (job.sy1 == job.sy0) return;

    // A view beyond the tables, or turned other than by quarters, takes the literal steps.
    if (job.sx0 < 0 || job.sy0 < 0 || !unit_steps(RotXX, RotYX, RotXY, RotYY) ||
        !(tables_hold(*this, job.sx1, job.sy1) || fit_tables(*this, job.sx1, job.sy1)))
        return LXReferenceScaleTransfer(*this, destination, rect);

    for (const InlinePair& pair : kInlinePairs)
        if (pair.read == ReadPixel && pair.write == WritePixel) return pair.scale(*this, job);
    Scaler<DriverPixels>(*this, job, DriverPixels{this}).run();
}
