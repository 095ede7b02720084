// DrvAnyBlt and its kin on small bitmaps: ROP3 over P/S/D, ROP4 with masks, clipping, colour
// translation, stretching, overlap, bottom-up memory, pattern brushes and colour keys.
#include "driver_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using fake::Bitmap;
using Row = std::vector<uint32_t>;

class Blit : public DriverTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(load());
        ASSERT_TRUE(enable_driver());
    }
    BOOL any_blt(Bitmap& target, Bitmap* source, RECTL target_rect, RECTL* source_rect, ROP4 rop4,
                 BRUSHOBJ* brush = nullptr, Bitmap* mask = nullptr, CLIPOBJ* clip = nullptr,
                 XLATEOBJ* xlate = nullptr, POINTL* brush_origin = nullptr) {
        return table_.DrvAnyBlt(&target.so, source ? &source->so : nullptr, mask ? &mask->so : nullptr, clip,
                                xlate, nullptr, &target_rect, source_rect, nullptr, brush, brush_origin, rop4,
                                0, 0);
    }
};

// Pixel I of an 8-pixel row has P = bit 2, S = bit 1 and D = bit 0 of I, so that pixel I of the
// result is bit I of the ROP3 code: every code checked against its definition.
TEST_F(Blit, EveryRop3GivesItsTruthTableOverPatternSourceAndTarget) {
    Bitmap source(8, 1, 1), pattern(8, 1, 1);
    for (LONG i = 0; i < 8; ++i) {
        source.put(i, 0, (i >> 1) & 1);
        pattern.put(i, 0, (i >> 2) & 1);
    }
    for (unsigned code = 0; code < 256; ++code) {
        Bitmap target(8, 1, 1);
        for (LONG i = 0; i < 8; ++i)
            target.put(i, 0, i & 1);
        fake::Brush brush(&pattern.so);
        brush.target = &target.so;
        RECTL src{0, 0, 8, 1};
        ASSERT_TRUE(any_blt(target, &source, {0, 0, 8, 1}, &src, code | code << 8, &brush.bo)) << code;
        for (LONG i = 0; i < 8; ++i)
            ASSERT_EQ(target.get(i, 0), (code >> i) & 1) << "rop3 " << code << " pixel " << i;
    }
}

struct NamedRop {
    const char* name;
    unsigned code;
    uint32_t result; // P = 0xF0F0, S = 0xCCCC, D = 0xAAAA
};
const NamedRop kNamedRops[] = {
    {"BLACKNESS", 0x00, 0x0000}, {"SRCCOPY", 0xCC, 0xCCCC},   {"SRCINVERT", 0x66, 0x6666},
    {"SRCAND", 0x88, 0x8888},    {"SRCPAINT", 0xEE, 0xEEEE},  {"NOTSRCCOPY", 0x33, 0x3333},
    {"PATCOPY", 0xF0, 0xF0F0},   {"PATINVERT", 0x5A, 0x5A5A}, {"DSTINVERT", 0x55, 0x5555},
    {"WHITENESS", 0xFF, 0xFFFF}, {"MERGECOPY", 0xC0, 0xC0C0}, {"D where S, else P", 0xB8, 0xB8B8},
};

TEST_F(Blit, NamedRopsWorkOnWholePixelValues) {
    Bitmap source(1, 1, 16);
    source.put(0, 0, 0xCCCC);
    for (const NamedRop& r : kNamedRops) {
        Bitmap target(1, 1, 16);
        target.put(0, 0, 0xAAAA);
        fake::Brush brush(0xF0F0);
        RECTL src{0, 0, 1, 1};
        ASSERT_TRUE(any_blt(target, &source, {0, 0, 1, 1}, &src, r.code | r.code << 8, &brush.bo));
        EXPECT_EQ(target.get(0, 0), r.result) << r.name;
    }
}

