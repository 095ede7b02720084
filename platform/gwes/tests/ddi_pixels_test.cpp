// GDI drawing with the panel's own driver, DDI.DLL, checked pixel by pixel on small bitmaps and
// on the glass.
#include "gwes_device.h"

#include <cehost/gwes.h>
#include <cehost/panel.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace gwestest {
namespace {

const std::string kDdiRegistry =
    "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"DDI.DLL\"\n\n"
    "[HKEY_LOCAL_MACHINE\\System\\GDI\\Rotation]\n\"Angle\"=dword:00000000\n";

// Boots a device with the display driver for each test. DCs and bitmaps made through dib() are
// freed in TearDown; a test that makes its own objects deletes them itself.
class GwesDdiPixels : public GwesDevice {
  protected:
    void SetUp() override {
        ASSERT_TRUE(boot(kDdiRegistry)) << error_;
        ASSERT_TRUE(cehost::display_info().up) << testing::PrintToString(gwes_log());
        screen_ = GetDC(nullptr);
        ASSERT_NE(screen_, nullptr);
    }
    void TearDown() override {
        // DCs go first, because a bitmap still selected into a DC cannot be deleted. Both go
        // before the base class shuts the device down.
        for (HDC dc : dcs_)
            DeleteDC(dc);
        for (HBITMAP b : bitmaps_)
            DeleteObject(b);
        ReleaseDC(nullptr, screen_);
        GwesDevice::TearDown();
    }

    // A memory DC on a top-down DIB; with MASKS, bit fields.
    HDC dib(LONG width, LONG height, WORD bpp, void** bits, const DWORD* masks = nullptr) {
        // The masks must follow the header directly, since that is where BI_BITFIELDS looks for
        // them.
        struct {
            BITMAPINFOHEADER header;
            DWORD masks[3];
        } info{};
        // The negative height makes the rows run from top to bottom in memory, so the expected
        // arrays read like the picture.
        info.header = BITMAPINFOHEADER{
            sizeof(BITMAPINFOHEADER), width, -height, 1, bpp, masks ? BI_BITFIELDS : BI_RGB, 0, 0, 0, 0, 0};
        if (masks) std::memcpy(info.masks, masks, sizeof info.masks);
        HBITMAP bitmap =
            CreateDIBSection(screen_, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, nullptr, 0);
        // An EXPECT and not an ASSERT, because ASSERT can only be used in a function that returns
        // void.
        EXPECT_NE(bitmap, nullptr);
        HDC dc = CreateCompatibleDC(screen_);
        SelectObject(dc, bitmap);
        dcs_.push_back(dc);
        bitmaps_.push_back(bitmap);
        return dc;
    }

