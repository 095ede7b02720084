// DrvPaint, paths, gradients and alpha blending on small bitmaps.
#include "driver_fixture.h"

#include <vector>

namespace {

using fake::Bitmap;
using Row = std::vector<uint32_t>;

constexpr MIX kCopyPen = 13; // R2_COPYPEN
constexpr MIX kXorPen = 7;   // R2_XORPEN
constexpr FLONG kAlternate = 1, kWinding = 2;

// Enables the driver's table but no PDEV: the drawing functions are called directly on bitmaps in
// memory.
class Shapes : public DriverTest {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with an empty table.
        ASSERT_TRUE(load());
        ASSERT_TRUE(enable_driver());
    }
    // The bitmap as rows of '#' (non-zero) and '.'.
    static std::vector<std::string> picture(const Bitmap& b) {
        std::vector<std::string> out;
        for (LONG y = 0; y < b.so.sizlBitmap.cy; ++y) {
            std::string line;
            for (LONG x = 0; x < b.so.sizlBitmap.cx; ++x)
                line += b.get(x, y) ? '#' : '.';
            out.push_back(line);
        }
        return out;
    }
    using Picture = std::vector<std::string>;
};

TEST_F(Shapes, PaintFillsTheClipThroughTheMix) {
    Bitmap target(3, 2, 8);
    target.fill(0x0F);
    fake::Brush brush(0xF1);
    // Two rectangles on a diagonal. The fake engine hands them out one at a time, so the second
    // row changes only if the driver asks again.
    fake::Clip clip(DC_COMPLEX, {0, 0, 3, 2}, {{0, 0, 2, 1}, {2, 1, 3, 2}});
    ASSERT_TRUE(table_.DrvPaint(&target.so, &clip.co, &brush.bo, nullptr, kXorPen));
    // 0x0F xor 0xF1 is 0xFE. Pixels outside both rectangles keep 0x0F.
    EXPECT_EQ(target.row(0), (Row{0xFE, 0xFE, 0x0F}));
    EXPECT_EQ(target.row(1), (Row{0x0F, 0x0F, 0xFE}));
    // A trivial clip paints the whole surface; a mix outside R2_BLACK .. R2_WHITE is refused.
    ASSERT_TRUE(table_.DrvPaint(&target.so, nullptr, &brush.bo, nullptr, kCopyPen));
    EXPECT_EQ(target.row(1), Row(3, 0xF1));
    // Mixes run from 1 to 16, so 17 is the first one too high.
    EXPECT_FALSE(table_.DrvPaint(&target.so, nullptr, &brush.bo, nullptr, 17));
}

TEST_F(Shapes, FillPathCoversPixelCentresInsideThePolygon) {
    Bitmap target(6, 5, 8);
    fake::Brush brush(1);
    // A right triangle with its corner at (1, 1), legs of 4.
    fake::Path path(
        {{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE, fake::points({{1, 1}, {5, 1}, {1, 5}})}});
    ASSERT_TRUE(table_.DrvFillPath(&target.so, &path.po, nullptr, &brush.bo, nullptr, kCopyPen, kAlternate));
    // Centres lie at half pixels and the slanted edge is x + y = 6. In row 1 (y = 1.5) the edge is
    // at x = 4.5, so centres 1.5, 2.5 and 3.5 are inside. The one at 4.5 is on the edge and left
    // out, and for the same reason row 4 stays empty.
    EXPECT_EQ(picture(target), (Picture{
                                   "......",
                                   ".###..",
                                   ".##...",
                                   ".#....",
                                   "......",
                               }));
}