TEST_F(Blit, MaskedCopyTakesTheSourceWhereTheMaskIsZero) {
    Bitmap source(4, 1, 16), target(4, 1, 16), mask(4, 1, 1);
    source.fill(0x1111);
    target.fill(0x2222);
    mask.put(1, 0, 1);
    mask.put(3, 0, 1);
    RECTL src{0, 0, 4, 1};
    ASSERT_TRUE(any_blt(target, &source, {0, 0, 4, 1}, &src, 0xCCAA, nullptr, &mask));
    EXPECT_EQ(target.row(0), (Row{0x1111, 0x2222, 0x1111, 0x2222}));
    // The other way round: the low byte acts where the mask is 1.
    target.fill(0x2222);
    ASSERT_TRUE(any_blt(target, &source, {0, 0, 4, 1}, &src, 0xAACC, nullptr, &mask));
    EXPECT_EQ(target.row(0), (Row{0x2222, 0x1111, 0x2222, 0x1111}));
    // A masked blit without its mask is refused.
    EXPECT_FALSE(any_blt(target, &source, {0, 0, 4, 1}, &src, 0xCCAA));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(Blit, Rop4ZeroFillsBlackAndOnesFillWhiteAtEveryDepth) {
    for (int bpp : {1, 2, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bpp);
        Bitmap target(3, 2, bpp);
        target.fill(1);
        ASSERT_TRUE(any_blt(target, nullptr, {0, 0, 3, 2}, nullptr, 0x0000));
        EXPECT_EQ(target.row(0), Row(3, 0));
        EXPECT_EQ(target.row(1), Row(3, 0));
        ASSERT_TRUE(any_blt(target, nullptr, {1, 1, 3, 2}, nullptr, 0xFFFF));
        uint32_t all = bpp == 32 ? 0xFFFFFFFFu : (1u << bpp) - 1;
        EXPECT_EQ(target.row(1), (Row{0, all, all}));
        EXPECT_EQ(target.row(0), Row(3, 0));
    }
}

// Which pixels of a 3 x 2 target a solid fill of all of it reaches through each clip.
struct ClipCase {
    const char* name;
    BYTE complexity;
    RECTL bounds;
    std::vector<RECTL> rects;
    Row top, bottom; // 1 where the fill reached
};
const ClipCase kClipCases[] = {
    {"trivial", DC_TRIVIAL, {0, 0, 0, 0}, {}, {1, 1, 1}, {1, 1, 1}},
    {"rectangle", DC_RECT, {1, 0, 3, 1}, {}, {0, 1, 1}, {0, 0, 0}},
    {"rectangle past the edge", DC_RECT, {2, 1, 9, 9}, {}, {0, 0, 0}, {0, 0, 1}},
    {"two rectangles", DC_COMPLEX, {0, 0, 3, 2}, {{0, 0, 1, 1}, {2, 1, 3, 2}}, {1, 0, 0}, {0, 0, 1}},
    {"complex outside its bounds",
     DC_COMPLEX,
     {0, 0, 1, 2},
     {{0, 0, 1, 1}, {2, 0, 3, 2}},
     {1, 0, 0},
     {0, 0, 0}},
};

TEST_F(Blit, ClipObjectsLimitTheFill) {
    for (const ClipCase& c : kClipCases) {
        SCOPED_TRACE(c.name);
        Bitmap target(3, 2, 8);
        fake::Clip clip(c.complexity, c.bounds, c.rects);
        fake::Brush brush(1);
        ASSERT_TRUE(any_blt(target, nullptr, {0, 0, 3, 2}, nullptr, 0xF0F0, &brush.bo, nullptr, &clip.co));
        EXPECT_EQ(target.row(0), c.top);
        EXPECT_EQ(target.row(1), c.bottom);
        EXPECT_EQ(clip.enum_starts, c.complexity == DC_COMPLEX ? 1 : 0);
    }
}

// Fills that read neither source nor target (black, white, the brush's colour and its inverse)
// with a solid brush, on random rectangles, clips and surfaces of every whole-byte depth, against
// the rule pixel by pixel: inside the rectangle, the target and the clip, the ROP of the colour.
TEST_F(Blit, SolidFillsReachExactlyTheClippedRectangleAtEveryWholeByteDepth) {
    unsigned seed = std::random_device{}();
    if (const char* fixed = std::getenv("DDI_BLIT_SEED")) seed = unsigned(std::strtoul(fixed, nullptr, 10));
    SCOPED_TRACE(testing::Message() << "DDI_BLIT_SEED=" << seed);
    std::mt19937 random(seed);
    auto in = [&](LONG low, LONG high) { return std::uniform_int_distribution<LONG>(low, high)(random); };
    for (int round = 0; round < 200; ++round) {
        const int bpp = std::vector<int>{8, 16, 24, 32}[size_t(in(0, 3))];
        const ROP4 rop3 = std::vector<ROP4>{0x00, 0x0F, 0xF0, 0xFF}[size_t(in(0, 3))];
        const LONG w = in(1, 40), h = in(1, 12);
        Bitmap target(w, h, bpp, in(0, 1) == 1);
        for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w; ++x)
                target.put(x, y, uint32_t(random()));
        // A rectangle partly off the surface, either way round.
        RECTL rect{in(-3, w), in(-3, h), in(-3, w + 3), in(-3, h + 3)};
        const RECTL ordered{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                            std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
        std::vector<RECTL> parts;
        for (int i = 0, n = int(in(1, 3)); i < n; ++i) {
            const LONG x = in(-2, w), y = in(-2, h);
            parts.push_back({x, y, x + in(1, w), y + in(1, h)});
        }
        const BYTE complexity = std::vector<BYTE>{DC_TRIVIAL, DC_RECT, DC_COMPLEX}[size_t(in(0, 2))];
        const RECTL bounds = complexity == DC_RECT ? parts[0] : RECTL{-5, -5, w + 5, h + 5};
        fake::Clip clip(complexity, bounds, complexity == DC_COMPLEX ? parts : std::vector<RECTL>{});
        const uint32_t colour = uint32_t(random()) & 0x7FFFFFFF;
        fake::Brush brush(colour);
        SCOPED_TRACE(testing::Message() << bpp << " bpp, rop " << rop3 << ", " << w << " x " << h << ", clip "
                                        << int(complexity) << ", round " << round);
        std::vector<uint32_t> expected;
        const uint32_t keep = bpp == 32 ? 0xFFFFFFFFu : (1u << bpp) - 1;
        const uint32_t value = ((rop3 & 0xF0 ? colour : 0) | (rop3 & 0x0F ? ~colour : 0)) & keep;
        auto inside = [](const RECTL& r, LONG x, LONG y) {
            return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        };
        for (LONG y = 0; y < h; ++y) {
            for (LONG x = 0; x < w; ++x) {
                bool reached = inside(ordered, x, y);
                if (complexity == DC_RECT) reached = reached && inside(parts[0], x, y);
                if (complexity == DC_COMPLEX) {
                    bool any = false;
                    for (const RECTL& part : parts)
                        any = any || inside(part, x, y);
                    reached = reached && any;
                }
                expected.push_back(reached ? value : target.get(x, y));
            }
        }
        ASSERT_TRUE(
            any_blt(target, nullptr, rect, nullptr, ROP4(rop3 | rop3 << 8), &brush.bo, nullptr, &clip.co));
        std::vector<uint32_t> got;
        for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w; ++x)
                got.push_back(target.get(x, y));
        ASSERT_EQ(got, expected);
    }
}

