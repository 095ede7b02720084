// GDI primitives as the display driver sees them: which entry each one reaches, with which clip
// complexity, colour translation, brush, path and raster operation. The fake driver writes each
// call as one line.
#include "gwes_device.h"

#include <functional>
#include <string>

namespace gwestest {
namespace {

// Registry text for fake driver A: ENTRIES left out of its table, and more values.
std::string fake_config(const std::string& entries, const std::string& values = "") {
    // The key carries the DLL's file name, under which the driver looks for its settings. VALUES
    // lands in the same key, so it must consist of whole lines, each ending in a newline.
    return "[HKEY_LOCAL_MACHINE\\Software\\GwesFake\\GwesFakeA.dll]\n\"Lacks\"=\"" + entries + "\"\n" +
           values;
}
// Colours as GWES realises them itself: RGB565 on the fake's screen.
const std::string kOwnColours = fake_config("DrvRealizeColor");

// Finds a part anywhere in the line. A value that could be the beginning of a longer one needs its
// following space in PART, as in "brush=0x2 ".
bool has(const std::string& line, const std::string& part) {
    return line.find(part) != std::string::npos;
}

// Reading the log and emptying it go together in these helpers, so each check sees the calls made
// since the previous one. A test that leaves calls unread finds them in its next check.
class GwesGdi : public FakeScreen {
  protected:
    // The one driver call since the last look; fails the test when there are more or none.
    std::string only_call() {
        Lines all = calls();
        // Emptied before the count is checked, so a wrong count does not carry over into the next
        // check.
        forget_calls();
        EXPECT_EQ(all.size(), 1u) << testing::PrintToString(all);
        // An empty string lets the test go on; a search for any expected text in it then fails as
        // well.
        return all.empty() ? std::string() : all.front();
    }
    Lines take_calls() {
        Lines all = calls();
        forget_calls();
        return all;
    }
    // A memory DC on a DIB of WIDTH x HEIGHT at BPP (BI_RGB), its bits in *BITS.
    HDC dib_dc(LONG width, LONG height, WORD bpp, void** bits = nullptr, const RGBQUAD* colours = nullptr,
               DWORD colour_count = 0) {
        // BITMAPINFO itself has room for one colour; this gives the header a full table of 256,
        // the most that COLOUR_COUNT may be.
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[256];
        } info{};
        // The positive height makes the rows run bottom-up, which the driver's log shows as "bu".
        info.header = BITMAPINFOHEADER{
            sizeof(BITMAPINFOHEADER), width, height, 1, bpp, BI_RGB, 0, 0, 0, colour_count, 0};
        for (DWORD i = 0; i < colour_count; ++i)
            info.colours[i] = colours[i];
        void* ignored;
        // Takes the bits pointer even when the caller does not want it, hence the local to receive
        // it.
        HBITMAP bitmap = CreateDIBSection(screen_, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                          bits ? bits : &ignored, nullptr, 0);
        EXPECT_NE(bitmap, nullptr);
        HDC dc = CreateCompatibleDC(screen_);
        EXPECT_NE(SelectObject(dc, bitmap), nullptr);
        return dc;
    }
};

// The clip object of a PatBlt of (10, 10, 30, 30) after each way of clipping.
struct ClipCase {
    const char* name;
    // Applied to the screen's DC before the blit.
    std::function<void(HDC)> clip;
    // Top left corner of the 20 x 20 blit.
    int x, y;
    const char* expected; // null: the driver is not called
};
void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.name;
}

class GwesGdiClip : public GwesGdi, public testing::WithParamInterface<ClipCase> {};