TEST_F(Shapes, EvenOddLeavesOverlapsOpenWindingFillsThem) {
    // Two squares drawn the same way round, overlapping in the middle column.
    std::vector<fake::PathRecord> records{
        {PD_BEGINSUBPATH | PD_CLOSEFIGURE, fake::points({{0, 0}, {3, 0}, {3, 1}, {0, 1}})},
        {PD_BEGINSUBPATH | PD_CLOSEFIGURE, fake::points({{2, 0}, {5, 0}, {5, 1}, {2, 1}})},
    };
    // Column 2 lies inside both squares. Two edges to its left make an even count, so the
    // alternate rule leaves it open. Both run the same way, so their winding number is 2, not
    // zero, and the winding rule fills it.
    struct Rule {
        FLONG options;
        const char* row;
    } rules[] = {{kAlternate, "##.##"}, {kWinding, "#####"}};
    for (const Rule& r : rules) {
        // A new bitmap and path for each rule, so that pixels from the first fill cannot hide a
        // gap in the second.
        Bitmap target(5, 1, 1);
        fake::Brush brush(1);
        fake::Path path(records);
        ASSERT_TRUE(
            table_.DrvFillPath(&target.so, &path.po, nullptr, &brush.bo, nullptr, kCopyPen, r.options));
        EXPECT_EQ(picture(target), (Picture{r.row})) << r.options;
    }
}

TEST_F(Shapes, FillPathKeepsToTheClip) {
    Bitmap target(4, 2, 8);
    fake::Brush brush(5);
    // A DC_RECT clip has no rectangle list, so the driver must use its bounds. The path covers the
    // full width, but only columns 1 and 2 may change.
    fake::Clip clip(DC_RECT, {1, 0, 3, 2});
    fake::Path path({{PD_BEGINSUBPATH | PD_CLOSEFIGURE, fake::points({{0, 0}, {4, 0}, {4, 2}, {0, 2}})}});
    ASSERT_TRUE(table_.DrvFillPath(&target.so, &path.po, &clip.co, &brush.bo, nullptr, kCopyPen, kAlternate));
    EXPECT_EQ(picture(target), (Picture{".##.", ".##."}));
}

TEST_F(Shapes, StrokedLinesDrawTheirFirstPixelAndStopBeforeTheLast) {
    Bitmap target(5, 4, 16);
    fake::Brush brush(0xFFFF);
    fake::Path path({{PD_BEGINSUBPATH, fake::points({{0, 0}, {4, 0}})},
                     {PD_BEGINSUBPATH, fake::points({{0, 1}, {3, 3}})}});
    ASSERT_TRUE(
        table_.DrvStrokePath(&target.so, &path.po, nullptr, nullptr, &brush.bo, nullptr, nullptr, kCopyPen));
    // The first line covers x = 0 to 3 and leaves out its end at 4. The second goes down 2 over 3
    // columns: x = 0 is in row 1, x = 1 (1.67) and x = 2 (2.33) both round to row 2, and the end
    // at (3, 3) is not drawn.
    EXPECT_EQ(picture(target), (Picture{
                                   "####.",
                                   "#....",
                                   ".##..",
                                   ".....",
                               }));
    EXPECT_EQ(target.get(0, 0), 0xFFFFu);
    // A closed figure ends at its start, so every corner is drawn once.
    Bitmap box(3, 3, 1);
    fake::Path square({{PD_BEGINSUBPATH | PD_CLOSEFIGURE, fake::points({{0, 0}, {2, 0}, {2, 2}, {0, 2}})}});
    fake::Brush on(1);
    // The xor mix makes a double hit visible: a corner drawn by both of its lines would turn off
    // again.
    ASSERT_TRUE(
        table_.DrvStrokePath(&box.so, &square.po, nullptr, nullptr, &on.bo, nullptr, nullptr, kXorPen));
    EXPECT_EQ(picture(box), (Picture{"###", "#.#", "###"}));
}