TEST_F(Blit, TranslatesSixteenToTwentyFourBitsThroughThePalettes) {
    Bitmap source(2, 1, 16), target(2, 1, 24);
    source.put(0, 0, 0xF800);
    source.put(1, 0, 0x07FF);
    RECTL src{0, 0, 2, 1};
    // Bit fields to RGB as the translation's palettes give them.
    fake::Xlate xlate(0, PAL_BITFIELDS, {0xF800, 0x07E0, 0x001F}, PAL_BGR);
    ASSERT_TRUE(any_blt(target, &source, {0, 0, 2, 1}, &src, 0xCCCC, nullptr, nullptr, nullptr, &xlate.xo));
    EXPECT_EQ(target.row(0), (Row{0xFF0000, 0x00FFFF}));
    EXPECT_EQ(std::vector<BYTE>(target.bytes.begin(), target.bytes.begin() + 3),
              (std::vector<BYTE>{0, 0, 0xFF}));
    // A trivial translation between depths converts between their own formats the same way.
    target.fill(0);
    fake::Xlate trivial(XO_TRIVIAL);
    ASSERT_TRUE(any_blt(target, &source, {0, 0, 2, 1}, &src, 0xCCCC, nullptr, nullptr, nullptr, &trivial.xo));
    EXPECT_EQ(target.row(0), (Row{0xFF0000, 0x00FFFF}));
}

