/*
 * Computes each pixel's colour from its position and the frame number alone, then packs it into
 * the display's format and stores it by the reported pitches. Nothing is kept between frames.
 */
#include "game_picture.h"

#include <cstring>

namespace gxgame {
namespace {

constexpr uint32_t kBars[] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
constexpr int kBarCount = int(sizeof kBars / sizeof kBars[0]);
constexpr uint32_t kBlock = 0x808080;
constexpr int kBlockSize = 16;
constexpr int kBlockStep = 8; // pixels the block moves right each frame

// The pixel's bits for COLOUR in FORMAT at BPP bits.
uint32_t encode(uint32_t colour, DWORD format, int bpp) {
    uint32_t r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
    // The low bits of each channel are dropped: the grey 0x808080 becomes 16, 32 and 16, which is
    // 0x8410.
    if (format & GX_FORMAT_565) return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    if (format & GX_FORMAT_555) return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    if (format & GX_FORMAT_444) return (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
    if (format & GX_FORMAT_888) return colour;
    return bpp == 8 ? (r >> 5) << 5 | (g >> 5) << 2 | b >> 6 : 0; // 3-3-2
}

} // namespace

uint32_t picture_colour(int x, int y, int width, int height, int frame) {
    // The block wraps before it would leave the screen: at width 240 the span is 224, so it is
    // back at the left in frame 28.
    int span = width > kBlockSize ? width - kBlockSize : 1;
    int block_x = frame * kBlockStep % span, block_y = height / 4;
    if (x >= block_x && x < block_x + kBlockSize && y >= block_y && y < block_y + kBlockSize) return kBlock;
    return kBars[width > 0 ? x * kBarCount / width : 0];
}

void draw_picture(BYTE* base, const GXDisplayProperties& p, int frame) {
    if (!base || p.cBPP < 8 || p.cbxPitch == 0) return;
    const size_t bytes = size_t(p.cBPP + 7) / 8;
    for (int y = 0; y < int(p.cyHeight); ++y) {
        // Signed arithmetic, because a turned panel may have negative pitches.
        BYTE* row = base + ptrdiff_t(y) * p.cbyPitch;
        for (int x = 0; x < int(p.cxWidth); ++x) {
            uint32_t bits =
                encode(picture_colour(x, y, int(p.cxWidth), int(p.cyHeight), frame), p.ffFormat, p.cBPP);
            // Copies the low bytes first, which relies on a little-endian machine.
            std::memcpy(row + ptrdiff_t(x) * p.cbxPitch, &bits, bytes);
        }
    }
}

} // namespace gxgame
