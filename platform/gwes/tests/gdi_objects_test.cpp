// GDI's objects: regions and their algebra, selection and deletion, what GetObject tells, DIB
// sections and their memory.
#include "gwes_device.h"

#include <cehost/heap.h>

#include <cstring>
#include <vector>

// RECT lives in the global namespace: its comparison and printing too, where lookup finds them.
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace gwestest {
namespace {

using GwesObjects = FakeScreen;

// Reads a region back as its list of rectangles. The first GetRegionData call has no buffer and
// returns the byte count, and the second fills a buffer of that size and returns the same count.
// The rectangles follow the header directly, so they are copied from that offset. Pass a live
// region: the header is copied without checking that the data is long enough to hold one.
std::vector<RECT> rects_of(HRGN region) {
    DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<BYTE> data(size);
    EXPECT_EQ(GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data())), size);
    RGNDATAHEADER header;
    std::memcpy(&header, data.data(), sizeof header);
    std::vector<RECT> out(header.nCount);
    std::memcpy(out.data(), data.data() + sizeof header, header.nCount * sizeof(RECT));
    return out;
}

// One CombineRgn call and its outcome: the region type it returns and the exact rectangles,
// compared in order. They must be listed band by band from the top, and left to right within a
// band.
struct CombineCase {
    const char* name;
    RECT a, b;
    int mode;
    int result;
    std::vector<RECT> rects;
};
// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CombineCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CombineCase& c, std::ostream* os) {
    *os << c.name;
}

class GwesRegions : public testing::TestWithParam<CombineCase> {};

TEST_P(GwesRegions, CombineIntoBandedRectangles) {
    const CombineCase& c = GetParam();
    // The destination must already be a region, so an empty one is made for CombineRgn to
    // overwrite.
    HRGN a = CreateRectRgnIndirect(&c.a), b = CreateRectRgnIndirect(&c.b), out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.result);
    EXPECT_EQ(rects_of(out), c.rects);
    RECT box;
    // The box call has to report the same region type as the combination did, NULLREGION included.
    EXPECT_EQ(GetRgnBox(out, &box), c.result);
    for (HRGN r : {a, b, out})
        DeleteObject(r);
}

// For Xor, rows 0 to 2 hold only a, giving 0 to 4. In rows 2 to 4 the overlap from 2 to 4 drops
// out, leaving 0 to 2 and 4 to 6. Rows 4 to 6 hold only b, giving 2 to 6. The two Join cases check
// that touching rectangles merge into one, which is why they expect SIMPLEREGION. The case names
// become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Modes, GwesRegions,
    testing::Values(
        CombineCase{"And", {0, 0, 4, 4}, {2, 2, 6, 6}, RGN_AND, SIMPLEREGION, {{2, 2, 4, 4}}},
        CombineCase{"Or",
                    {0, 0, 4, 4},
                    {2, 2, 6, 6},
                    RGN_OR,
                    COMPLEXREGION,
                    {{0, 0, 4, 2}, {0, 2, 6, 4}, {2, 4, 6, 6}}},
        CombineCase{
            "Diff", {0, 0, 4, 4}, {2, 2, 6, 6}, RGN_DIFF, COMPLEXREGION, {{0, 0, 4, 2}, {0, 2, 2, 4}}},
        CombineCase{"Xor",
                    {0, 0, 4, 4},
                    {2, 2, 6, 6},
                    RGN_XOR,
                    COMPLEXREGION,
                    {{0, 0, 4, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {2, 4, 6, 6}}},
        CombineCase{"DisjointAnd", {0, 0, 2, 2}, {3, 3, 5, 5}, RGN_AND, NULLREGION, {}},
        CombineCase{"SideBySideJoin", {0, 0, 2, 2}, {2, 0, 4, 2}, RGN_OR, SIMPLEREGION, {{0, 0, 4, 2}}},
        CombineCase{"StackedJoin", {0, 0, 2, 2}, {0, 2, 2, 4}, RGN_OR, SIMPLEREGION, {{0, 0, 2, 4}}},
        CombineCase{"Copy", {1, 2, 3, 4}, {0, 0, 9, 9}, RGN_COPY, SIMPLEREGION, {{1, 2, 3, 4}}}),
    [](const testing::TestParamInfo<CombineCase>& info) { return std::string(info.param.name); });