TEST_F(Blit, IndexedSourcesGoThroughTheTableOrTheirPalette) {
    Bitmap source(2, 1, 1), target(2, 1, 16);
    source.put(1, 0, 1);
    RECTL src{0, 0, 2, 1};
    fake::Xlate table(XO_TABLE, 0, {}, 0, {}, {0x1234, 0xABCD});
    ASSERT_TRUE(any_blt(target, &source, {0, 0, 2, 1}, &src, 0xCCCC, nullptr, nullptr, nullptr, &table.xo));
    EXPECT_EQ(target.row(0), (Row{0x1234, 0xABCD}));
    // Palette entries are COLORREFs: 0x0000FF is red.
    fake::Xlate palette(0, PAL_INDEXED, {0x0000FF, 0xFF0000}, PAL_BITFIELDS, {0xF800, 0x07E0, 0x001F});
    ASSERT_TRUE(any_blt(target, &source, {0, 0, 2, 1}, &src, 0xCCCC, nullptr, nullptr, nullptr, &palette.xo));
    EXPECT_EQ(target.row(0), (Row{0xF800, 0x001F}));
    // Into an indexed target: the nearest entry of its palette.
    Bitmap grey(2, 1, 2);
    Bitmap colour(2, 1, 32);
    colour.put(0, 0, 0x505050);
    colour.put(1, 0, 0xF0F0F0);
    fake::Xlate to_grey(0, PAL_BGR, {}, PAL_INDEXED, {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF});
    ASSERT_TRUE(any_blt(grey, &colour, {0, 0, 2, 1}, &src, 0xCCCC, nullptr, nullptr, nullptr, &to_grey.xo));
    EXPECT_EQ(grey.row(0), (Row{1, 3}));
}

TEST_F(Blit, StretchesToTheNearestPixelAndMirrorsInvertedRectangles) {
    Bitmap source(2, 1, 8), target(4, 2, 8);
    source.put(0, 0, 7);
    source.put(1, 0, 9);
    RECTL src{0, 0, 2, 1};
    ASSERT_TRUE(any_blt(target, &source, {0, 0, 4, 2}, &src, 0xCCCC));
    EXPECT_EQ(target.row(0), (Row{7, 7, 9, 9}));
    EXPECT_EQ(target.row(1), (Row{7, 7, 9, 9}));
    ASSERT_TRUE(any_blt(target, &source, {4, 0, 0, 1}, &src, 0xCCCC));
    EXPECT_EQ(target.row(0), (Row{9, 9, 7, 7}));
    // Mirrored at the same size: every pixel once, in reverse.
    ASSERT_TRUE(any_blt(target, &source, {3, 1, 1, 2}, &src, 0xCCCC));
    EXPECT_EQ(target.row(1), (Row{7, 9, 7, 9}));
    // Shrinking picks the source pixels nearest the target pixels' centres.
    Bitmap wide(4, 1, 8), one(2, 1, 8);
    for (LONG x = 0; x < 4; ++x)
        wide.put(x, 0, uint32_t(x + 1));
    RECTL all{0, 0, 4, 1};
    ASSERT_TRUE(any_blt(one, &wide, {0, 0, 2, 1}, &all, 0xCCCC));
    EXPECT_EQ(one.row(0), (Row{2, 4}));
}

TEST_F(Blit, OverlappingCopiesOnOneSurfaceMoveThePicture) {
    for (int bpp : {4, 16}) {
        SCOPED_TRACE(bpp);
        Bitmap s(4, 2, bpp);
        for (LONG x = 0; x < 4; ++x) {
            s.put(x, 0, uint32_t(x + 1));
            s.put(x, 1, uint32_t(x + 5));
        }
        RECTL right{0, 0, 3, 2};
        ASSERT_TRUE(any_blt(s, &s, {1, 0, 4, 2}, &right, 0xCCCC));
        EXPECT_EQ(s.row(0), (Row{1, 1, 2, 3}));
        EXPECT_EQ(s.row(1), (Row{5, 5, 6, 7}));
        RECTL up{0, 1, 4, 2};
        ASSERT_TRUE(any_blt(s, &s, {0, 0, 4, 1}, &up, 0xCCCC));
        EXPECT_EQ(s.row(0), (Row{5, 5, 6, 7}));
    }
}

