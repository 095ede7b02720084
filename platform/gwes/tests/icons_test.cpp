// Icons, cursors and bitmaps from a module's resources (GwesResources.dll, made from the pixel art in
// resource_module/art), and DrawIconEx: the two blits the driver sees, and the pixels DDI.DLL draws.
#include "gwes_device.h"

#include <ce/errors.h>
#include <ce/icons.h>
#include <ce/modules.h>
#include <ce/sync.h>

#include <cstring>
#include <string>
#include <vector>

namespace gwestest {
namespace {

const LPCWSTR kTwo = MAKEINTRESOURCEW(7);     // a 2-by-2 and a 4-by-4 drawing
const LPCWSTR kCorner = MAKEINTRESOURCEW(8);  // a 4-by-4 cursor, hot spot (3, 3)
const LPCWSTR kStripes = MAKEINTRESOURCEW(9); // a 3-by-2 bitmap

bool has(const std::string& line, const std::string& part) {
    return line.find(part) != std::string::npos;
}

// What a bitmap's GetObject says: width, height, depth.
struct Shape {
    LONG width, height;
    WORD bpp;
    bool operator==(const Shape&) const = default;
};
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.width << "x" << s.height << "@" << s.bpp;
}
Shape shape_of(HBITMAP bitmap) {
    BITMAP b{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof b, &b), int(sizeof b));
    return Shape{b.bmWidth, b.bmHeight, b.bmBitsPixel};
}

// The fake driver's view: which blits DrawIconEx makes.
class IconBlits : public FakeScreen {
  protected:
    void SetUp() override {
        start();
        module_ = LoadLibraryW(u"GwesResources.dll");
        ASSERT_NE(module_, nullptr) << GetLastError();
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
        FakeScreen::TearDown();
    }
    HMODULE module_ = nullptr;
};

// One way to draw the 2-by-2 icon. Each inner list of lines stands for one DrvAnyBlt call, and its
// strings need only occur somewhere in that call's log line.
struct BlitCase {
    const char* name;
    UINT flags;
    int cx, cy;
    std::vector<std::vector<std::string>> lines; // the parts each driver call shows, in order
};
void PrintTo(const BlitCase& c, std::ostream* os) {
    *os << c.name;
}

class IconBlitCases : public IconBlits, public testing::WithParamInterface<BlitCase> {};

// The mask is ANDed first and the colour image XORed after it. Where the mask is 0 the AND clears
// the screen to black and the XOR then puts the colour there; where it is 1 the screen is kept,
// and a black colour pixel leaves it so. In the other order the AND would wipe out part of the
// picture's effect.
TEST_P(IconBlitCases, AreTheMaskThenTheColourImage) {
    HICON icon = static_cast<HICON>(LoadImageW(module_, kTwo, IMAGE_ICON, 2, 2, 0));
    ASSERT_NE(icon, nullptr) << GetLastError();
    // Drops what loading the icon may have logged, so the counts below are those of DrawIconEx
    // alone.
    forget_calls();
    ASSERT_TRUE(DrawIconEx(screen_, 10, 20, icon, GetParam().cx, GetParam().cy, 0, nullptr, GetParam().flags))
        << GetLastError();
    // Besides the blits the driver is only asked to realise the mask's two colours.
    Lines seen = calls_of("A DrvAnyBlt");
    // Whatever is not a blit must be a DrvRealizeColor; a call of another kind makes the left side
    // larger and fails here.
    EXPECT_EQ(calls().size() - seen.size(), calls_of("A DrvRealizeColor").size());
    // Must stop on a mismatch, because the loop uses i to index the expected lines as well.
    ASSERT_EQ(seen.size(), GetParam().lines.size()) << testing::PrintToString(calls());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_TRUE(has(seen[i], "A DrvAnyBlt target=screen ")) << seen[i];
        for (const std::string& part : GetParam().lines[i])
            EXPECT_TRUE(has(seen[i], part)) << "call " << i << " lacks " << part << ": " << seen[i];
    }
    EXPECT_TRUE(DestroyIcon(icon));
}

// Drawn at (10, 20) with cx and cy 0, the icon keeps its own size of 2 by 2, so the target ends at
// 10 + 2 = 12 and 20 + 2 = 22.
const std::vector<std::string> kMask = {"source=2x2@1td",    "mask=null",     "rop4=0x8888",
                                        "trg=(10,20,12,22)", "src=(0,0,2,2)", "mode=0"};