TEST(GwesRegion, PointsAndBadArguments) {
    HRGN r = CreateRectRgn(4, 4, 0, 0); // corners in any order
    EXPECT_TRUE(PtInRegion(r, 0, 0));
    EXPECT_TRUE(PtInRegion(r, 3, 3));
    EXPECT_FALSE(PtInRegion(r, 4, 3)); // right and bottom are outside
    SetLastError(0);
    // The handles are all good here, so only the mode 99 can be the cause of the error.
    EXPECT_EQ(CombineRgn(r, r, r, 99), ERROR);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_EQ(CombineRgn(r, brush, r, RGN_OR), ERROR); // not a region
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    DeleteObject(brush);
    DeleteObject(r);
}

TEST_F(GwesObjects, SelectionReturnsThePreviousObjectAndProtectsWhatIsSelected) {
    start();
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
    // The first selection also checks that the screen DC starts out with the stock black pen.
    EXPECT_EQ(SelectObject(screen_, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(screen_, OBJ_PEN), pen);
    SetLastError(0);
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BUSY));
    // Selecting the stock pen hands the created one back and frees it, so the same DeleteObject
    // call that was just refused now succeeds.
    EXPECT_EQ(SelectObject(screen_, GetStockObject(BLACK_PEN)), pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), 0u);
    EXPECT_EQ(SelectObject(screen_, pen), nullptr); // gone

    // Stock objects cannot be deleted; DCs are no objects to delete.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    // The deletion above reports success yet leaves the brush in place, so its type can still be
    // read.
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), DWORD(OBJ_BRUSH));
    EXPECT_FALSE(DeleteObject(screen_));
    EXPECT_EQ(GetObjectType(screen_), DWORD(OBJ_DC));
}

TEST_F(GwesObjects, ABitmapIsSelectedIntoOneMemoryDcAtATime) {
    start();
    HBITMAP bitmap = CreateCompatibleBitmap(screen_, 2, 2);
    HDC first = CreateCompatibleDC(screen_), second = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetObjectType(first), DWORD(OBJ_MEMDC));
    // Keeps the bitmap that the memory DC started with, for comparison with the second DC further
    // down.
    HGDIOBJ original = SelectObject(first, bitmap);
    ASSERT_NE(original, nullptr);
    SetLastError(0);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BUSY));
    EXPECT_EQ(SelectObject(screen_, bitmap), nullptr); // the screen has no bitmap to swap
    // Deleting the DC lets go of the bitmap.
    EXPECT_TRUE(DeleteDC(first));
    // Getting the same handle back shows that both memory DCs begin with one shared default
    // bitmap, and that the refused selection left the second DC unchanged.
    EXPECT_EQ(SelectObject(second, bitmap), original);
    EXPECT_EQ(ReleaseDC(nullptr, second), 0); // not a DC from GetDC
    EXPECT_TRUE(DeleteDC(second));
    // The bitmap was still selected when its DC was deleted, so this succeeds only because
    // DeleteDC released it.
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(GwesObjects, GetObjectDescribesBitmapsPensBrushesAndFonts) {
    start();
    HBITMAP ddb = CreateBitmap(3, 2, 1, 16, nullptr);
    BITMAP b{};
    // With no buffer, the call returns the size that is needed.
    EXPECT_EQ(GetObjectW(ddb, 0, nullptr), int(sizeof(BITMAP)));
    ASSERT_EQ(GetObjectW(ddb, sizeof b, &b), int(sizeof b));
    EXPECT_EQ(b.bmWidth, 3);
    EXPECT_EQ(b.bmHeight, 2);
    EXPECT_EQ(b.bmWidthBytes, 6); // rows in whole words
    EXPECT_EQ(b.bmPlanes, 1);
    EXPECT_EQ(b.bmBitsPixel, 16);
    EXPECT_EQ(b.bmBits, nullptr);
    // A buffer one byte short gets nothing and a result of 0, not a truncated copy.
    EXPECT_EQ(GetObjectW(ddb, sizeof b - 1, &b), 0);

    // BI_BITFIELDS expects three colour masks straight after the header, while BITMAPINFO declares
    // room for a single colour entry. This struct supplies the full layout and is cast at the
    // call.
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info{{sizeof(BITMAPINFOHEADER), 3, 2, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0}, {0xF800, 0x07E0, 0x001F}};
    void* bits = nullptr;
    HBITMAP dib =
        CreateDIBSection(screen_, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectW(dib, sizeof ds, &ds), int(sizeof ds));
    // Three pixels of two bytes make 6, rounded up to 8. The bitmap made by CreateBitmap above
    // stays at 6 because that is already an even number of bytes.
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 8); // rows in whole double words
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biHeight, 2);
    // The header passed in had 0 here, so the size is computed: 8 bytes a row times 2 rows.
    EXPECT_EQ(ds.dsBmih.biSizeImage, 16u);
    EXPECT_EQ(ds.dsBitfields[0], 0xF800u);
    EXPECT_EQ(ds.dsBitfields[2], 0x001Fu);
    EXPECT_EQ(ds.dshSection, nullptr);

    HPEN pen = CreatePen(PS_DASH, 3, RGB(9, 8, 7));
    LOGPEN lp{};
    ASSERT_EQ(GetObjectW(pen, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObjectW(GetStockObject(NULL_BRUSH), sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbStyle, UINT(BS_NULL));
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf), int(sizeof lf));
    // A negative height gives the character height, not the cell height.
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"DejaVu Sans");
    for (HGDIOBJ o : {HGDIOBJ(ddb), HGDIOBJ(dib), HGDIOBJ(pen)})
        DeleteObject(o);
}