TEST_F(Blit, BottomUpSurfacesAddressRowsFromTheirLastLine) {
    Bitmap source(2, 2, 32, true), target(2, 2, 32);
    source.put(0, 0, 0x11);
    source.put(1, 1, 0x22);
    // Row 0 of a bottom-up bitmap is the last one in memory.
    EXPECT_EQ(source.bytes[8], 0x11);
    EXPECT_EQ(source.bytes[4], 0x22);
    RECTL src{0, 0, 2, 2};
    ASSERT_TRUE(any_blt(target, &source, {0, 0, 2, 2}, &src, 0xCCCC));
    EXPECT_EQ(target.row(0), (Row{0x11, 0}));
    EXPECT_EQ(target.row(1), (Row{0, 0x22}));
}

TEST_F(Blit, PatternBrushesTileFromTheBrushOrigin) {
    Bitmap pattern(2, 2, 1), target(3, 2, 16);
    pattern.put(0, 0, 1);
    pattern.put(1, 1, 1);
    fake::Xlate colours(XO_TABLE, 0, {}, 0, {}, {0x0001, 0xF000});
    fake::Brush brush(&pattern.so, &colours.xo);
    brush.target = &target.so;
    POINTL origin{1, 0};
    ASSERT_TRUE(any_blt(target, nullptr, {0, 0, 3, 2}, nullptr, 0xF0F0, &brush.bo, nullptr, nullptr, nullptr,
                        &origin));
    EXPECT_EQ(target.row(0), (Row{0x0001, 0xF000, 0x0001}));
    EXPECT_EQ(target.row(1), (Row{0xF000, 0x0001, 0xF000}));
    // Realised once, then reused.
    ASSERT_TRUE(any_blt(target, nullptr, {0, 0, 3, 2}, nullptr, 0x5A5A, &brush.bo));
    EXPECT_EQ(brush.realisations, 1);
    EXPECT_EQ(target.get(0, 0), 0x0001u ^ 0xF000u);
}

TEST_F(Blit, BitBltCopyBitsAndTransparentBlt) {
    Bitmap source(3, 1, 8), target(3, 1, 8);
    for (LONG x = 0; x < 3; ++x)
        source.put(x, 0, uint32_t(x + 1));
    RECTL tr{1, 0, 3, 1};
    POINTL from{1, 0};
    ASSERT_TRUE(table_.DrvBitBlt(&target.so, &source.so, nullptr, nullptr, nullptr, &tr, &from, nullptr,
                                 nullptr, nullptr, 0xCCCC));
    EXPECT_EQ(target.row(0), (Row{0, 2, 3}));
    // Without a source point the copy starts at the source's origin.
    ASSERT_TRUE(table_.DrvCopyBits(&target.so, &source.so, nullptr, nullptr, &tr, nullptr));
    EXPECT_EQ(target.row(0), (Row{0, 1, 2}));
    target.fill(9);
    RECTL all{0, 0, 3, 1};
    ASSERT_TRUE(table_.DrvTransparentBlt(&target.so, &source.so, nullptr, nullptr, &all, &all, 2));
    EXPECT_EQ(target.row(0), (Row{1, 9, 3}));
}

// A colour-keyed copy of a 3 x 2 source whose one pixel of value 5 is the key, onto a target
// filled with 9: DrvAnyBlt with the key as the brush's colour.
struct KeyCase {
    const char* name;
    ULONG flags;
    LONG width, height; // of the target
    RECTL target_rect;
    std::vector<RECTL> clip; // empty: no clip object
    std::vector<Row> rows;
};
const KeyCase kKeyCases[] = {
    {"same size", DDI_BLT_TRANSPARENT, 3, 2, {0, 0, 3, 2}, {}, {{1, 2, 3}, {4, 9, 6}}},
    {"ordinary blit ignores the brush", DDI_BLT_NORMAL, 3, 2, {0, 0, 3, 2}, {}, {{1, 2, 3}, {4, 5, 6}}},
    {"stretched twice",
     DDI_BLT_TRANSPARENT,
     6,
     4,
     {0, 0, 6, 4},
     {},
     {{1, 1, 2, 2, 3, 3}, {1, 1, 2, 2, 3, 3}, {4, 4, 9, 9, 6, 6}, {4, 4, 9, 9, 6, 6}}},
    {"mirrored", DDI_BLT_TRANSPARENT, 3, 2, {3, 0, 0, 2}, {}, {{3, 2, 1}, {6, 9, 4}}},
    {"clipped", DDI_BLT_TRANSPARENT, 3, 2, {0, 0, 3, 2}, {{1, 0, 3, 2}}, {{9, 2, 3}, {9, 9, 6}}},
};