    HDC screen_ = nullptr;
    std::vector<HDC> dcs_;
    std::vector<HBITMAP> bitmaps_;
};

// Red, green and blue masks of 5, 6 and 5 bits: full red is 0xF800 and full blue 0x001F.
constexpr DWORD kRgb565[3] = {0xF800, 0x07E0, 0x001F};
// New DCs fill with the white stock brush: PATCOPY paints a background of 0xFFFFFF.

std::vector<uint32_t> pixels32(const void* bits, size_t count) {
    // Rows of 32-bit pixels need no padding, so COUNT is simply width times height.
    std::vector<uint32_t> out(count);
    std::memcpy(out.data(), bits, count * 4);
    return out;
}

TEST_F(GwesDdiPixels, AFourPixelFill) {
    void* bits;
    HDC dc = dib(3, 2, 16, &bits, kRgb565); // rows of 6 bytes padded to 8
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Right and bottom are exclusive, so this covers x 0 to 1 and y 0 to 1: four pixels.
    RECT area{0, 0, 2, 2};
    ASSERT_NE(FillRect(dc, &area, red), 0);
    // Two rows of four values each: three pixels and one of padding, which has to stay 0.
    std::vector<uint16_t> got(8);
    std::memcpy(got.data(), bits, 16);
    EXPECT_EQ(got, (std::vector<uint16_t>{0xF800, 0xF800, 0, 0, 0xF800, 0xF800, 0, 0}));
    DeleteObject(red);
}

TEST_F(GwesDdiPixels, AOnePixelLineLeavesOutItsLastPixel) {
    void* bits;
    HDC dc = dib(5, 3, 32, &bits);
    // A new DIB is all zeros, which is black, so the black line would not show without this white
    // fill.
    ASSERT_TRUE(PatBlt(dc, 0, 0, 5, 3, PATCOPY));
    MoveToEx(dc, 0, 1, nullptr);
    // From (0,1) to (4,1) the line inks x 0 to 3. Those are entries 5 to 8 of the result; entry 9,
    // the end point, stays white.
    ASSERT_TRUE(LineTo(dc, 4, 1));
    const uint32_t W = 0xFFFFFF, K = 0;
    EXPECT_EQ(pixels32(bits, 15), (std::vector<uint32_t>{W, W, W, W, W, K, K, K, K, W, W, W, W, W, W}));
}

TEST_F(GwesDdiPixels, ABlitFromSixteenToTwentyFourBits) {
    void *from_bits, *to_bits;
    HDC from = dib(2, 1, 16, &from_bits, kRgb565);
    HDC to = dib(2, 1, 24, &to_bits);
    const uint16_t source[2] = {0xF800, 0x001F}; // red, blue
    std::memcpy(from_bits, source, sizeof source);
    ASSERT_TRUE(BitBlt(to, 0, 0, 2, 1, from, 0, 0, SRCCOPY));
    // The row is padded to 8 bytes, but only the 6 bytes of its two pixels are compared.
    std::vector<BYTE> got(static_cast<BYTE*>(to_bits), static_cast<BYTE*>(to_bits) + 6);
    // The 5-bit maximum must widen to the full 0xFF: red 0xF800 becomes the bytes 00 00 FF.
    EXPECT_EQ(got, (std::vector<BYTE>{0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00})); // blue, green, red bytes
}

TEST_F(GwesDdiPixels, AMonochromeSourceTakesTheTargetsTextAndBackgroundColours) {
    void* bits;
    HDC to = dib(4, 1, 32, &bits);
    // The highest bit is the leftmost pixel, so 0xA0 starts 1, 0, 1, 0. CreateBitmap takes rows
    // padded to 16 bits, hence the second byte.
    const BYTE row[2] = {0xA0, 0}; // 1, 0, 1, 0
    HBITMAP mono = CreateBitmap(4, 1, 1, 1, row);
    HDC from = CreateCompatibleDC(screen_);
    SelectObject(from, mono);
    SetTextColor(to, RGB(255, 0, 0));
    SetBkColor(to, RGB(0, 0, 255));
    ASSERT_TRUE(BitBlt(to, 0, 0, 4, 1, from, 0, 0, SRCCOPY));
    // A 1 bit takes the target's background colour, blue, and a 0 bit its text colour, red.
    EXPECT_EQ(pixels32(bits, 4), (std::vector<uint32_t>{0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000}));
    DeleteDC(from);
    DeleteObject(mono);
}

TEST_F(GwesDdiPixels, AComplexClipLeavesItsHoleAlone) {
    void* bits;
    HDC dc = dib(4, 4, 32, &bits);
    // Takes x and y 1 to 2 out of the clip region. What remains is a ring, and entries 5, 6, 9 and
    // 10 must keep their initial 0.
    ExcludeClipRect(dc, 1, 1, 3, 3);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    SelectObject(dc, green);
    ASSERT_TRUE(PatBlt(dc, 0, 0, 4, 4, PATCOPY));
    const uint32_t G = 0x00FF00, o = 0;
    EXPECT_EQ(pixels32(bits, 16), (std::vector<uint32_t>{G, G, G, G, G, o, o, G, G, o, o, G, G, G, G, G}));
    // The brush has to leave the DC before it can be deleted.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(green);
}

TEST_F(GwesDdiPixels, APolygonIsFilledAndOutlined) {
    void* bits;
    HDC dc = dib(6, 6, 32, &bits);
    ASSERT_TRUE(PatBlt(dc, 0, 0, 6, 6, PATCOPY));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, red);
    // The outline runs through the corner points themselves, so x and y 4 are inked, and only the
    // four pixels with x and y 2 to 3 are left for the red fill.
    POINT square[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
    ASSERT_TRUE(Polygon(dc, square, 4));
    std::vector<uint32_t> got = pixels32(bits, 36);
    // The outline is black on every edge pixel; the inside red; outside white.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            bool edge = (x >= 1 && x <= 4 && (y == 1 || y == 4)) || (y >= 1 && y <= 4 && (x == 1 || x == 4));
            bool inside = x > 1 && x < 4 && y > 1 && y < 4;
            uint32_t want = edge ? 0 : inside ? 0xFF0000 : 0xFFFFFF;
            EXPECT_EQ(got[size_t(y * 6 + x)], want) << x << "," << y;
        }
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST_F(GwesDdiPixels, TextInksOnlyItsCell) {
    void* bits;
    HDC dc = dib(40, 20, 32, &bits);
    ASSERT_TRUE(PatBlt(dc, 0, 0, 40, 20, PATCOPY));
    SetBkMode(dc, TRANSPARENT);
    SIZE size;
    // Measured with the font that draws the text, so the cell checked below is x from 2 to 2 + cx
    // and y from 1 to 1 + cy, ends excluded.
    ASSERT_TRUE(GetTextExtentPoint32W(dc, u"Hx", 2, &size));
    ASSERT_TRUE(ExtTextOutW(dc, 2, 1, 0, nullptr, u"Hx", 2, nullptr));
    std::vector<uint32_t> got = pixels32(bits, 800);
    int ink = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            uint32_t p = got[size_t(y * 40 + x)];
            EXPECT_TRUE(p == 0 || p == 0xFFFFFF) << x << "," << y; // 1-bit glyphs: no grey
            if (p != 0) continue;
            ++ink;
            EXPECT_TRUE(x >= 2 && x < 2 + size.cx && y >= 1 && y < 1 + size.cy) << x << "," << y;
        }
    EXPECT_GT(ink, 20);
    // The "H" has two full-height stems: some column of its left half is inked over 8 rows.
    int longest = 0;
    for (int x = 2; x < 2 + size.cx / 2; ++x) {
        int run = 0;
        for (int y = 0; y < 20; ++y) {
            // Counts black pixels down the column and starts again at each white one, so only an
            // unbroken stem can reach 8.
            run = got[size_t(y * 40 + x)] == 0 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    EXPECT_GE(longest, 8);
}

// The pixels of "Hag" in FACE at WEIGHT, upright or slanted, on a 48 x 20 white bitmap.
struct FaceCase {
    const char16_t* face;
    LONG weight;
    BYTE italic;
};

// Each call paints the bitmap white before it draws, so the result depends on the font alone and
// two results can be compared directly.
std::vector<uint32_t> drawn_in(HDC dc, void* bits, const FaceCase& c) {
    LOGFONTW f{};
    f.lfHeight = -12;
    f.lfWeight = c.weight;
    f.lfItalic = c.italic;
    // Stops one short of the array's end; the zeroed LOGFONTW then supplies the terminator.
    for (size_t i = 0; c.face[i] && i + 1 < LF_FACESIZE; ++i)
        f.lfFaceName[i] = c.face[i];
    HFONT font = CreateFontIndirectW(&f);
    HGDIOBJ old = SelectObject(dc, font);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    PatBlt(dc, 0, 0, 48, 20, PATCOPY);
    SetBkMode(dc, TRANSPARENT);
    ExtTextOutW(dc, 2, 1, 0, nullptr, u"Hag", 3, nullptr);
    // The old font goes back in first, since a font still selected into the DC should not be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    return pixels32(bits, 48 * 20);
}

TEST_F(GwesDdiPixels, TheFaceNamesTheFamilyAndWeightAndItalicPickItsFile) {
    void* bits;
    HDC dc = dib(48, 20, 32, &bits);
    const FaceCase sans{u"DejaVu Sans", FW_NORMAL, 0};
    const std::vector<uint32_t> plain = drawn_in(dc, bits, sans);
    // If nothing were drawn, every face would give the same white bitmap and the cases that expect
    // equality would pass without proving anything.
    ASSERT_NE(std::count(plain.begin(), plain.end(), 0u), 0) << "no ink at all";
    struct {
        FaceCase font;
        bool same_as_sans;
    } const cases[] = {
        {{u"DejaVu Serif", FW_NORMAL, 1}, false},
        {{u"DejaVu Serif", FW_NORMAL, 0}, false},
        {{u"dejavu sans mono", FW_NORMAL, 0}, false},
        {{u"DejaVu Sans", FW_NORMAL, 1}, false},
        {{u"DejaVu Sans", FW_SEMIBOLD, 0}, false},
        {{u"Tahoma", FW_NORMAL, 0}, true}, // an unknown face is Sans
        {{u"", FW_NORMAL, 0}, true},
        {{u"DejaVu Sans", FW_SEMIBOLD - 1, 0}, true}, // below 600 is the regular file
    };
    // Each case is compared with the plain Sans pixels: equal means that the same glyphs were
    // picked, so a weight of 599 must match and 600 must not.
    for (const auto& c : cases)
        EXPECT_EQ(drawn_in(dc, bits, c.font) == plain, c.same_as_sans)
            << testing::PrintToString(std::u16string(c.font.face)) << " " << c.font.weight << " "
            << int(c.font.italic);
    // From 600 on, the one bold file: 600 and 700 draw alike.
    EXPECT_EQ(drawn_in(dc, bits, {u"DejaVu Serif", FW_SEMIBOLD, 1}),
              drawn_in(dc, bits, {u"DejaVu Serif", FW_BOLD, 1}));
}

// A 16-bit picture with magenta as its colour key, laid over white: the key pixels keep the white.
TEST_F(GwesDdiPixels, TransparentBlitsKeepTheTargetWhereTheSourceHasTheKey) {
    void *from_bits, *to_bits;
    HDC from = dib(3, 2, 16, &from_bits, kRgb565); // rows of 6 bytes padded to 8
    // Taken right after dib(), while the newest entry is still this bitmap; the next dib() call
    // adds another behind it.
    HBITMAP picture = bitmaps_.back();
    // Each row is three pixels and one of padding: red, key, blue, then green, red, key. 0xF81F
    // has all red and blue bits set, which is magenta.
    const uint16_t source[8] = {0xF800, 0xF81F, 0x001F, 0, 0x07E0, 0xF800, 0xF81F, 0};
    std::memcpy(from_bits, source, sizeof source);
    const uint32_t W = 0xFFFFFF, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;

    HDC to = dib(3, 2, 32, &to_bits);
    ASSERT_TRUE(PatBlt(to, 0, 0, 3, 2, PATCOPY));
    ASSERT_TRUE(TransparentBlt(to, 0, 0, 3, 2, from, 0, 0, 3, 2, RGB(255, 0, 255)));
    // Entries 1 and 5, where the source has the key, still show the white from the fill.
    EXPECT_EQ(pixels32(to_bits, 6), (std::vector<uint32_t>{R, W, B, G, R, W}));

    // From the bitmap itself, its left two columns stretched to twice their size.
    HDC wide = dib(4, 4, 32, &to_bits);
    // The dib() call above has pointed to_bits at the new bitmap, so the pixels read below are
    // those of the stretched picture.
    ASSERT_TRUE(PatBlt(wide, 0, 0, 4, 4, PATCOPY));
    ASSERT_TRUE(TransparentImage(wide, 0, 0, 4, 4, picture, 0, 0, 2, 2, RGB(255, 0, 255)));
    // Each of the 2 by 2 source pixels becomes a block of four: red and the key above, green and
    // red below. The key's block stays white.
    EXPECT_EQ(pixels32(to_bits, 16), (std::vector<uint32_t>{R, R, W, W, R, R, W, W, G, G, R, R, G, G, R, R}));
}

TEST_F(GwesDdiPixels, ABottomUpDibKeepsItsTopRowLastInMemory) {
    // The positive height of 3 makes this DIB bottom-up, which dib() never does.
    BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), 2, 3, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap =
        CreateDIBSection(screen_, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(screen_);
    SelectObject(dc, bitmap);
    EXPECT_EQ(SetPixel(dc, 1, 0, RGB(255, 0, 0)), RGB(255, 0, 0));
    // The top row of three is the last in memory, so (1,0) lands at 2 * 2 + 1 = entry 5.
    EXPECT_EQ(pixels32(bits, 6), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0xFF0000}));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
    // Row 2 is the first in memory; reading it as black shows that GetPixel flips the rows just as
    // SetPixel does.
    EXPECT_EQ(GetPixel(dc, 1, 2), RGB(0, 0, 0));
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST_F(GwesDdiPixels, TheScreenShowsWhatGdiDrawsOnIt) {
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // Two pixels, x 10 and 11 on row 20. The exclusive right edge leaves x 12 black.
    RECT area{10, 20, 12, 21};
    ASSERT_NE(FillRect(screen_, &area, blue), 0);
    EXPECT_EQ(GetPixel(screen_, 10, 20), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(screen_, 11, 20), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(screen_, 12, 20), RGB(0, 0, 0));
    // The panel value has blue in its low byte, while a COLORREF has it in the third: the same
    // blue is 0x0000FF here and 0xFF0000 as RGB(0, 0, 255).
    EXPECT_EQ(cehost::panel_pixel(10, 20), 0x0000FFu);
    EXPECT_EQ(cehost::panel_pixel(12, 20), 0u);
    DeleteObject(blue);
}

} // namespace
} // namespace gwestest