struct BadDib {
    const char* name;
    BITMAPINFOHEADER header;
    UINT usage;
};
void PrintTo(const BadDib& c, std::ostream* os) {
    *os << c.name;
}

// FakeScreen is already a fixture, so the parameter comes from WithParamInterface. TestWithParam
// would bring in a second testing::Test base.
class GwesBadDibs : public FakeScreen, public testing::WithParamInterface<BadDib> {};

TEST_P(GwesBadDibs, AreRefused) {
    start();
    // The masks are present in every case, so a BI_BITFIELDS header cannot be refused for lacking
    // them.
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info{GetParam().header, {0xF800, 0x07E0, 0x001F}};
    // Starts as a non-null value, so the last check proves that the failing call itself cleared
    // the pointer.
    void* bits = reinterpret_cast<void*>(1);
    SetLastError(0);
    EXPECT_EQ(
        CreateDIBSection(screen_, reinterpret_cast<BITMAPINFO*>(&info), GetParam().usage, &bits, nullptr, 0),
        nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(bits, nullptr);
}

constexpr BITMAPINFOHEADER header(LONG width, LONG height, WORD planes, WORD bpp, DWORD compression) {
    return BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, planes, bpp, compression, 0, 0, 0, 0, 0};
}

// PaletteIndices is the one case that varies the usage argument; the others use DIB_RGB_COLORS and
// vary the header.
INSTANTIATE_TEST_SUITE_P(
    Headers, GwesBadDibs,
    testing::Values(BadDib{"ThreeBits", header(2, 2, 1, 3, BI_RGB), DIB_RGB_COLORS},
                    BadDib{"FieldsAtTwentyFourBits", header(2, 2, 1, 24, BI_BITFIELDS), DIB_RGB_COLORS},
                    BadDib{"NoWidth", header(0, 2, 1, 16, BI_RGB), DIB_RGB_COLORS},
                    BadDib{"NoHeight", header(2, 0, 1, 16, BI_RGB), DIB_RGB_COLORS},
                    BadDib{"TwoPlanes", header(2, 2, 2, 16, BI_RGB), DIB_RGB_COLORS},
                    BadDib{"PaletteIndices", header(2, 2, 1, 8, BI_RGB), DIB_PAL_COLORS}),
    [](const testing::TestParamInfo<BadDib>& info) { return std::string(info.param.name); });