TEST_F(Shapes, GradientsRunFromOneVertexColourToTheOther) {
    Bitmap target(4, 2, 32);
    // Vertex colours have 16 bits a channel with the intensity in the high byte, so 0xFF00 is full
    // strength.
    TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0}, {4, 2, 0, 0, 0xFF00, 0}};
    GRADIENT_RECT mesh{0, 1};
    ASSERT_TRUE(table_.DrvGradientFill(&target.so, nullptr, nullptr, v, 2, &mesh, 1, nullptr, nullptr,
                                       GRADIENT_FILL_RECT_H));
    // The first and last pixels take the exact vertex colours, leaving three steps between four
    // pixels: 255 / 3 = 85, or 0x55. Red therefore falls FF, AA, 55, 00 while blue rises by the
    // same amounts.
    EXPECT_EQ(target.row(0), (Row{0xFF0000, 0xAA0055, 0x5500AA, 0x0000FF}));
    EXPECT_EQ(target.row(1), target.row(0));
    ASSERT_TRUE(table_.DrvGradientFill(&target.so, nullptr, nullptr, v, 2, &mesh, 1, nullptr, nullptr,
                                       GRADIENT_FILL_RECT_V));
    // The vertical run has just two rows, so each is one of the end colours.
    EXPECT_EQ(target.row(0), Row(4, 0xFF0000));
    EXPECT_EQ(target.row(1), Row(4, 0x0000FF));
    // Into 16 bits: the end colours in RGB565.
    Bitmap narrow(2, 1, 16);
    TRIVERTEX w[2] = {{2, 1, 0, 0, 0xFF00, 0}, {0, 0, 0xFF00, 0, 0, 0}}; // given right to left
    ASSERT_TRUE(table_.DrvGradientFill(&narrow.so, nullptr, nullptr, w, 2, &mesh, 1, nullptr, nullptr,
                                       GRADIENT_FILL_RECT_H));
    // Each colour stays with its vertex when the corners come in reverse, so red is still on the
    // left.
    EXPECT_EQ(narrow.row(0), (Row{0xF800, 0x001F}));
    // With two vertices the valid indices are 0 and 1, so this mesh is refused.
    GRADIENT_RECT bad{0, 2};
    EXPECT_FALSE(table_.DrvGradientFill(&target.so, nullptr, nullptr, v, 2, &bad, 1, nullptr, nullptr,
                                        GRADIENT_FILL_RECT_H));
}

TEST_F(Shapes, AlphaBlendsByConstantAndByPremultipliedSourceAlpha) {
    Bitmap source(2, 1, 32), target(2, 1, 32);
    source.put(0, 0, 0x00FF0000);
    source.put(1, 0, 0x80800000); // half-transparent red, premultiplied
    target.fill(0x000000FF);
    RECTL r{0, 0, 2, 1};
    // Format 0 means the source's own alpha is ignored and the constant 128 applies to every
    // pixel.
    BLENDOBJ half{{AC_SRC_OVER, 0, 128, 0}};
    ASSERT_TRUE(table_.DrvAlphaBlend(&target.so, &source.so, nullptr, nullptr, &r, &r, &half));
    // Red is 255 * 128 / 255 = 128 (0x80) and blue keeps the remaining 127 parts (0x7F).
    EXPECT_EQ(target.get(0, 0), 0x80007Fu);
    // The first blend changed the target, so it is reset to blue before the second.
    target.fill(0x000000FF);
    BLENDOBJ per_pixel{{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}};
    ASSERT_TRUE(table_.DrvAlphaBlend(&target.so, &source.so, nullptr, nullptr, &r, &r, &per_pixel));
    EXPECT_EQ(target.get(0, 0), 0xFF00FFu); // alpha 0 in a premultiplied pixel adds its colour
    // The source's red, 0x80, is already multiplied and added as it is. The blue below is scaled
    // by 255 - 128 = 127, giving 0x7F.
    EXPECT_EQ(target.get(1, 0), 0x80007Fu);
    // Per-pixel alpha needs a 32-bit source.
    Bitmap flat(2, 1, 16);
    EXPECT_FALSE(table_.DrvAlphaBlend(&target.so, &flat.so, nullptr, nullptr, &r, &r, &per_pixel));
}

} // namespace
