// The block rule's arithmetic for the scaler: a colour's channels, the average of a block's sums
// without a division per block, and the darkening of black-and-white greys.
#pragma once

#include "engine/video_driver.h"

#include <initializer_list>

namespace lxscale {

// Quotients by a block's area as a multiply and a shift: floor(n / a) = n * m >> 32 with
// m = floor((2^32 - 1) / a) + 1 holds for every n * a < 2^32.
inline constexpr ULONG kLargestReciprocal = 256;
struct Reciprocals {
    ULONG of[kLargestReciprocal + 1] = {};
    constexpr Reciprocals() {
        for (ULONG a = 2; a <= kLargestReciprocal; ++a)
            of[a] = 0xFFFFFFFFu / a + 1;
    }
};
inline constexpr Reciprocals kReciprocals;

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
        // A sum is at most largest * area, so the reciprocal holds while largest * area^2 < 2^32:
        // the largest such area. Every transfer, however small, works this out: channels of up to
        // 16 bits have them all, others are found by halving.
        auto holds = [&](ULONGLONG area) { return largest * area * area < (ULONGLONG(1) << 32); };
        ULONG low = 0, high = kLargestReciprocal;
        if (holds(high)) low = high;
        while (low < high) {
            const ULONG middle = (low + high + 1) / 2;
            if (holds(middle))
                low = middle;
            else
                high = middle - 1;
        }
        exact_area = low;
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
    // The average of a block of four with WHITES pixels of colour_mask and the rest black.
    ULONG grey_of_four(ULONG whites) const {
        return average(red, whites * red.part(colour_mask), 4) |
               average(green, whites * green.part(colour_mask), 4) |
               average(blue, whites * blue.part(colour_mask), 4);
    }
};

// The colours a darkened block of four can have only when it is black and white: the greys of
// one, two and three white pixels that darkening changes. A block of four averaged in whole
// registers is averaged again one at a time only when its colour is one of them.
struct DarkGreys {
    ULONG value[3] = {};
    int count = 0;
    // VALUES: the bits a pixel has; no block is black and white when white is not among them.
    DarkGreys(const Blocks& k, ULONG values) {
        if (k.darken == 0 || (k.colour_mask & ~values) != 0) return;
        for (ULONG whites = 1; whites <= 3; ++whites) {
            const ULONG grey = k.grey_of_four(whites);
            if (k.darkened(grey, true) != grey) value[count++] = grey;
        }
        // Spare entries repeat the first, so that a comparison with all three stays right.
        for (int i = count; i > 0 && i < 3; ++i)
            value[i] = value[0];
    }
};

} // namespace lxscale