TEST_F(GwesObjects, ADibSectionOverAMappingUsesItsMemory) {
    start();
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
    ASSERT_NE(mapping, nullptr);
    // The negative height makes the rows run from the top down. Four rows of four 4-byte pixels
    // take 64 bytes, the length mapped below. BI_RGB at 32 bits needs no colour table, so the
    // header alone is enough.
    BITMAPINFOHEADER h = header(4, -4, 1, 32, BI_RGB);
    void* bits = nullptr;
    HBITMAP dib =
        CreateDIBSection(screen_, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, mapping, 0);
    ASSERT_NE(dib, nullptr);
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 64);
    EXPECT_EQ(view, bits); // one mapping, one address
    DIBSECTION ds{};
    GetObjectW(dib, sizeof ds, &ds);
    EXPECT_EQ(ds.dshSection, mapping);
    UnmapViewOfFile(view);
    DeleteObject(dib);
    // The test created the mapping and closes it itself, after the bitmap that uses it is gone.
    CloseHandle(mapping);
}

TEST_F(GwesObjects, BitmapsTheDeviceHasNoRoomForFail) {
    start();
    // Set after start(), so that the failure falls on the bitmap and not on bringing up the
    // screen.
    cehost::fail_allocation(1);
    SetLastError(0);
    EXPECT_EQ(CreateCompatibleBitmap(screen_, 8, 8), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    // A 0 by 0 bitmap is a 1 by 1 black and white one.
    HBITMAP tiny = CreateCompatibleBitmap(screen_, 0, 0);
    BITMAP b{};
    GetObjectW(tiny, sizeof b, &b);
    EXPECT_EQ(b.bmWidth, 1);
    EXPECT_EQ(b.bmBitsPixel, 1);
    DeleteObject(tiny);
    EXPECT_EQ(CreateBitmap(2, 2, 2, 16, nullptr), nullptr); // one plane only
}

// Each setter returns the previous value, so the first calls also check the defaults of a fresh
// DC. A refused value returns 0 and leaves the old setting in place.
TEST_F(GwesObjects, AttributesKeepTheirValuesAndRefuseOthers) {
    start();
    EXPECT_EQ(SetTextColor(screen_, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(screen_), RGB(1, 2, 3));
    EXPECT_EQ(SetBkColor(screen_, RGB(4, 5, 6)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkMode(screen_, TRANSPARENT), OPAQUE);
    EXPECT_EQ(GetBkMode(screen_), TRANSPARENT);
    SetLastError(0);
    EXPECT_EQ(SetBkMode(screen_, 7), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetBkMode(screen_), TRANSPARENT);
    EXPECT_EQ(SetROP2(screen_, R2_NOT), R2_COPYPEN);
    // The raster operations run from 1 to 16, so 17 is the first value past the end.
    EXPECT_EQ(SetROP2(screen_, 17), 0);
    EXPECT_EQ(GetROP2(screen_), R2_NOT);
    HDC nothing = reinterpret_cast<HDC>(0x1234);
    // The failure value cannot be 0, because that is the colour black.
    EXPECT_EQ(SetTextColor(nothing, 0), CLR_INVALID);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x10)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(GwesObjects, ClipBoxesFollowTheClip) {
    start();
    RECT box;
    EXPECT_EQ(GetClipBox(screen_, &box), SIMPLEREGION);
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_TRUE((box == RECT{0, 0, 240, 320}));
    EXPECT_EQ(IntersectClipRect(screen_, 10, 10, 50, 50), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(screen_, 20, 20, 30, 30), COMPLEXREGION);
    EXPECT_EQ(GetClipBox(screen_, &box), COMPLEXREGION);
    // The hole from 20 to 30 lies wholly inside, so the region becomes complex while its bounding
    // box stays the same.
    EXPECT_TRUE((box == RECT{10, 10, 50, 50}));
    // A null region removes the clip, which brings back the whole 240 by 320 screen.
    EXPECT_EQ(SelectClipRgn(screen_, nullptr), SIMPLEREGION);
    EXPECT_EQ(GetClipBox(screen_, &box), SIMPLEREGION);
    EXPECT_TRUE((box == RECT{0, 0, 240, 320}));
}

} // namespace
} // namespace gwestest
