// How a surface's pixel values map to colours: a palette (indexed formats) or three channel
// masks (bit fields), with the DDI format code and depth.
#pragma once

#include <ce/ddi.h>

#include <vector>

namespace gwes {

struct PixelFormat {
    ULONG bmf = 0; // BMF_*
    int bpp = 0;
    bool indexed = false;
    std::vector<ULONG> palette; // indexed: entries as COLORREF (0x00BBGGRR)
    ULONG masks[3] = {};        // bit fields: red, green, blue

    // The standard format of a depth: 1 black and white, 4 the sixteen VGA colours, 8 3-3-2 colour,
    // 16 RGB565, 24 and 32 0xRRGGBB. Depth 0 for one memory cannot hold.
    static PixelFormat standard(int bpp);
    static PixelFormat bitfields(int bpp, ULONG red, ULONG green, ULONG blue);
    static PixelFormat with_palette(int bpp, std::vector<ULONG> entries);

    bool valid() const { return bpp != 0; }
    // Whether the palette or masks can describe a pixel of this depth: a palette only at 8 bits
    // and below, masks only at 16 and above, none of their bits past the depth and some past the
    // next smaller one (5-6-5 masks are a 16-bit pixel's, not a 32-bit one's).
    bool fits_depth() const;
    USHORT palette_type() const { return indexed ? PAL_INDEXED : PAL_BITFIELDS; }
    // What XLATEOBJ_cGetPalette and DrvRealizeColor are given: the palette, or the three masks.
    std::vector<ULONG> entries() const;
    // The pixel value nearest to COLOUR, and the colour of a pixel value.
    ULONG pixel(COLORREF colour) const;
    COLORREF colour(ULONG pixel) const;

    bool operator==(const PixelFormat& other) const;
};

// BMF_* of a depth and back; 0 for none.
ULONG format_of_bpp(int bpp);
int bpp_of_format(ULONG bmf);

} // namespace gwes