// A blit with nothing visible must still succeed, but without reaching the driver.
TEST_P(GwesGdiClip, HasTheComplexityAndRectanglesOfTheVisibleArea) {
    // Without DrvRealizeColor the driver logs no colour lines, so the blit is the one call in the
    // log.
    start(kOwnColours);
    GetParam().clip(screen_);
    ASSERT_TRUE(PatBlt(screen_, GetParam().x, GetParam().y, 20, 20, PATCOPY));
    Lines seen = take_calls();
    if (!GetParam().expected) {
        EXPECT_TRUE(seen.empty()) << testing::PrintToString(seen);
        return;
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(has(seen[0], GetParam().expected)) << seen[0];
}

// T stands when the whole blit is visible, R when one smaller rectangle is left, C when several
// are. The screen is 240 x 320, so the blit at (230, 300) loses its right half at 240. The hole
// (12, 12, 14, 14) leaves four rectangles: the strip above, the pieces to its left and right, and
// the strip below.
INSTANTIATE_TEST_SUITE_P(
    Cases, GwesGdiClip,
    testing::Values(
        ClipCase{"Inside", [](HDC) {}, 10, 10, "clip=T(10,10,30,30) rects=(10,10,30,30)"},
        ClipCase{"OverTheScreenEdge", [](HDC) {}, 230, 300,
                 "clip=R(230,300,240,320) rects=(230,300,240,320)"},
        ClipCase{"IntersectedRectangle", [](HDC dc) { IntersectClipRect(dc, 0, 0, 15, 15); }, 10, 10,
                 "clip=R(10,10,15,15) rects=(10,10,15,15)"},
        ClipCase{"ExcludedHole", [](HDC dc) { ExcludeClipRect(dc, 12, 12, 14, 14); }, 10, 10,
                 "clip=C(10,10,30,30) rects=(10,10,30,12)(10,12,12,14)(14,12,30,14)(10,14,30,30)"},
        ClipCase{"SelectedRegionOfTwoParts",
                 [](HDC dc) {
                     // The two parts leave a gap from x 12 to 25. Within the blit's 10 to 30 that
                     // gives 10 to 12 and 25 to 30, and their height is cut to the blit's.
                     HRGN a = CreateRectRgn(0, 0, 12, 100), b = CreateRectRgn(25, 0, 100, 100);
                     CombineRgn(a, a, b, RGN_OR);
                     SelectClipRgn(dc, a);
                     DeleteObject(a); // the DC keeps its own copy
                     DeleteObject(b);
                 },
                 10, 10, "clip=C(10,10,30,30) rects=(10,10,12,30)(25,10,30,30)"},
        ClipCase{"ClippedAway", [](HDC dc) { IntersectClipRect(dc, 100, 100, 110, 110); }, 10, 10, nullptr},
        ClipCase{"OffTheScreen", [](HDC) {}, 300, 400, nullptr}),
    [](const testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

// A red fill's brush on the fake's screen, by where the colour's realisation comes from.
struct ColourCase {
    const char* name;
    // Registry text that decides which sources of the colour format the driver offers.
    std::string config;
    // The realised colour as the log prints it, without "brush=".
    const char* brush;
};
void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.name;
}

class GwesGdiColour : public GwesGdi, public testing::WithParamInterface<ColourCase> {};

TEST_P(GwesGdiColour, IsRealisedForTheScreen) {
    start(GetParam().config);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT area{10, 20, 30, 40};
    ASSERT_NE(FillRect(screen_, &area, red), 0);
    Lines seen = take_calls();
    // The driver may log its colour realisation ahead of the fill, so the fill is looked for in
    // the last line.
    ASSERT_FALSE(seen.empty());
    // The space at the end pins the whole value, so "0xF800" does not match a longer number.
    EXPECT_TRUE(has(seen.back(), std::string("brush=") + GetParam().brush + " ")) << seen.back();
    DeleteObject(red);
}

// The same red, realised from DrvRealizeColor, the default palette, DrvGetMasks or the depth
// alone, with fewer sources left in each of the first four cases. The dwords are hexadecimal: 20
// is 32 bits and 18 is 24. Masks that do not suit the depth give way to the depth's standard
// format, 0xF800 or 0xFF0000. Ten-bit channels do suit 32 bits: the 8 bits of red fill the top of
// the field, 0xFF shifted left by 22, which is 0x3FC00000.
INSTANTIATE_TEST_SUITE_P(
    Sources, GwesGdiColour,
    testing::Values(
        ColourCase{"ByTheDriver", "", "0x800000FF"}, ColourCase{"ByTheDefaultPalette", kOwnColours, "0xF800"},
        ColourCase{"ByTheDriversMasks",
                   fake_config("DrvRealizeColor", "\"Palette\"=dword:0\n\"Masks\"=\"7C00,03E0,001F\"\n"),
                   "0x7C00"},
        ColourCase{"ByTheDepthAlone", fake_config("DrvRealizeColor,DrvGetMasks", "\"Palette\"=dword:0\n"),
                   "0xF800"},
        ColourCase{"AtThirtyTwoBits",
                   fake_config("DrvRealizeColor", "\"Bpp\"=dword:20\n\"Masks\"=\"FF0000,FF00,FF\"\n"),
                   "0xFF0000"},
        // A screen whose depth is not that of the driver's bit fields is drawn in its depth's
        // standard format.
        ColourCase{"AtThirtyTwoBitsOverSixteenBitPalette",
                   fake_config("DrvRealizeColor", "\"Bpp\"=dword:20\n"), "0xFF0000"},
        ColourCase{"AtThirtyTwoBitsOverSixteenBitMasks",
                   fake_config("DrvRealizeColor", "\"Bpp\"=dword:20\n\"Palette\"=dword:0\n"), "0xFF0000"},
        ColourCase{"AtTwentyFourBitsOverSixteenBitPalette",
                   fake_config("DrvRealizeColor", "\"Bpp\"=dword:18\n"), "0xFF0000"},
        ColourCase{"AtSixteenBitsOverThirtyTwoBitPalette",
                   fake_config("DrvRealizeColor", "\"Masks\"=\"FF0000,FF00,FF\"\n"), "0xF800"},
        ColourCase{"AtSixteenBitsOverEightBitMasks",
                   fake_config("DrvRealizeColor", "\"Palette\"=dword:0\n\"Masks\"=\"E0,1C,3\"\n"), "0xF800"},
        ColourCase{"AtThirtyTwoBitsOverTenBitChannels",
                   fake_config("DrvRealizeColor", "\"Bpp\"=dword:20\n\"Masks\"=\"3FF00000,FFC00,3FF\"\n"),
                   "0x3FC00000"}),
    [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

// The driver that realises colours itself is handed the format GWES draws the screen in, not
// the bit fields of another depth that it reported.
TEST_F(GwesGdi, DrvRealizeColorOfAThirtyTwoBitScreenOverSixteenBitMasksGetsTheStandardMasks) {
    // The driver keeps its default masks, 0xF800 for red, under a 32-bit screen.
    start(fake_config("", "\"Bpp\"=dword:20\n"));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT area{10, 20, 30, 40};
    ASSERT_NE(FillRect(screen_, &area, red), 0);
    // The fill itself is logged too, so the realisation is picked out by name.
    Lines realized = calls_of("A DrvRealizeColor");
    ASSERT_FALSE(realized.empty());
    // The first entry is the red mask 0xFF0000 of the 32-bit format, not 0xF800. The colour
    // arrives as a COLORREF, with red in its low byte.
    EXPECT_EQ(realized.back(), "A DrvRealizeColor type=2 entries=3 first=0xFF0000 rgb=0xFF");
    DeleteObject(red);
}

// DrvPaint has no rectangle of its own, so the area must arrive as the clip. It is R and not T
// although nothing cuts it: the driver has to honour it to know where to paint.
TEST_F(GwesGdi, FillRectPaintsItsAreaAsTheClip) {
    start(kOwnColours);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT area{10, 20, 30, 40};
    ASSERT_NE(FillRect(screen_, &area, red), 0);
    // The mix holds R2_COPYPEN, 13 or 0xD, in both of its bytes.
    EXPECT_EQ(only_call(),
              "A DrvPaint target=screen clip=R(10,20,30,40) rects=(10,20,30,40) brush=0xF800 mix=0xD0D");
    DeleteObject(red);
}

// The fallback names the area as the target rectangle, so the clip can be T. The rop4 repeats
// PATCOPY's code 0xF0 for foreground and background.
TEST_F(GwesGdi, FillRectWithoutDrvPaintBlitsThePattern) {
    start(fake_config("DrvRealizeColor,DrvPaint"));
    RECT area{10, 20, 30, 40};
    ASSERT_NE(FillRect(screen_, &area, GetStockObject(BLACK_BRUSH)), 0);
    EXPECT_EQ(only_call(),
              "A DrvAnyBlt target=screen source=null mask=null clip=T(10,20,30,40) rects=(10,20,30,40) "
              "xlate=null trg=(10,20,30,40) src=none maskpt=none brush=0x0 rop4=0xF0F0 mode=0 flags=1");
}

TEST_F(GwesGdi, PatBltTakesTheRopAndTheSelectedBrush) {
    start(kOwnColours);
    // Nothing was selected, so the brush is a new DC's white one, 0xFFFF in 5-6-5.
    ASSERT_TRUE(PatBlt(screen_, 10, 10, 20, 20, PATCOPY));
    EXPECT_EQ(only_call(),
              "A DrvAnyBlt target=screen source=null mask=null clip=T(10,10,30,30) rects=(10,10,30,30) "
              "xlate=null trg=(10,10,30,30) src=none maskpt=none brush=0xFFFF rop4=0xF0F0 mode=0 flags=1");
    // A negative size draws the same rectangle; a ROP without pattern needs no brush.
    ASSERT_TRUE(PatBlt(screen_, 30, 30, -20, -20, DSTINVERT));
    std::string line = only_call();
    EXPECT_TRUE(has(line, "trg=(10,10,30,30)") && has(line, "brush=null rop4=0x5555")) << line;
    // A hollow brush paints nothing; a ROP that reads a source is no pattern blit.
    SelectObject(screen_, GetStockObject(NULL_BRUSH));
    // Success although nothing is drawn; the empty log at the end of the test covers both this
    // call and the refused one.
    EXPECT_TRUE(PatBlt(screen_, 10, 10, 20, 20, PATCOPY));
    SetLastError(0);
    EXPECT_FALSE(PatBlt(screen_, 10, 10, 20, 20, SRCCOPY));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(take_calls().empty());
}

// A 3 x 2 copy onto the screen from memory bitmaps of several formats.
struct XlateCase {
    const char* name;
    WORD bpp;
    // RGBQUAD stores blue first, so {0, 0, 255, 0} is red.
    std::vector<RGBQUAD> colours;
    // The whole translation as logged, from "xlate=" to the target rectangle.
    const char* xlate;
};
void PrintTo(const XlateCase& c, std::ostream* os) {
    *os << c.name;
}

class GwesGdiXlate : public GwesGdi, public testing::WithParamInterface<XlateCase> {};

TEST_P(GwesGdiXlate, TranslatesFromTheSourceFormat) {
    start(kOwnColours);
    const XlateCase& c = GetParam();
    HDC memory = dib_dc(3, 2, c.bpp, nullptr, c.colours.data(), DWORD(c.colours.size()));
    // Blue text on yellow affects the 1-bit source alone; the other cases show that the DC's
    // colours do not leak into their translation.
    SetTextColor(screen_, RGB(0, 0, 255));
    SetBkColor(screen_, RGB(255, 255, 0));
    // Starts the count at the blit, whatever the setup made the driver log.
    forget_calls();
    ASSERT_TRUE(BitBlt(screen_, 1, 2, 3, 2, memory, 0, 0, SRCCOPY));
    std::string line = only_call();
    // Rows of a DIB made with a positive height are bottom-up, and the driver must be told so.
    EXPECT_TRUE(has(line, std::string("source=3x2@") + std::to_string(c.bpp) + "bu ")) << line;
    // The 3 x 2 copy at (1, 2) ends at (4, 4); the right and bottom edges are exclusive.
    EXPECT_TRUE(has(line, std::string(" ") + c.xlate + " trg=(1,2,4,4) src=(0,0,3,2)")) << line;
    EXPECT_TRUE(has(line, "rop4=0xCCCC mode=0 flags=1")) << line;
    DeleteDC(memory);
}

// A 16-bit BI_RGB bitmap is 5-5-5, so even at the screen's own depth it needs a translation of bit
// fields. Indexed sources get a table in the screen's format: red, green, blue and white become
// 0xF800, 0x7E0, 0x1F and 0xFFFF. For the 1-bit source, blue text gives 0x1F for pixel 0 and the
// yellow background 0xFFE0 for pixel 1.
INSTANTIATE_TEST_SUITE_P(
    Formats, GwesGdiXlate,
    testing::Values(XlateCase{"TwentyFourBits",
                              24,
                              {},
                              "xlate=fields22 src=(0xFF0000,0xFF00,0xFF) dst=(0xF800,0x7E0,0x1F)"},
                    XlateCase{"SixteenBitsAreFiveFiveFive",
                              16,
                              {},
                              "xlate=fields22 src=(0x7C00,0x3E0,0x1F) dst=(0xF800,0x7E0,0x1F)"},
                    // The table's colours realised; entries the table does not give are black.
                    XlateCase{"EightBitTable",
                              8,
                              {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}},
                              "xlate=table[0xF800,0x7E0,0x1F,0xFFFF,+252]"},
                    // A 1-bit source's pixels are the target DC's text and background colours.
                    XlateCase{"MonochromeTakesTheTargetsColours",
                              1,
                              {{0, 0, 0, 0}, {255, 255, 255, 0}},
                              "xlate=table[0x1F,0xFFE0]"}),
    [](const testing::TestParamInfo<XlateCase>& info) { return std::string(info.param.name); });

TEST_F(GwesGdi, BlitsWithinTheScreenFormatAreTrivialAndClippedToTheSource) {
    start(kOwnColours);
    // A bitmap compatible with the screen has its format and top-down rows, which is what makes
    // the translation trivial.
    HDC memory = CreateCompatibleDC(screen_);
    HBITMAP bitmap = CreateCompatibleBitmap(screen_, 4, 4);
    SelectObject(memory, bitmap);
    forget_calls();
    // Half of the source lies outside the bitmap: the blit shrinks with it.
    ASSERT_TRUE(BitBlt(screen_, 1, 2, 4, 4, memory, 2, 2, SRCCOPY));
    std::string line = only_call();
    EXPECT_TRUE(has(line, "source=4x4@16td ")) << line;
    // From (2, 2) a 4 x 4 bitmap has 2 x 2 pixels left, so both rectangles shrink to that size and
    // the target ends at (3, 4) in place of (5, 6).
    EXPECT_TRUE(has(line, "xlate=trivial trg=(1,2,3,4) src=(2,2,4,4)")) << line;
    // The other way: the memory bitmap is the target, the screen the source.
    ASSERT_TRUE(BitBlt(memory, 0, 0, 2, 2, screen_, 100, 100, SRCCOPY));
    line = only_call();
    EXPECT_TRUE(has(line, "target=4x4@16td source=screen ")) << line;
    // The clip is in the coordinates of the target, here the memory bitmap.
    EXPECT_TRUE(has(line, "clip=T(0,0,2,2)")) << line;
    DeleteDC(memory);
    DeleteObject(bitmap);
}

TEST_F(GwesGdi, StretchAndMaskBlitsCarryTheirRectanglesMaskAndRop4) {
    start(kOwnColours);
    HDC memory = CreateCompatibleDC(screen_);
    HBITMAP bitmap = CreateCompatibleBitmap(screen_, 4, 4);
    SelectObject(memory, bitmap);
    // Only the mask is 1-bit here. The bitmap above has the screen's 16 bits and serves further
    // down as a mask that must be refused.
    HBITMAP mask = CreateBitmap(8, 8, 1, 1, nullptr);
    forget_calls();

    ASSERT_TRUE(StretchBlt(screen_, 0, 0, 8, 6, memory, 1, 1, 2, 3, SRCCOPY));
    std::string line = only_call();
    // The target is 8 x 6 and the source 2 x 3. A blit that changes the size carries mode 3, where
    // a plain copy carries 0.
    EXPECT_TRUE(has(line, "trg=(0,0,8,6) src=(1,1,3,4)") && has(line, "mode=3")) << line;

    // Foreground (mask 1) copies, background (mask 0) keeps the screen.
    ASSERT_TRUE(MaskBlt(screen_, 5, 6, 3, 3, memory, 1, 0, mask, 2, 4, MAKEROP4(SRCCOPY, 0x00AA0029)));
    line = only_call();
    EXPECT_TRUE(has(line, "source=4x4@16td mask=8x8@1td ")) << line;
    // Source (1, 0) with a size of 3 x 3 ends at (4, 3). The mask has a starting point of its own,
    // given as a point because its size is the target's.
    EXPECT_TRUE(has(line, "trg=(5,6,8,9) src=(1,0,4,3) maskpt=(2,4)")) << line;
    // The foreground operation SRCCOPY sits in the low byte as 0xCC; the background one, which
    // leaves the target as it is, in the high byte as 0xAA.
    EXPECT_TRUE(has(line, "rop4=0xAACC")) << line;

    SetLastError(0);
    EXPECT_FALSE(MaskBlt(screen_, 0, 0, 2, 2, memory, 0, 0, bitmap, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)); // the mask must be 1-bit
    DeleteDC(memory);
    DeleteObject(bitmap);
    DeleteObject(mask);
}

// The key colour travels as the brush. It is in the 24-bit format of the source, 0xFF00FF, because
// it is compared with source pixels; in the screen's format it would be 0xF81F. Flags of 4 mark
// the keyed blit, where a plain one has 1.
TEST_F(GwesGdi, TransparentImageKeysOutTheColourInTheSourceFormat) {
    start(kOwnColours);
    HDC memory = dib_dc(4, 4, 24);
    forget_calls();
    ASSERT_TRUE(TransparentImage(screen_, 0, 0, 4, 4, memory, 0, 0, 4, 4, RGB(255, 0, 255)));
    std::string line = only_call();
    EXPECT_TRUE(has(line, "brush=0xFF00FF rop4=0xCCCC mode=0 flags=4")) << line;
    DeleteDC(memory);
}

// The fake asks for the realised brush while it handles the blit, and the engine answers by
// calling DrvRealizeBrush. That call is logged first, so two lines are expected in this order.
TEST_F(GwesGdi, PatternBrushesAreRealisedByTheDriverWhenAskedFor) {
    start(kOwnColours);
    BYTE rows[8 * 2] = {0x80}; // 8 x 8, 1 bit, word-aligned rows: only pixel (0, 0) is 1
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(pattern);
    ASSERT_NE(brush, nullptr);
    DeleteObject(pattern); // the brush has its own copy
    SelectObject(screen_, brush);
    ASSERT_TRUE(PatBlt(screen_, 0, 0, 4, 4, PATCOPY));
    Lines seen = take_calls();
    ASSERT_EQ(seen.size(), 2u);
    // A 1-bit pattern: 0 is the text colour (black), 1 the background colour (white).
    EXPECT_EQ(seen[0],
              "A DrvRealizeBrush target=screen pattern=8x8@1td mask=null xlate=table[0x0,0xFFFF] hatch=0");
    // The fake keeps the translated first pixel as its realisation. That pixel is 1, and entry 1
    // of the table is 0xFFFF.
    EXPECT_TRUE(has(seen[1], "brush=pattern:0xFFFF rop4=0xF0F0")) << seen[1];
    // The brush is taken out of the DC before it is deleted, as GDI objects should not be deleted
    // while selected.
    SelectObject(screen_, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

// With no entry to realise it, the engine hands the driver no brush data. The blit still reaches
// the driver, marked as a pattern, and still succeeds.
TEST_F(GwesGdi, PatternBrushesStayUnrealisedWithoutDrvRealizeBrush) {
    start(fake_config("DrvRealizeColor,DrvRealizeBrush"));
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, nullptr);
    HBRUSH brush = CreatePatternBrush(pattern);
    SelectObject(screen_, brush);
    ASSERT_TRUE(PatBlt(screen_, 0, 0, 4, 4, PATCOPY));
    EXPECT_TRUE(has(only_call(), "brush=pattern:none"));
    SelectObject(screen_, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    DeleteObject(pattern);
}

TEST_F(GwesGdi, LinesArePathsInFixedPointStrokedWithThePen) {
    start(kOwnColours);
    MoveToEx(screen_, 5, 5, nullptr);
    ASSERT_TRUE(LineTo(screen_, 20, 5));
    // Path coordinates are pixels times 16: 5 becomes 80 and 20 becomes 320. The clip is in whole
    // pixels and leaves room for the pen's width of 1 on each side: from 5 - 1 = 4 to 20 + 1 + 1 =
    // 22, as the right edge is exclusive.
    EXPECT_EQ(only_call(), "A DrvStrokePath target=screen path=open(80,80)(320,80) fxbounds=(80,80,320,80) "
                           "clip=T(4,4,22,7) rects=(4,4,22,7) brush=0x0 width=1 styles=0 mix=0xD0D");
    // The position moved: the next line starts there.
    ASSERT_TRUE(LineTo(screen_, 20, 9));
    // Starts at (320, 80), the end of the previous line, and ends at 9 * 16 = 144.
    EXPECT_TRUE(has(only_call(), "path=open(320,80)(320,144)"));

    HPEN wide = CreatePen(PS_DASH, 3, RGB(0, 0, 255));
    SelectObject(screen_, wide);
    // R2_XORPEN is 7, which the mix repeats in both bytes as 0x707.
    SetROP2(screen_, R2_XORPEN);
    POINT points[] = {{10, 10}, {30, 10}, {30, 30}};
    ASSERT_TRUE(Polyline(screen_, points, 3));
    std::string line = only_call();
    EXPECT_TRUE(has(line, "path=open(160,160)(480,160)(480,480)")) << line;
    // With a width of 3 the points from 10 to 30 give 10 - 3 = 7 and 30 + 3 + 1 = 34.
    EXPECT_TRUE(has(line, "clip=T(7,7,34,34)")) << line; // widened by the pen's width
    // The dash pattern arrives as two style entries; the solid pen above had none.
    EXPECT_TRUE(has(line, "brush=0x1F width=3 styles=2 mix=0x707")) << line;

    // A null pen lets LineTo succeed without a call to the driver.
    SelectObject(screen_, GetStockObject(NULL_PEN));
    ASSERT_TRUE(LineTo(screen_, 0, 0));
    EXPECT_TRUE(take_calls().empty());
    SelectObject(screen_, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
}

TEST_F(GwesGdi, PolygonsFillTheirInsideThenStrokeTheirOutline) {
    start(kOwnColours);
    POINT triangle[] = {{0, 0}, {10, 0}, {5, 8}};
    ASSERT_TRUE(Polygon(screen_, triangle, 3));
    Lines seen = take_calls();
    ASSERT_EQ(seen.size(), 2u);
    // The closed path covers 0 to 10 by 0 to 8 pixels, and its clip reaches one pixel further
    // because the edges are exclusive. The brush is the DC's default white, and options of 1 is
    // the default alternate fill.
    EXPECT_EQ(seen[0], "A DrvFillPath target=screen path=closed(0,0)(160,0)(80,128) fxbounds=(0,0,160,128) "
                       "clip=T(0,0,11,9) rects=(0,0,11,9) brush=0xFFFF mix=0xD0D options=1");
    // The outline widens the clip by the pen's width to (-1, -1, 12, 10). The screen cuts off the
    // negative part, so this clip is R where the fill's was T.
    EXPECT_EQ(seen[1], "A DrvStrokePath target=screen path=closed(0,0)(160,0)(80,128) fxbounds=(0,0,160,128) "
                       "clip=R(0,0,12,10) rects=(0,0,12,10) brush=0x0 width=1 styles=0 mix=0xD0D");
    // Winding fill; a hollow brush fills nothing.
    SetPolyFillMode(screen_, WINDING);
    ASSERT_TRUE(Polygon(screen_, triangle, 3));
    // The first of the two calls is the fill, the one that carries the fill mode.
    EXPECT_TRUE(has(take_calls().front(), "options=2"));
    SelectObject(screen_, GetStockObject(NULL_BRUSH));
    ASSERT_TRUE(Polygon(screen_, triangle, 3));
    seen = take_calls();
    // The hollow brush drops the fill alone; the outline is still stroked.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(has(seen[0], "DrvStrokePath"));
    // One point makes no polygon.
    EXPECT_FALSE(Polygon(screen_, triangle, 1));
}

// A rectangle is made of pattern blits, not of a path: first the inside, then the top, bottom,
// left and right edges.
TEST_F(GwesGdi, RectangleFillsItsInsideAndFourEdges) {
    start(kOwnColours);
    ASSERT_TRUE(Rectangle(screen_, 10, 10, 20, 16));
    Lines seen = take_calls();
    ASSERT_EQ(seen.size(), 5u);
    // The top and bottom edges run the full width from 10 to 20. The sides span 11 to 15 and leave
    // out the corners, so no pixel is painted twice, which would matter with an operation such as
    // XOR.
    const char* areas[] = {"trg=(11,11,19,15)", "trg=(10,10,20,11)", "trg=(10,15,20,16)", "trg=(10,11,11,15)",
                           "trg=(19,11,20,15)"};
    const char* brushes[] = {"brush=0xFFFF", "brush=0x0", "brush=0x0", "brush=0x0", "brush=0x0"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(has(seen[i], areas[i]) && has(seen[i], brushes[i])) << seen[i];
        EXPECT_TRUE(has(seen[i], "rop4=0xF0F0")) << seen[i];
    }
    // Without a pen the inside is one pixel smaller each way.
    SelectObject(screen_, GetStockObject(NULL_PEN));
    ASSERT_TRUE(Rectangle(screen_, 10, 10, 20, 16));
    // The right and bottom edges move in from 20 and 16 to 19 and 15, and the one call is the
    // fill.
    EXPECT_TRUE(has(only_call(), "trg=(10,10,19,15)"));
}

// The text is measured first, so the expected rectangles follow from the font's size and no
// metrics are fixed in the test.
TEST_F(GwesGdi, TextIsAGlyphMaskBlittedWithTheTextColour) {
    start(kOwnColours);
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32W(screen_, u"Hi", 2, &size));
    EXPECT_GT(size.cx, 0);
    EXPECT_GT(size.cy, 0);
    SetTextColor(screen_, RGB(255, 0, 0));
    SetBkMode(screen_, TRANSPARENT);
    ASSERT_TRUE(ExtTextOutW(screen_, 10, 10, 0, nullptr, u"Hi", 2, nullptr));
    // With a transparent background the whole string is a single blit, not one for each glyph.
    std::string line = only_call();
    // The mask spans the text and room for overhangs on both sides.
    LONG margin = size.cy / 2;
    // The width has the margin on both sides while the height is exactly the text's; the mask is a
    // 1-bit, top-down bitmap.
    std::string mask = std::to_string(size.cx + 2 * margin) + "x" + std::to_string(size.cy) + "@1td";
    EXPECT_TRUE(has(line, "source=null mask=" + mask + " ")) << line;
    std::string target = "(" + std::to_string(10 - margin) + ",10," + std::to_string(10 + size.cx + margin) +
                         "," + std::to_string(10 + size.cy) + ")";
    // The target starts a margin left of x 10, so the first glyph still falls on 10. In 0xAAF0 the
    // low byte paints the brush where the mask is 1 and the high byte keeps the screen where it is
    // 0.
    EXPECT_TRUE(has(line, "trg=" + target + " src=none maskpt=(0,0) brush=0xF800 rop4=0xAAF0")) << line;

    // Opaque: the cell's background first.
    SetBkMode(screen_, OPAQUE);
    SetBkColor(screen_, RGB(0, 0, 255));
    ASSERT_TRUE(ExtTextOutW(screen_, 10, 10, 0, nullptr, u"Hi", 2, nullptr));
    Lines seen = take_calls();
    ASSERT_EQ(seen.size(), 2u);
    // The background covers the measured cell without the margins that the mask has.
    std::string cell = "(10,10," + std::to_string(10 + size.cx) + "," + std::to_string(10 + size.cy) + ")";
    EXPECT_TRUE(has(seen[0], "mask=null") && has(seen[0], "trg=" + cell) &&
                has(seen[0], "brush=0x1F rop4=0xF0F0"))
        << seen[0];

    // Clipped to a rectangle: the clip says so.
    SetBkMode(screen_, TRANSPARENT);
    // Taller than the text, so that its left and right sides are what cuts.
    RECT box{12, 0, 14, 100};
    ASSERT_TRUE(ExtTextOutW(screen_, 10, 10, ETO_CLIPPED, &box, u"Hi", 2, nullptr));
    line = only_call();
    // The clip is the part shared by the box and the text: x from 12 to 14 out of the box, y from
    // the text's own top and height.
    EXPECT_TRUE(has(line, "clip=R(12,10,14," + std::to_string(10 + size.cy) + ")")) << line;
}

TEST_F(GwesGdi, TextMeasuresAddUpAndBoldIsWider) {
    start(kOwnColours);
    SIZE one, three, bold;
    ASSERT_TRUE(GetTextExtentPoint32W(screen_, u"W", 1, &one));
    ASSERT_TRUE(GetTextExtentPoint32W(screen_, u"WWW", 3, &three));
    // Widths add up without kerning or rounding, so code that places text may sum the characters.
    EXPECT_EQ(three.cx, 3 * one.cx);
    EXPECT_EQ(three.cy, one.cy);
    LOGFONTW heavy{};
    // A negative height asks for a character height and not for the height of the whole cell.
    heavy.lfHeight = -12;
    heavy.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&heavy);
    HGDIOBJ old = SelectObject(screen_, font);
    ASSERT_TRUE(GetTextExtentPoint32W(screen_, u"WWW", 3, &bold));
    EXPECT_GT(bold.cx, three.cx);
    // A larger font is taller.
    LOGFONTW large{};
    large.lfHeight = -24;
    HFONT big = CreateFontIndirectW(&large);
    SelectObject(screen_, big);
    SIZE tall;
    ASSERT_TRUE(GetTextExtentPoint32W(screen_, u"W", 1, &tall));
    // Compared with a wide margin, as the default font's exact height is not fixed here.
    EXPECT_GT(tall.cy, one.cy * 3 / 2);
    // Puts the first font back so that neither of the two created ones is selected when it is
    // deleted.
    SelectObject(screen_, old);
    DeleteObject(font);
    DeleteObject(big);
}

struct DrawTextCase {
    const char* name;
    UINT format;
    // Shows as "Ok" in each case once prefix marks are gone, since the test measures "Ok" to find
    // the expected size.
    const char16_t* text;
    // Where the text cell's left and top lie in the rectangle (0, 0, 100, 40), from the text's size.
    std::function<POINT(SIZE)> at;
};
void PrintTo(const DrawTextCase& c, std::ostream* os) {
    *os << c.name;
}

class GwesGdiDrawText : public GwesGdi, public testing::WithParamInterface<DrawTextCase> {};

// The glyph mask extends half the text's height to the left and right of the cell, as with
// ExtTextOut, so the expected target is the cell widened by that margin.
TEST_P(GwesGdiDrawText, PlacesTheLineInItsRectangle) {
    start(kOwnColours);
    SetBkMode(screen_, TRANSPARENT);
    const DrawTextCase& c = GetParam();
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32W(screen_, u"Ok", 2, &size));
    RECT box{0, 0, 100, 40};
    // A length of -1 means the text ends at its terminator.
    int height = DrawTextW(screen_, c.text, -1, &box, c.format);
    std::string line = only_call();
    POINT at = c.at(size);
    LONG margin = size.cy / 2;
    std::string target = "trg=(" + std::to_string(at.x - margin) + "," + std::to_string(at.y) + "," +
                         std::to_string(at.x + size.cx + margin) + "," + std::to_string(at.y + size.cy) + ")";
    EXPECT_TRUE(has(line, target)) << line << " wanted " << target;
    // The height returned counts from the top of the rectangle to the bottom of the text, so text
    // aligned to the bottom returns all 40.
    EXPECT_EQ(height, at.y + size.cy);
}

// Positions are computed from the measured size in the rectangle of 100 x 40. Centring uses
// integer division, so an odd remainder rounds the same way here as the driver's call must show.
// Without a vertical flag the line stays at the top.
INSTANTIATE_TEST_SUITE_P(
    Formats, GwesGdiDrawText,
    testing::Values(DrawTextCase{"Left", DT_LEFT | DT_SINGLELINE, u"Ok",
                                 [](SIZE) {
                                     return POINT{0, 0};
                                 }},
                    DrawTextCase{"Centre", DT_CENTER | DT_SINGLELINE, u"Ok",
                                 [](SIZE s) {
                                     return POINT{(100 - s.cx) / 2, 0};
                                 }},
                    DrawTextCase{"RightBottom", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, u"Ok",
                                 [](SIZE s) {
                                     return POINT{100 - s.cx, 40 - s.cy};
                                 }},
                    DrawTextCase{"VerticallyCentred", DT_VCENTER | DT_SINGLELINE, u"Ok",
                                 [](SIZE s) {
                                     return POINT{0, (40 - s.cy) / 2};
                                 }},
                    // "&&" is one ampersand: measured as "Ok" would not be, so the prefix is gone.
                    DrawTextCase{"PrefixMarksAreNotDrawn", DT_LEFT | DT_SINGLELINE, u"&Ok",
                                 [](SIZE) {
                                     return POINT{0, 0};
                                 }}),
    [](const testing::TestParamInfo<DrawTextCase>& info) { return std::string(info.param.name); });

TEST_F(GwesGdi, DrawTextCalculatesWithoutDrawingAndBreaksAtNewLines) {
    start(kOwnColours);
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32W(screen_, u"Longer", 6, &size));
    // Far too small on purpose: the calculation has to grow it to fit.
    RECT box{5, 5, 6, 6};
    EXPECT_EQ(DrawTextW(screen_, u"a\nLonger", -1, &box, DT_CALCRECT), 2 * size.cy);
    // The left and top stay at 5. The right edge follows the longer line, "Longer", and the bottom
    // edge the two lines.
    EXPECT_EQ(box.right, 5 + size.cx);
    EXPECT_EQ(box.bottom, 5 + 2 * size.cy);
    EXPECT_TRUE(take_calls().empty());
    SetBkMode(screen_, TRANSPARENT);
    RECT page{0, 0, 200, 200};
    EXPECT_EQ(DrawTextW(screen_, u"a\nLonger", -1, &page, DT_LEFT), 2 * size.cy);
    // One blit for each line, as the background is transparent.
    EXPECT_EQ(take_calls().size(), 2u);
}

TEST_F(GwesGdi, GradientsGoToTheDriverWhenItHasThem) {
    start(kOwnColours);
    // Vertex channels have 16 bits, so 0xFF00 is full red. The two vertices are opposite corners
    // of the area (0, 0, 4, 2).
    TRIVERTEX v[] = {{0, 0, 0, 0, 0, 0}, {4, 2, 0xFF00, 0, 0, 0}};
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(screen_, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    // The vertex colours are described to the driver as 32-bit fields to be translated to the
    // screen's 5-6-5. The area lies wholly on the screen, so the clip is T.
    EXPECT_EQ(only_call(), "A DrvGradientFill target=screen clip=T(0,0,4,2) rects=(0,0,4,2) xlate=fields22 "
                           "src=(0xFF0000,0xFF00,0xFF) dst=(0xF800,0x7E0,0x1F) vertices=2 first=0x0 rects=1 "
                           "bounds=(0,0,4,2) mode=0");
    // Index 2 lies past the two vertices, so the call must be refused.
    GRADIENT_RECT bad{0, 2};
    EXPECT_FALSE(GradientFill(screen_, v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
    EXPECT_FALSE(GradientFill(screen_, v, 2, &r, 1, 2)); // triangles are not drawn
}

// Without the driver's gradients, or when it declines one: stripes of solid colour.
struct GradientCase {
    const char* name;
    std::string config;
    ULONG mode;
    // Target rectangles of the four stripes, in the order they are drawn.
    const char* stripes[4];
};
void PrintTo(const GradientCase& c, std::ostream* os) {
    *os << c.name;
}

class GwesGdiGradient : public GwesGdi, public testing::WithParamInterface<GradientCase> {};

TEST_P(GwesGdiGradient, FallsBackToStripes) {
    // The configuration decides whether the entry is missing or present but declining.
    start(GetParam().config);
    // Black to red over 4 pixels: red 0, 0x3F, 0x7F, 0xBF, i.e. 565 red 0, 7, 15, 23.
    TRIVERTEX v[] = {{0, 0, 0, 0, 0, 0}, {4, 4, 0xFF00, 0, 0, 0}};
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(screen_, v, 2, &r, 1, GetParam().mode));
    Lines seen;
    for (const std::string& line : take_calls())
        if (has(line, "DrvAnyBlt")) seen.push_back(line);
    ASSERT_EQ(seen.size(), 4u);
    // The 5-bit red moves up 11 bits: 7 gives 0x3800, 15 gives 0x7800 and 23 gives 0xB800. The
    // trailing space keeps "0x0" from matching a longer number.
    const char* brushes[] = {"brush=0x0 ", "brush=0x3800 ", "brush=0x7800 ", "brush=0xB800 "};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(has(seen[i], GetParam().stripes[i]) && has(seen[i], brushes[i])) << seen[i];
}

// The horizontal gradient is cut into columns and the vertical one into rows, one pixel each, so
// both directions and both reasons for the fallback are covered.
INSTANTIATE_TEST_SUITE_P(
    Cases, GwesGdiGradient,
    testing::Values(GradientCase{"WithoutTheEntry",
                                 fake_config("DrvRealizeColor,DrvGradientFill"),
                                 GRADIENT_FILL_RECT_H,
                                 {"trg=(0,0,1,4)", "trg=(1,0,2,4)", "trg=(2,0,3,4)", "trg=(3,0,4,4)"}},
                    GradientCase{"DeclinedByTheDriver",
                                 fake_config("DrvRealizeColor", "\"Fail\"=\"GradientFill\"\n"),
                                 GRADIENT_FILL_RECT_V,
                                 {"trg=(0,0,4,1)", "trg=(0,1,4,2)", "trg=(0,2,4,3)", "trg=(0,3,4,4)"}}),
    [](const testing::TestParamInfo<GradientCase>& info) { return std::string(info.param.name); });

TEST_F(GwesGdi, AlphaBlendUsesTheDriverOrCopiesWhatIsOpaque) {
    start(fake_config("DrvRealizeColor"));
    HDC memory = dib_dc(4, 4, 32);
    forget_calls();
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    ASSERT_TRUE(AlphaBlend(screen_, 1, 1, 4, 4, memory, 0, 0, 4, 4, half));
    std::string line = only_call();
    EXPECT_TRUE(has(line, "DrvAlphaBlend target=screen source=4x4@32bu clip=T(1,1,5,5)")) << line;
    // The constant alpha of 128 reaches the driver as given, with both rectangles at their full
    // size.
    EXPECT_TRUE(has(line, "trg=(1,1,5,5) src=(0,0,4,4) alpha=128")) << line;
    DeleteDC(memory);
}

// With a constant alpha of 255 and no per-pixel alpha the result equals a copy, so a plain blit
// can stand in. At 128 the screen would have to be mixed in, which no such blit does, so GWES
// refuses and the driver sees nothing.
TEST_F(GwesGdi, AlphaBlendWithoutTheDriversEntry) {
    start(fake_config("DrvRealizeColor,DrvAlphaBlend"));
    HDC memory = dib_dc(4, 4, 32);
    forget_calls();
    BLENDFUNCTION opaque{AC_SRC_OVER, 0, 255, 0}, half{AC_SRC_OVER, 0, 128, 0};
    ASSERT_TRUE(AlphaBlend(screen_, 1, 1, 4, 4, memory, 0, 0, 4, 4, opaque));
    EXPECT_TRUE(has(only_call(), "DrvAnyBlt target=screen source=4x4@32bu"));
    SetLastError(0);
    EXPECT_FALSE(AlphaBlend(screen_, 1, 1, 4, 4, memory, 0, 0, 4, 4, half));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    EXPECT_TRUE(take_calls().empty());
    DeleteDC(memory);
}

TEST_F(GwesGdi, ExtEscapeHandsTheDriversAnswerBackUnchanged) {
    start();
    DWORD query = 0x321000, answer = 0;
    // The fake returns three times the code plus the input size, here 28, and fills the output
    // with a fixed pattern. Either would differ if GWES changed the arguments or the answer.
    EXPECT_EQ(ExtEscape(screen_, 8, 4, reinterpret_cast<LPCSTR>(&query), 4, reinterpret_cast<LPSTR>(&answer)),
              8 * 3 + 4);
    EXPECT_EQ(answer, 0xA5A5A5A5u);
    EXPECT_EQ(only_call(), "A DrvEscape pdev=self surface=screen code=8 in=4:0x321000 out=4");
    // From a memory DC the escape still goes to the screen.
    HDC memory = CreateCompatibleDC(screen_);
    // No input adds nothing, so the result is just three times the code.
    EXPECT_EQ(ExtEscape(memory, 6302, 0, nullptr, 0, nullptr), 6302 * 3);
    EXPECT_TRUE(has(only_call(), "surface=screen code=6302"));
    DeleteDC(memory);
}

// ExtEscape returns 0 for a driver without the entry, so the error code is what tells the reason.
TEST_F(GwesGdi, ExtEscapeWithoutDrvEscapeIsUnsupported) {
    start(fake_config("DrvEscape"));
    SetLastError(0);
    EXPECT_EQ(ExtEscape(screen_, 8, 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
}

TEST_F(GwesGdi, EngineCallbacksAnswerDriversThatUseThemDirectly) {
    start();
    // Each bit is one check the fake driver makes of the engine (see its probe).
    EXPECT_EQ(ExtEscape(screen_, 0x7000, 0, nullptr, 0, nullptr), 0x1FF);
}

TEST_F(GwesGdi, DeviceCapsComeFromTheDriversCapabilities) {
    start();
    struct Cap {
        int index;
        int value;
    };
    // The values are those the fake reports from EnablePDEV. NUMCOLORS is -1 because all 32 bits
    // are set above 8 bits a pixel, and RASTERCAPS is 1 because a 16-bit mode does not add
    // RC_PALETTE.
    const Cap caps[] = {{HORZRES, 240},   {VERTRES, 320},   {BITSPIXEL, 16}, {PLANES, 1},     {NUMCOLORS, -1},
                        {LOGPIXELSX, 96}, {LOGPIXELSY, 96}, {RASTERCAPS, 1}, {TECHNOLOGY, 1}, {HORZSIZE, 50}};
    for (const Cap& cap : caps)
        EXPECT_EQ(GetDeviceCaps(screen_, cap.index), cap.value) << cap.index;
    // A memory DC reports its bitmap's size and depth.
    HDC memory = dib_dc(7, 3, 24);
    EXPECT_EQ(GetDeviceCaps(memory, HORZRES), 7);
    EXPECT_EQ(GetDeviceCaps(memory, VERTRES), 3);
    EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), 24);
    DeleteDC(memory);
}

TEST_F(GwesGdi, AnIndexedScreenGetsItsPaletteAndIndexedColours) {
    // Boots directly and reads the log before emptying it, because the palette is set while the
    // display comes up.
    ASSERT_TRUE(boot(fake_registry(fake_config("DrvRealizeColor", "\"Bpp\"=dword:8\n")))) << error_;
    // The fake's palette: entry i is RGB(i, 255 - i, i / 2).
    Lines palette = calls_of("A DrvSetPalette");
    ASSERT_EQ(palette.size(), 1u);
    // Entry 0 is RGB(0, 255, 0) or 0xFF00, and entry 1 is RGB(1, 254, 0) or 0xFE01. All 256 are
    // announced; "got" is 2 because the fake fetches two.
    EXPECT_EQ(palette[0], "A DrvSetPalette start=0 count=256 got=2 first=0xFF00,0xFE01");
    screen_ = GetDC(nullptr);
    forget_calls();
    // Exactly entry 2 of that palette: 255 - 2 = 253 and 2 / 2 = 1. The brush is therefore the
    // index 2 and not a colour.
    HBRUSH brush = CreateSolidBrush(RGB(2, 253, 1));
    RECT area{0, 0, 1, 1};
    FillRect(screen_, &area, brush);
    EXPECT_TRUE(has(only_call(), "brush=0x2 ")); // the nearest entry
    DeleteObject(brush);
}

TEST_F(GwesGdi, PixelsAreSetThroughAFillAndReadThroughACopy) {
    start(kOwnColours);
    // The colour that the screen can show.
    EXPECT_EQ(SetPixel(screen_, 3, 4, RGB(255, 0, 0)), RGB(255, 0, 0));
    EXPECT_TRUE(has(only_call(), "trg=(3,4,4,5) src=none maskpt=none brush=0xF800 rop4=0xF0F0"));
    // Each channel is too small for a step of 5-6-5, so the colour the screen can show is black,
    // and that is what is returned.
    EXPECT_EQ(SetPixel(screen_, 3, 4, RGB(1, 2, 3)), RGB(0, 0, 0));
    forget_calls();
    // Beyond the right edge at 240 there is no pixel to set.
    EXPECT_EQ(SetPixel(screen_, 500, 4, RGB(1, 2, 3)), CLR_INVALID);
    // The fake draws nothing, so the copy reads black; what matters is how it asked.
    EXPECT_EQ(GetPixel(screen_, 7, 8), RGB(0, 0, 0));
    std::string line = only_call();
    // GetPixel copies the pixel into a 1 x 1 bitmap of 32 bits and reads it there, so the screen
    // is the source and the translation runs from 5-6-5 to 8 bits a channel.
    EXPECT_TRUE(has(line, "target=1x1@32td source=screen mask=null clip=T(0,0,1,1)")) << line;
    EXPECT_TRUE(has(line, "xlate=fields22 src=(0xF800,0x7E0,0x1F) dst=(0xFF0000,0xFF00,0xFF)")) << line;
    EXPECT_TRUE(has(line, "trg=(0,0,1,1) src=(7,8,8,9)")) << line;
    EXPECT_EQ(GetPixel(screen_, -1, 8), CLR_INVALID);
}

TEST_F(GwesGdi, MemoryDcsStartWithAOnePixelMonochromeBitmap) {
    start(kOwnColours);
    HDC memory = CreateCompatibleDC(screen_);
    HBITMAP compatible = CreateCompatibleBitmap(memory, 5, 5);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(compatible, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmBitsPixel, 1); // compatible with the DC's 1-bit bitmap, not the screen
    // Five pixels of 1 bit fit in one byte, but the rows of a bitmap are padded to 16 bits.
    EXPECT_EQ(info.bmWidthBytes, 2);
    ASSERT_TRUE(PatBlt(memory, 0, 0, 1, 1, BLACKNESS));
    // The bitmap just created was never selected, so the blit goes to the one pixel the DC began
    // with.
    EXPECT_TRUE(has(only_call(), "target=1x1@1td "));
    DeleteObject(compatible);
    DeleteDC(memory);
}

} // namespace
} // namespace gwestest
