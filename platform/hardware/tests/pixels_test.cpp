// Pixel packing of every depth: which bytes a pixel lands in and what reading gives back.
#include "pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PackCase {
    int bpp;
    LONG x;
    uint32_t value;
    std::vector<BYTE> bytes; // the first bytes of a zeroed row after the write
};

// Below 8 bits the leftmost pixel takes the highest bits of its byte: at 1 bpp, x = 9 is byte 1,
// bit 0x80 >> 1 = 0x40. Wider pixels are stored low byte first, so 0xF81F becomes 0x1F, 0xF8.
const PackCase kPackCases[] = {
    {1, 0, 1, {0x80}},
    {1, 7, 1, {0x01}},
    {1, 9, 1, {0x00, 0x40}},
    {2, 0, 3, {0xC0}},
    {2, 3, 2, {0x02}},
    {2, 5, 1, {0x00, 0x10}},
    {4, 0, 0xA, {0xA0}},
    {4, 1, 0x5, {0x05}},
    {4, 2, 0xF, {0x00, 0xF0}},
    {8, 1, 0x7E, {0x00, 0x7E}},
    {16, 1, 0xF81F, {0x00, 0x00, 0x1F, 0xF8}},
    {24, 1, 0x112233, {0x00, 0x00, 0x00, 0x33, 0x22, 0x11}},
    {32, 1, 0xAABBCCDD, {0x00, 0x00, 0x00, 0x00, 0xDD, 0xCC, 0xBB, 0xAA}},
};

TEST(PixelPacking, EachDepthWritesItsBitsAndReadsThemBack) {
    for (const PackCase& c : kPackCases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bpp, x " << c.x);
        const cehw::PixelAccess* px = cehw::pixel_access(c.bpp);
        ASSERT_NE(px, nullptr);
        // Eight bytes just hold the widest case, pixel 1 at 32 bpp, which fills bytes 4 to 7.
        std::vector<BYTE> row(8, 0);
        px->put(row.data(), c.x, c.value);
        EXPECT_EQ(std::vector<BYTE>(row.begin(), row.begin() + LONG(c.bytes.size())), c.bytes);
        for (size_t i = c.bytes.size(); i < row.size(); ++i)
            EXPECT_EQ(row[i], 0) << "byte " << i << " touched";
        EXPECT_EQ(px->get(row.data(), c.x), c.value);
    }
}

TEST(PixelPacking, WritingAPackedPixelKeepsItsNeighbours) {
    for (int bpp : {1, 2, 4}) {
        SCOPED_TRACE(bpp);
        const cehw::PixelAccess& px = *cehw::pixel_access(bpp);
        // Two bytes are needed because at 4 bpp pixel 2 lies in the second. Clearing pixel 1 turns
        // the first byte into 0xBF, 0xCF or 0xF0 at 1, 2 or 4 bpp.
        std::vector<BYTE> row(2, 0xFF);
        px.put(row.data(), 1, 0);
        uint32_t full = (1u << bpp) - 1;
        EXPECT_EQ(px.get(row.data(), 0), full);
        EXPECT_EQ(px.get(row.data(), 1), 0u);
        EXPECT_EQ(px.get(row.data(), 2), full);
    }
}

TEST(PixelPacking, UnknownDepthsHaveNoAccessAndRowsAreUnpadded) {
    EXPECT_EQ(cehw::pixel_access(3), nullptr);
    EXPECT_EQ(cehw::pixel_access(15), nullptr);
    EXPECT_EQ(cehw::row_bytes(3, 1), 1);
    EXPECT_EQ(cehw::row_bytes(9, 1), 2);
    EXPECT_EQ(cehw::row_bytes(3, 4), 2);
    // 3 * 24 = 72 bits fill exactly 9 bytes; rows aligned to 4 bytes would take 12.
    EXPECT_EQ(cehw::row_bytes(3, 24), 9);
}

TEST(PixelColours, Rgb565WidensEachChannelToFullRange) {
    EXPECT_EQ(cehw::rgb_of_565(0xF800), 0xFF0000u);
    EXPECT_EQ(cehw::rgb_of_565(0x07E0), 0x00FF00u);
    EXPECT_EQ(cehw::rgb_of_565(0x001F), 0x0000FFu);
    // The channels are 16, 32 and 16, and the result matches repeating their top bits below: 16 <<
    // 3 | 16 >> 2 = 0x84 and 32 << 2 | 32 >> 4 = 0x82. A plain shift would give 0x80.
    EXPECT_EQ(cehw::rgb_of_565(0x8410), 0x848284u);
    EXPECT_EQ(cehw::rgb_to_565(0xFF8000), 0xFC00u);
    EXPECT_EQ(cehw::rgb_to_565(cehw::rgb_of_565(0x1234)), 0x1234u);
}

TEST(PixelColours, DefaultPalettesAreGreyRampsAnd332) {
    auto mono = cehw::default_palette(1);
    EXPECT_EQ(mono[0], 0x000000u);
    EXPECT_EQ(mono[1], 0xFFFFFFu);
    auto grey = cehw::default_palette(2);
    // Four levels span 0 to 255 in steps of 255 / 3 = 0x55.
    EXPECT_EQ(grey[1], 0x555555u);
    EXPECT_EQ(grey[3], 0xFFFFFFu);
    auto colour = cehw::default_palette(8);
    // The index splits into three bits of red at the top, three of green and two of blue.
    EXPECT_EQ(colour[0xE0], 0xFF0000u);
    EXPECT_EQ(colour[0x1C], 0x00FF00u);
    EXPECT_EQ(colour[0x03], 0x0000FFu);
    EXPECT_EQ(colour[0xFF], 0xFFFFFFu);
}

} // namespace
