// Comparing pictures: the first difference in reading order, how many, and sizes.
#include "sim/picture.h"

#include <gtest/gtest.h>

namespace {

using cesim::Picture;

// Checks comparison, enlargement and colour text against small hand-worked pictures. Pixels lie
// row by row, so in this 3 x 2 base pixel (x, y) has index y * 3 + x, and the tests edit copies of
// it by that index.
const Picture kBase{3, 2, {1, 2, 3, 4, 5, 6}};

TEST(ComparePictures, EqualPicturesHaveNoDifference) {
    EXPECT_FALSE(cesim::compare_pictures(kBase, kBase));
    EXPECT_FALSE(cesim::compare_pictures(Picture{}, Picture{}));
}

TEST(ComparePictures, FindsTheFirstDifferenceInReadingOrderAndCountsThemAll) {
    Picture other = kBase;
    // The later pixel is changed too, so the report must choose index 1 over index 5 while still
    // counting both.
    other.pixels[5] = 0xFF; // (2, 1)
    other.pixels[1] = 0xEE; // (1, 0)
    auto d = cesim::compare_pictures(kBase, other);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->x, 1);
    EXPECT_EQ(d->y, 0);
    EXPECT_EQ(d->first, 2u);
    EXPECT_EQ(d->second, 0xEEu);
    EXPECT_EQ(d->count, 2u);
}

TEST(ComparePictures, PicturesOfOtherSizesDifferWithoutPixels) {
    // The same six pixels laid out 2 x 3 are another picture.
    Picture turned{2, 3, kBase.pixels};
    auto d = cesim::compare_pictures(kBase, turned);
    ASSERT_TRUE(d);
    // A size mismatch is a difference with a count of 0, so test the returned optional, not the
    // count.
    EXPECT_EQ(d->count, 0u);
}

TEST(EnlargedPicture, MakesEachPixelABlock) {
    cesim::Picture two{2, 1, {0x111111, 0x222222}};
    cesim::Picture large = cesim::enlarged(two, 2);
    ASSERT_EQ(large.width, 4);
    ASSERT_EQ(large.height, 2);
    EXPECT_EQ(large.pixels, (std::vector<uint32_t>{0x111111, 0x111111, 0x222222, 0x222222, 0x111111, 0x111111,
                                                   0x222222, 0x222222}));
}

TEST(ColourText, IsSixUpperCaseHexDigits) {
    EXPECT_EQ(cesim::colour_text(0x00A0FF), "0x00A0FF");
    EXPECT_EQ(cesim::colour_text(0), "0x000000");
    // The top byte is dropped: 0xFF123456 prints as 0x123456.
    EXPECT_EQ(cesim::colour_text(0xFF123456), "0x123456");
}

} // namespace

TEST(BacklitPicture, BlackWhenOffAndScaledPerChannelByTheLevel) {
    const Picture picture{2, 1, {0xFF8040, 0x140A02}};
    struct Case {
        bool on;
        int level;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {false, 10, {0x000000, 0x000000}}, {true, 10, {0xFF8040, 0x140A02}},
        {true, 0, {0x7F4020, 0x0A0501}},  // half, rounded down
        {true, 5, {0xBF6030, 0x0F0701}},  // three quarters
        {true, 99, {0xFF8040, 0x140A02}}, // past the top is the top
    };
    for (const Case& c : cases)
        EXPECT_EQ(backlit(picture, c.on, c.level).pixels, c.pixels) << c.on << " " << c.level;
}
