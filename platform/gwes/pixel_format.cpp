/*
 * Converts between COLORREF and pixel values, by palette search for indexed formats and by channel
 * masks for the others. standard builds the usual format of a depth through with_palette or
 * bitfields; pixel and colour then go the two ways. A depth without a DDI format ends up with bpp
 * 0, which valid reports as no format.
 */
#include "pixel_format.h"

#include <bit>
#include <climits>

namespace gwes {
namespace {

// How wide the union of a bit-field format's masks may be at each depth: more than the next
// smaller depth's pixel, no more than its own. 24 and 32 bits share 8-8-8 masks.
struct MaskWidthRow {
    int bpp;
    int above;
};
constexpr MaskWidthRow kMaskWidths[] = {{16, 8}, {24, 16}, {32, 16}};

// The sixteen colours of a 4-bit bitmap, as COLORREF.
constexpr ULONG kVga16[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

// One channel of an 8-bit value put into MASK, and taken out of it widened back to 8 bits by
// repeating its top bits.
ULONG pack_channel(ULONG value8, ULONG mask) {
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    // A channel narrower than 8 bits keeps the top bits of the value: green 0xFF under 0x07E0
    // becomes 0x3F, then 0x07E0 in place. The arithmetic relies on the mask's bits being adjacent.
    ULONG v = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
    return (v << shift) & mask;
}

ULONG unpack_channel(ULONG pixel, ULONG mask) {
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    ULONG v = (pixel & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    ULONG out = 0;
    // Each round lays the channel's bits below those already filled. Five bits of 0x10 give 0x80,
    // then 0x80 >> 5 = 0x04, together 0x84; 0x1F gives 0xFF, so full intensity stays full.
    for (int filled = 0; filled < 8; filled += bits)
        out |= (v << (8 - bits)) >> filled;
    return out & 0xFF;
}

} // namespace

ULONG format_of_bpp(int bpp) {
    return bpp > 0 ? DdiFormatOfBpp(ULONG(bpp)) : 0;
}

int bpp_of_format(ULONG bmf) {
    return int(DdiBppOfFormat(bmf));
}

PixelFormat PixelFormat::bitfields(int bpp, ULONG red, ULONG green, ULONG blue) {
    PixelFormat f;
    f.bmf = format_of_bpp(bpp);
    f.bpp = f.bmf ? bpp : 0;
    f.masks[0] = red;
    f.masks[1] = green;
    f.masks[2] = blue;
    return f;
}

PixelFormat PixelFormat::with_palette(int bpp, std::vector<ULONG> entries) {
    PixelFormat f;
    f.bmf = format_of_bpp(bpp);
    f.bpp = f.bmf ? bpp : 0;
    f.indexed = true;
    f.palette = std::move(entries);
    return f;
}

PixelFormat PixelFormat::standard(int bpp) {
    switch (bpp) {
    case 1:
        return with_palette(1, {0x000000, 0xFFFFFF});
    case 2:
        return with_palette(2, {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF});
    case 4:
        return with_palette(4, std::vector<ULONG>(std::begin(kVga16), std::end(kVga16)));
    case 8: {
        std::vector<ULONG> entries(256);
        for (ULONG v = 0; v < 256; ++v) {
            // Bits 7-5 are red, 4-2 green and 1-0 blue, each stretched to 0-255: 0x25 holds 1, 1,
            // 1 and becomes 36, 36, 85.
            ULONG r = (v >> 5) * 255 / 7, g = ((v >> 2) & 7) * 255 / 7, b = (v & 3) * 255 / 3;
            entries[v] = RGB(r, g, b);
        }
        return with_palette(8, std::move(entries));
    }
    case 16:
        return bitfields(16, 0xF800, 0x07E0, 0x001F);
    case 24:
    case 32:
        return bitfields(bpp, 0xFF0000, 0x00FF00, 0x0000FF);
    default:
        return {};
    }
}

bool PixelFormat::fits_depth() const {
    if (indexed) return bpp <= 8;
    // Only the highest bit set in any mask counts. 5-6-5 masks reach 16 bits: past 8 and within
    // 16, so they fit a 16-bit pixel, but not past 16, as a 32-bit one needs.
    int width = std::bit_width(masks[0] | masks[1] | masks[2]);
    for (const MaskWidthRow& row : kMaskWidths)
        if (row.bpp == bpp) return width > row.above && width <= bpp;
    return false;
}

std::vector<ULONG> PixelFormat::entries() const {
    if (indexed) return palette;
    return {masks[0], masks[1], masks[2]};
}

ULONG PixelFormat::pixel(COLORREF colour) const {
    ULONG r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    if (!indexed) return pack_channel(r, masks[0]) | pack_channel(g, masks[1]) | pack_channel(b, masks[2]);
    // Nearest by squared distance over the three channels. The strict comparison lets the lowest
    // index win a tie, and an empty palette gives 0.
    ULONG best = 0;
    long best_distance = LONG_MAX;
    for (ULONG i = 0; i < palette.size(); ++i) {
        long dr = long(GetRValue(palette[i])) - long(r), dg = long(GetGValue(palette[i])) - long(g),
             db = long(GetBValue(palette[i])) - long(b);
        long distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
            if (distance == 0) break;
        }
    }
    return best;
}

COLORREF PixelFormat::colour(ULONG value) const {
    // An index past the palette's end reads as black; the mask drops the entry's top byte.
    if (indexed) return value < palette.size() ? palette[value] & 0xFFFFFF : 0;
    return RGB(unpack_channel(value, masks[0]), unpack_channel(value, masks[1]),
               unpack_channel(value, masks[2]));
}

bool PixelFormat::operator==(const PixelFormat& other) const {
    // bmf is left out because the factories derive it from bpp.
    if (bpp != other.bpp || indexed != other.indexed) return false;
    if (indexed) return palette == other.palette;
    return masks[0] == other.masks[0] && masks[1] == other.masks[1] && masks[2] == other.masks[2];
}

} // namespace gwes