// The same rectangles as the mask, from the 32-bit image; 0x6666 is the XOR and 0x8888 above the
// AND.
const std::vector<std::string> kColour = {"source=2x2@32td",   "mask=null",     "rop4=0x6666",
                                          "trg=(10,20,12,22)", "src=(0,0,2,2)", "mode=0"};

// The stretched case asks for 4 by 3, so its target ends at 10 + 4 = 14 and 20 + 3 = 23 while the
// source stays the whole 2 by 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, IconBlitCases,
    testing::Values(
        BlitCase{"Normal", DI_NORMAL, 0, 0, {kMask, kColour}}, BlitCase{"MaskOnly", DI_MASK, 0, 0, {kMask}},
        BlitCase{"ImageOnly", DI_IMAGE, 0, 0, {kColour}},
        BlitCase{"Stretched",
                 DI_NORMAL,
                 4,
                 3,
                 {{"source=2x2@1td", "rop4=0x8888", "trg=(10,20,14,23)", "src=(0,0,2,2)", "mode=3"},
                  {"source=2x2@32td", "rop4=0x6666", "trg=(10,20,14,23)", "src=(0,0,2,2)", "mode=3"}}}),
    [](const testing::TestParamInfo<BlitCase>& info) { return std::string(info.param.name); });

TEST_F(IconBlits, FailuresDrawNothing) {
    HICON icon = static_cast<HICON>(LoadImageW(module_, kTwo, IMAGE_ICON, 2, 2, 0));
    ASSERT_NE(icon, nullptr);
    forget_calls();
    struct Case {
        const char* name;
        HDC dc;
        HICON icon;
        UINT flags;
        int cx;
        DWORD error;
    };
    // The first two differ in kind: 32512 is a plain number cast to a handle, while the stock
    // brush is a real GDI object of the wrong type. Both must give the same error.
    const Case cases[] = {
        {"not an icon", screen_, reinterpret_cast<HICON>(32512), DI_NORMAL, 0, ERROR_INVALID_HANDLE},
        {"a brush for an icon", screen_, static_cast<HICON>(GetStockObject(BLACK_BRUSH)), DI_NORMAL, 0,
         ERROR_INVALID_HANDLE},
        {"no DC", nullptr, icon, DI_NORMAL, 0, ERROR_INVALID_HANDLE},
        {"no part", screen_, icon, 0, 0, ERROR_INVALID_PARAMETER},
        {"negative size", screen_, icon, DI_NORMAL, -2, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(DrawIconEx(c.dc, 0, 0, c.icon, c.cx, 0, 0, nullptr, c.flags)) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    // One check covers all the failed draws, as the log has not been cleared since before the
    // loop.
    EXPECT_TRUE(calls().empty()) << testing::PrintToString(calls());
    // A destroyed icon is gone.
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIconEx(screen_, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(DestroyIcon(icon));
}

TEST_F(IconBlits, LoadingFailsWithTheReason) {
    struct Case {
        const char* name;
        LPCWSTR icon;
        UINT type;
        int cx;
        UINT flags;
        DWORD error;
    };
    // Resource 7 exists as an icon, so asking for it as a cursor fails in the lookup by type, not
    // by number. The loop passes cx as width and height alike.
    const Case cases[] = {
        {"no such icon", MAKEINTRESOURCEW(99), IMAGE_ICON, 0, 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"an icon is not a cursor", kTwo, IMAGE_CURSOR, 0, 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"no such type", kTwo, 7, 0, 0, ERROR_INVALID_PARAMETER},
        {"negative size", kTwo, IMAGE_ICON, -1, 0, ERROR_INVALID_PARAMETER},
        {"no name", nullptr, IMAGE_ICON, 0, 0, ERROR_INVALID_PARAMETER},
        {"from a file", kTwo, IMAGE_ICON, 0, LR_LOADFROMFILE, ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(LoadImageW(module_, c.icon, c.type, c.cx, c.cx, c.flags), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
}

// Ordinal 7 and the string "#7" name the same resource, so LoadIconW and LoadImageW with LR_SHARED
// must give one handle for both. DestroyIcon reports success on it but leaves it usable, as the
// draw after it shows.
TEST_F(IconBlits, SharedIconsAreOneHandleThatStays) {
    HICON first = LoadIconW(module_, kTwo);
    ASSERT_NE(first, nullptr) << GetLastError();
    EXPECT_EQ(LoadIconW(module_, kTwo), first);
    EXPECT_EQ(LoadImageW(module_, u"#7", IMAGE_ICON, 0, 0, LR_SHARED), first);
    EXPECT_TRUE(DestroyIcon(first));
    EXPECT_TRUE(DrawIconEx(screen_, 0, 0, first, 0, 0, 0, nullptr, DI_NORMAL)) << GetLastError();
    // Without LR_SHARED every load is an icon of its own.
    HANDLE a = LoadImageW(module_, kTwo, IMAGE_ICON, 0, 0, 0),
           b = LoadImageW(module_, kTwo, IMAGE_ICON, 0, 0, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(a, first);
    DestroyIcon(static_cast<HICON>(a));
    DestroyIcon(static_cast<HICON>(b));
}

// HLXVideo.dll's overlay icons: each id at its size at 96 dpi and twice that, loaded at both.
TEST_F(IconBlits, TheOverlayIconsComeInTwoSizes) {
    struct Row {
        WORD id;
        LONG size;
    };
    const Row rows[] = {{218, 32}, {219, 32}, {220, 32}, {221, 32}, {145, 16}, {144, 16},
                        {141, 32}, {142, 32}, {152, 32}, {151, 32}, {148, 32}, {150, 32},
                        {143, 32}, {153, 32}, {147, 32}, {149, 32}, {146, 16}};
    HMODULE video = LoadLibraryW(u"HLXVideo.dll");
    ASSERT_NE(video, nullptr) << GetLastError();
    for (const Row& row : rows) {
        HRSRC group = FindResourceW(video, MAKEINTRESOURCEW(row.id), RT_GROUP_ICON);
        ASSERT_NE(group, nullptr) << row.id;
        // The directory: reserved, type, count, then 14-byte entries whose first byte is the width.
        auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(video, group)));
        // Two entries make 6 + 28 = 34 bytes. This must hold before the bytes below are read:
        // width and height are at 6 and 7 for the first entry, and 14 further on, at 20 and 21,
        // for the second.
        ASSERT_EQ(SizeofResource(video, group), 6u + 2 * 14u) << row.id;
        EXPECT_EQ((std::vector<LONG>{dir[6], dir[7], dir[20], dir[21]}),
                  (std::vector<LONG>{row.size, row.size, row.size * 2, row.size * 2}))
            << row.id;
        // A row of 32 is loaded at 32 and at 64. The source size in the mask's blit then tells
        // that the icon really has that size.
        for (LONG size : {row.size, row.size * 2}) {
            HICON icon =
                static_cast<HICON>(LoadImageW(video, MAKEINTRESOURCEW(row.id), IMAGE_ICON, size, size, 0));
            ASSERT_NE(icon, nullptr) << row.id << " at " << size;
            forget_calls();
            EXPECT_TRUE(DrawIconEx(screen_, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
            std::string s = std::to_string(size);
            Lines blits = calls_of("A DrvAnyBlt");
            // Both the mask and the colour blit must be there; the first is the mask, which its
            // 1-bit source confirms.
            ASSERT_EQ(blits.size(), 2u) << row.id;
            EXPECT_TRUE(has(blits[0], "source=" + s + "x" + s + "@1td")) << blits[0];
            DestroyIcon(icon);
        }
    }
    FreeLibrary(video);
}

// What an icon or cursor is made of, through GetIconInfo.
struct LoadCase {
    const char* name;
    LPCWSTR resource;
    UINT type;
    int cx, cy;
    // The colour bitmap has no shape of its own here: it must match this width and height at 32
    // bits.
    Shape mask;
    BOOL is_icon;
    DWORD hot_x, hot_y;
};
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class IconLoadCases : public IconBlits, public testing::WithParamInterface<LoadCase> {};

TEST_P(IconLoadCases, HaveTheAskedSizeAndHotSpot) {
    const LoadCase& c = GetParam();
    HICON icon = static_cast<HICON>(LoadImageW(module_, c.resource, c.type, c.cx, c.cy, 0));
    ASSERT_NE(icon, nullptr) << GetLastError();
    ICONINFO info{};
    // GetIconInfo hands out two bitmaps that the caller owns, so each has to be deleted apart from
    // the icon.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_EQ(info.fIcon, c.is_icon);
    EXPECT_EQ(info.xHotspot, c.hot_x);
    EXPECT_EQ(info.yHotspot, c.hot_y);
    EXPECT_EQ(shape_of(info.hbmMask), c.mask);
    EXPECT_EQ(shape_of(info.hbmColor), (Shape{c.mask.width, c.mask.height, 32}));
    EXPECT_TRUE(DeleteObject(info.hbmMask));
    EXPECT_TRUE(DeleteObject(info.hbmColor));
    EXPECT_TRUE(DestroyIcon(icon));
}

// An icon's hot spot is its centre, halved in whole numbers: 6 by 3 gives (3, 1). A cursor's comes
// from the resource and scales with it: (3, 3) in 4 by 4 becomes (6, 6) in 8 by 8. Asking for 0 by
// 0 gives 32 by 32, though the drawings are 2 and 4 wide.
INSTANTIATE_TEST_SUITE_P(
    Cases, IconLoadCases,
    testing::Values(LoadCase{"IconAtItsSize", kTwo, IMAGE_ICON, 2, 2, {2, 2, 1}, TRUE, 1, 1},
                    LoadCase{"IconByName", u"two", IMAGE_ICON, 4, 4, {4, 4, 1}, TRUE, 2, 2},
                    LoadCase{"IconDefaultSize", kTwo, IMAGE_ICON, 0, 0, {32, 32, 1}, TRUE, 16, 16},
                    LoadCase{"IconStretched", kTwo, IMAGE_ICON, 6, 3, {6, 3, 1}, TRUE, 3, 1},
                    LoadCase{"CursorAtItsSize", kCorner, IMAGE_CURSOR, 4, 4, {4, 4, 1}, FALSE, 3, 3},
                    LoadCase{"CursorDoubled", kCorner, IMAGE_CURSOR, 8, 8, {8, 8, 1}, FALSE, 6, 6}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Names DDI.DLL in place of the fake driver, so blits end up as real pixels that a test can read
// back.
const std::string kDdiRegistry =
    "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"DDI.DLL\"\n\n"
    "[HKEY_LOCAL_MACHINE\\System\\GDI\\Rotation]\n\"Angle\"=dword:00000000\n";

// DDI.DLL's view: the pixels DrawIconEx leaves on a white 4-by-4 32-bit DIB.
class IconPixels : public GwesDevice {
  protected:
    void SetUp() override {
        ASSERT_TRUE(boot(kDdiRegistry)) << error_;
        screen_ = GetDC(nullptr);
        ASSERT_NE(screen_, nullptr);
        module_ = LoadLibraryW(u"GwesResources.dll");
        ASSERT_NE(module_, nullptr) << GetLastError();
        // The height of -4 makes the rows run from the top down, so pixel (x, y) is element y * 4
        // + x of pixels(). A 32-bit BI_RGB bitmap needs no colour table, hence a struct with the
        // header alone.
        struct {
            BITMAPINFOHEADER header;
        } info{{sizeof(BITMAPINFOHEADER), 4, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0}};
        bitmap_ = CreateDIBSection(screen_, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits_,
                                   nullptr, 0);
        ASSERT_NE(bitmap_, nullptr);
        dc_ = CreateCompatibleDC(screen_);
        SelectObject(dc_, bitmap_);
        // White all over, so that pixels the icon leaves alone show as W.
        ASSERT_TRUE(PatBlt(dc_, 0, 0, 4, 4, WHITENESS));
    }
    void TearDown() override {
        // The DC goes first because a bitmap should not be deleted while it is selected into one.
        // The tests for null let a SetUp that stopped halfway be undone.
        if (dc_) DeleteDC(dc_);
        if (bitmap_) DeleteObject(bitmap_);
        if (module_) FreeLibrary(module_);
        if (screen_) ReleaseDC(nullptr, screen_);
        GwesDevice::TearDown();
    }
    std::vector<uint32_t> pixels() const {
        std::vector<uint32_t> out(16);
        std::memcpy(out.data(), bits_, 64);
        for (uint32_t& p : out)
            p &= 0xFFFFFF; // WHITENESS sets the unused byte too
        return out;
    }

    HDC screen_ = nullptr;
    HMODULE module_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    // Points into the memory of bitmap_ and is valid until that is deleted.
    void* bits_ = nullptr;
    HDC dc_ = nullptr;
};

// Laid out as in the DIB, with red in the third byte from the bottom; a COLORREF from RGB() has
// red in the lowest byte, so these must not be compared with what GetPixel returns.
constexpr uint32_t W = 0xFFFFFF, K = 0, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;

struct PixelCase {
    const char* name;
    int load_size; // of the icon
    int x, y, cx;  // where and how large it is drawn
    UINT flags;
    std::vector<uint32_t> expected;
};
void PrintTo(const PixelCase& c, std::ostream* os) {
    *os << c.name;
}

class IconPixelCases : public IconPixels, public testing::WithParamInterface<PixelCase> {};

TEST_P(IconPixelCases, ShowThePictureWhereTheMaskIsClear) {
    const PixelCase& c = GetParam();
    HICON icon = static_cast<HICON>(LoadImageW(module_, kTwo, IMAGE_ICON, c.load_size, c.load_size, 0));
    ASSERT_NE(icon, nullptr) << GetLastError();
    ASSERT_TRUE(DrawIconEx(dc_, c.x, c.y, icon, c.cx, c.cx, 0, nullptr, c.flags)) << GetLastError();
    EXPECT_EQ(pixels(), c.expected);
    DestroyIcon(icon);
}

// Small puts the 2-by-2 drawing at (1, 1): red lands on element 1 * 4 + 1 = 5, element 6 stays
// white because the mask is set there, and green and blue land on 9 and 10. ImageOnly has no AND
// before it, so the colours are XORed onto white and red shows as 0x00FFFF. PartlyOffTheBitmap
// starts at (3, 3), so just element 15 is drawn.
INSTANTIATE_TEST_SUITE_P(
    Cases, IconPixelCases,
    testing::Values(
        // The 2-by-2 drawing.
        PixelCase{"Small", 2, 1, 1, 0, DI_NORMAL, {W, W, W, W, W, R, W, W, W, G, B, W, W, W, W, W}},
        // The 4-by-4 drawing, not the small one grown.
        PixelCase{"Large", 4, 0, 0, 0, DI_NORMAL, {W, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B}},
        // 3 is as near to 2 as to 4: the larger one, shrunk (columns and rows 0, 2, 3).
        PixelCase{
            "ShrunkFromTheLarger", 3, 0, 0, 0, DI_NORMAL, {W, B, B, W, B, B, B, W, B, B, B, W, W, W, W, W}},
        // Stretched by the driver when drawn.
        PixelCase{
            "DrawnTwiceAsLarge", 2, 0, 0, 4, DI_NORMAL, {R, R, W, W, R, R, W, W, G, G, B, B, G, G, B, B}},
        PixelCase{"MaskOnly", 2, 0, 0, 0, DI_MASK, {K, W, W, W, K, K, W, W, W, W, W, W, W, W, W, W}},
        PixelCase{
            "ImageOnly", 2, 0, 0, 0, DI_IMAGE, {R ^ W, W, W, W, G ^ W, B ^ W, W, W, W, W, W, W, W, W, W, W}},
        PixelCase{
            "PartlyOffTheBitmap", 2, 3, 3, 0, DI_NORMAL, {W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, R}}),
    [](const testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

// The top right pixel is white in the mask and black in the colour image, the pair that leaves the
// target as it was: ANDing with white changes nothing, and neither does XORing with black.
TEST_F(IconPixels, AnIconsInfoHoldsItsMaskAndColours) {
    HICON icon = static_cast<HICON>(LoadImageW(module_, kTwo, IMAGE_ICON, 2, 2, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    HDC dc = CreateCompatibleDC(screen_);
    SelectObject(dc, info.hbmMask);
    EXPECT_EQ((std::vector<COLORREF>{GetPixel(dc, 0, 0), GetPixel(dc, 1, 0), GetPixel(dc, 0, 1),
                                     GetPixel(dc, 1, 1)}),
              (std::vector<COLORREF>{RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0)}));
    // Selecting this bitmap also releases the mask from the DC, and DeleteDC below releases this
    // one, so that both can be deleted.
    SelectObject(dc, info.hbmColor);
    EXPECT_EQ((std::vector<COLORREF>{GetPixel(dc, 0, 0), GetPixel(dc, 1, 0), GetPixel(dc, 0, 1),
                                     GetPixel(dc, 1, 1)}),
              (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}));
    DeleteDC(dc);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyIcon(icon);
}

TEST_F(IconPixels, ABitmapKeepsItsDepthAndColours) {
    HBITMAP bitmap = LoadBitmapW(module_, kStripes);
    ASSERT_NE(bitmap, nullptr) << GetLastError();
    EXPECT_EQ(shape_of(bitmap), (Shape{3, 2, 24}));
    HDC dc = CreateCompatibleDC(screen_);
    SelectObject(dc, bitmap);
    std::vector<COLORREF> got;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            got.push_back(GetPixel(dc, x, y));
    EXPECT_EQ(got, (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255),
                                          RGB(0, 0, 0), RGB(128, 128, 128)}));
    DeleteDC(dc);
    DeleteObject(bitmap);
    // Stretched through LoadImageW: each pixel doubled.
    HBITMAP wide = static_cast<HBITMAP>(LoadImageW(module_, kStripes, IMAGE_BITMAP, 6, 2, 0));
    ASSERT_NE(wide, nullptr) << GetLastError();
    // At twice the width, column x comes from column x / 2 of the resource: (2, 0) is the second
    // pixel, green, and (5, 1) the last one, grey.
    dc = CreateCompatibleDC(screen_);
    SelectObject(dc, wide);
    EXPECT_EQ((std::vector<COLORREF>{GetPixel(dc, 0, 0), GetPixel(dc, 1, 0), GetPixel(dc, 2, 0),
                                     GetPixel(dc, 5, 1)}),
              (std::vector<COLORREF>{RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(128, 128, 128)}));
    DeleteDC(dc);
    DeleteObject(wide);
    SetLastError(0);
    EXPECT_EQ(LoadBitmapW(module_, kTwo), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
}

// The 4-bit bitmap keeps its depth; stretched or shrunk, each pixel is its nearest one.
TEST_F(IconPixels, AnIndexedBitmapStretchesPixelByPixel) {
    const COLORREF r = RGB(255, 0, 0), g = RGB(0, 255, 0), b = RGB(0, 0, 255);
    struct Case {
        int cx, cy;
        std::vector<COLORREF> expected; // rows top first
    };
    // A size of 0 by 0 keeps the bitmap's own 3 by 2. In the 2-by-1 case columns 0 and 2 of the
    // top row are left, red and blue, with no mixing of neighbours.
    const Case cases[] = {
        {0, 0, {r, g, b, b, r, g}},
        {6, 2, {r, r, g, g, b, b, b, b, r, r, g, g}},
        {2, 1, {r, b}},
    };
    for (const Case& c : cases) {
        auto bitmap =
            static_cast<HBITMAP>(LoadImageW(module_, MAKEINTRESOURCEW(11), IMAGE_BITMAP, c.cx, c.cy, 0));
        ASSERT_NE(bitmap, nullptr) << GetLastError();
        Shape s = shape_of(bitmap);
        EXPECT_EQ(s.bpp, 4);
        HDC dc = CreateCompatibleDC(screen_);
        SelectObject(dc, bitmap);
        std::vector<COLORREF> got;
        // The loops follow the size the bitmap really has, so a wrong count of pixels shows up as
        // a list of another length and fails the comparison.
        for (LONG y = 0; y < s.height; ++y)
            for (LONG x = 0; x < s.width; ++x)
                got.push_back(GetPixel(dc, x, y));
        EXPECT_EQ(got, c.expected) << c.cx << "x" << c.cy;
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
}

// HLXVideo.dll's hit maps of the on-screen control: each region's colour at its place.
TEST_F(IconPixels, TheControlsHitMapsColourItsRegions) {
    HMODULE video = LoadLibraryW(u"HLXVideo.dll");
    ASSERT_NE(video, nullptr) << GetLastError();
    struct Probe {
        int x, y; // at 96 dpi
        COLORREF colour;
    };
    const Probe probes[] = {
        {2, 2, RGB(255, 0, 255)},   {30, 2, RGB(0, 255, 0)},     {2, 30, RGB(255, 0, 0)},
        {30, 30, RGB(255, 255, 0)}, {16, 2, RGB(255, 255, 255)}, {16, 30, RGB(0, 0, 0)},
        {2, 16, RGB(0, 255, 255)},  {30, 16, RGB(0, 0, 255)},    {16, 16, RGB(128, 128, 128)},
    };
    // Map 115 is 32 by 32 and map 217 twice that, so the same probes serve both: (30, 16) is read
    // at (60, 32) in the larger.
    for (auto [id, scale] : {std::pair{115, 1}, std::pair{217, 2}}) {
        HBITMAP map = LoadBitmapW(video, MAKEINTRESOURCEW(id));
        ASSERT_NE(map, nullptr) << id;
        EXPECT_EQ(shape_of(map), (Shape{32 * scale, 32 * scale, 24}));
        HDC dc = CreateCompatibleDC(screen_);
        SelectObject(dc, map);
        for (const Probe& p : probes)
            EXPECT_EQ(GetPixel(dc, p.x * scale, p.y * scale), p.colour) << id << " at " << p.x << "," << p.y;
        DeleteDC(dc);
        DeleteObject(map);
    }
    FreeLibrary(video);
}

} // namespace
} // namespace gwestest
