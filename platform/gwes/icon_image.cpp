/*
 * Turns the packed image of an icon or cursor into plain arrays of colours and mask bits, and
 * resizes such arrays. decode_icon_image checks the header and works out where table, colour rows
 * and mask rows lie. It makes sure they all fit before it reads a pixel, since colour_at does not
 * check the row it is given. stretch_nearest then works on the decoded arrays alone, whatever the
 * depth of the source.
 */
#include "icon_image.h"

#include <ce/gdi.h>

#include <cstring>

namespace gwes {
namespace {

constexpr LONG kMaxSide = 1024; // no icon is larger; keeps the sizes below from overflowing

// Rows are padded to four bytes, so a mask row 33 pixels wide takes 8 bytes.
std::size_t row_bytes(LONG width, int bpp) {
    return (std::size_t(width) * std::size_t(bpp) + 31) / 32 * 4;
}

ULONG rgb_of(const RGBQUAD& q) {
    return ULONG(q.rgbRed) << 16 | ULONG(q.rgbGreen) << 8 | q.rgbBlue;
}

// Pixel X of a colour row at BPP.
ULONG colour_at(const BYTE* row, LONG x, int bpp, const std::vector<ULONG>& table) {
    switch (bpp) {
    case 1:
    case 4:
    case 8: {
        std::size_t bit = std::size_t(x) * std::size_t(bpp);
        // The leftmost pixel is in the high bits: at 4 bits, pixel 0 is the high half of byte 0
        // and pixel 1 the low half.
        unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        // A table may hold fewer colours than the depth can index; an index past its end is black.
        return index < table.size() ? table[index] : 0;
    }
    case 16: {
        unsigned v = unsigned(row[x * 2]) | unsigned(row[x * 2 + 1]) << 8;
        // Repeats the top bits at the bottom so that the full range is reached: 31 becomes 255 and
        // 16 becomes 132, where a plain shift would stop at 248.
        auto widen = [](unsigned five) { return (five << 3) | (five >> 2); };
        return widen((v >> 10) & 31) << 16 | widen((v >> 5) & 31) << 8 | widen(v & 31);
    }
    case 24:
        return ULONG(row[x * 3 + 2]) << 16 | ULONG(row[x * 3 + 1]) << 8 | row[x * 3];
    case 32:
        return ULONG(row[x * 4 + 2]) << 16 | ULONG(row[x * 4 + 1]) << 8 | row[x * 4];
    }
    return 0;
}

bool known_depth(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

} // namespace

std::optional<IconPixels> decode_icon_image(const BYTE* data, std::size_t size) {
    BITMAPINFOHEADER h;
    if (!data || size < sizeof h) return std::nullopt;
    std::memcpy(&h, data, sizeof h);
    // The header counts colour and mask rows together, so 64 means a picture 32 high. A negative
    // height fails the check below.
    LONG width = h.biWidth, height = h.biHeight / 2;
    int bpp = h.biBitCount;
    if (h.biSize < sizeof h || h.biSize > size || width <= 0 || width > kMaxSide || height <= 0 ||
        height > kMaxSide || h.biPlanes != 1 || h.biCompression != BI_RGB || !known_depth(bpp))
        return std::nullopt;
    // A biClrUsed of 0 means a full table for the depth. Deeper images carry their colours in the
    // pixels, so they count no table.
    std::size_t colours = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : std::size_t(1) << bpp) : 0;
    if (colours > 256) return std::nullopt;
    // The table follows the header at the length the header gives, so a longer header is skipped
    // correctly.
    std::size_t table_at = h.biSize;
    std::size_t colour_at_byte = table_at + colours * sizeof(RGBQUAD);
    std::size_t colour_row = row_bytes(width, bpp), mask_row = row_bytes(width, 1);
    // For 32 by 32 at 4 bits with a 40-byte header, the colours start at 40 + 64 = 104, the mask
    // at 104 + 16 * 32 = 616, and the data must hold 616 + 4 * 32 = 744 bytes.
    std::size_t mask_at = colour_at_byte + colour_row * std::size_t(height);
    if (mask_at + mask_row * std::size_t(height) > size) return std::nullopt;

    std::vector<ULONG> table(colours);
    for (std::size_t i = 0; i < colours; ++i) {
        RGBQUAD q;
        std::memcpy(&q, data + table_at + i * sizeof q, sizeof q);
        table[i] = rgb_of(q);
    }
    IconPixels out;
    out.width = width;
    out.height = height;
    out.colour.resize(std::size_t(width) * std::size_t(height));
    out.mask.resize(out.colour.size());
    for (LONG y = 0; y < height; ++y) {
        // Rows are bottom-up.
        const BYTE* colour = data + colour_at_byte + colour_row * std::size_t(height - 1 - y);
        const BYTE* mask = data + mask_at + mask_row * std::size_t(height - 1 - y);
        for (LONG x = 0; x < width; ++x) {
            std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            out.colour[i] = colour_at(colour, x, bpp, table);
            // Mask pixels too run from the high bit down; each is widened to a byte of 0 or 1.
            out.mask[i] = (mask[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    return out;
}

IconPixels stretch_nearest(const IconPixels& pixels, LONG width, LONG height) {
    // At equal size the pixels are returned as a copy, without resampling.
    if (width == pixels.width && height == pixels.height) return pixels;
    IconPixels out;
    out.width = width;
    out.height = height;
    out.colour.resize(std::size_t(width) * std::size_t(height));
    out.mask.resize(out.colour.size());
    for (LONG y = 0; y < height; ++y) {
        // The middle of a target row decides its source row: from 32 rows to 48, rows 0 to 3 read
        // rows 0, 1, 1 and 2. The result stays below the source height, so no clamp is needed. The
        // 64-bit product keeps large sizes from overflowing.
        LONG from_y = LONG((int64_t(y) * 2 + 1) * pixels.height / (int64_t(height) * 2));
        for (LONG x = 0; x < width; ++x) {
            LONG from_x = LONG((int64_t(x) * 2 + 1) * pixels.width / (int64_t(width) * 2));
            std::size_t to = std::size_t(y) * std::size_t(width) + std::size_t(x);
            std::size_t from = std::size_t(from_y) * std::size_t(pixels.width) + std::size_t(from_x);
            out.colour[to] = pixels.colour[from];
            out.mask[to] = pixels.mask[from];
        }
    }
    return out;
}

} // namespace gwes