TEST_F(Blit, TransparentFlagLeavesOutTheKeyColour) {
    Bitmap source(3, 2, 8);
    for (LONG x = 0; x < 3; ++x) {
        source.put(x, 0, uint32_t(x + 1));
        source.put(x, 1, uint32_t(x + 4));
    }
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        Bitmap target(c.width, c.height, 8);
        target.fill(9);
        fake::Clip clip(DC_COMPLEX, {0, 0, c.width, c.height}, c.clip);
        fake::Brush key(5);
        RECTL tr = c.target_rect, sr{0, 0, 3, 2};
        ASSERT_TRUE(table_.DrvAnyBlt(&target.so, &source.so, nullptr, c.clip.empty() ? nullptr : &clip.co,
                                     nullptr, nullptr, &tr, &sr, nullptr, &key.bo, nullptr, 0xCCCC, 0,
                                     c.flags));
        for (LONG y = 0; y < c.height; ++y)
            EXPECT_EQ(target.row(y), c.rows[size_t(y)]) << "row " << y;
    }
    // The key travels in the brush: without one there is none.
    Bitmap target(3, 2, 8);
    RECTL all{0, 0, 3, 2};
    SetLastError(0);
    EXPECT_FALSE(table_.DrvAnyBlt(&target.so, &source.so, nullptr, nullptr, nullptr, nullptr, &all, &all,
                                  nullptr, nullptr, nullptr, 0xCCCC, 0, DDI_BLT_TRANSPARENT));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(target.row(0), Row(3, 0));
}

// The key is a 16-bit value compared before the translation to 24 bits.
TEST_F(Blit, TransparentKeyIsComparedInTheSourcesFormat) {
    Bitmap source(3, 1, 16), target(3, 1, 24);
    source.put(0, 0, 0xF800); // red
    source.put(1, 0, 0x001F); // blue
    source.put(2, 0, 0x07E0); // green
    fake::Xlate xlate(0, PAL_BITFIELDS, {0xF800, 0x07E0, 0x001F}, PAL_BGR);
    RECTL all{0, 0, 3, 1};
    struct {
        ULONG key;
        Row row;
    } cases[] = {
        {0x001F, {0xFF0000, 0x123456, 0x00FF00}},
        // Blue as the target holds it is no 16-bit pixel of the source: all three are copied.
        {0x0000FF, {0xFF0000, 0x0000FF, 0x00FF00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        target.fill(0x123456);
        fake::Brush key(c.key);
        ASSERT_TRUE(table_.DrvAnyBlt(&target.so, &source.so, nullptr, nullptr, &xlate.xo, nullptr, &all, &all,
                                     nullptr, &key.bo, nullptr, 0xCCCC, 0, DDI_BLT_TRANSPARENT));
        EXPECT_EQ(target.row(0), c.row);
    }
}

TEST_F(Blit, RefusesWhatItCannotDraw) {
    Bitmap target(2, 1, 8);
    SURFOBJ odd = target.so;
    odd.iBitmapFormat = 77;
    RECTL r{0, 0, 2, 1};
    EXPECT_FALSE(table_.DrvAnyBlt(&odd, nullptr, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr,
                                  nullptr, nullptr, 0, 0, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // A copy without a source, a pattern without a brush.
    EXPECT_FALSE(any_blt(target, nullptr, r, &r, 0xCCCC));
    EXPECT_FALSE(any_blt(target, nullptr, r, nullptr, 0xF0F0));
    // An empty rectangle draws nothing and succeeds.
    EXPECT_TRUE(any_blt(target, nullptr, {1, 0, 1, 1}, nullptr, 0xF0F0));
}

} // namespace
