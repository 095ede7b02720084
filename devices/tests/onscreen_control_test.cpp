// The on-screen control's pure parts: the hit map's colours, the shift inside a bound and the pan
// of each state; and the two hit-map bitmaps of HLXVideo.dll read back against the region table.
#include "devices/onscreen_control.h"

#include "interposers/ddi/tests/whole_device.h"

#include <ce/gdi.h>
#include <ce/icons.h>
#include <ce/modules.h>

#include <gtest/gtest.h>

#include <tuple>

namespace {

auto tuple_of(const RECT& r) {
    return std::tuple(r.left, r.top, r.right, r.bottom);
}

TEST(OnscreenControl, ColoursNameTheirRegionsAndAnyOtherIsTheCentre) {
    const std::pair<COLORREF, DWORD> cases[] = {
        {0x000000, 6}, {0x0000FF, 9}, {0x00FF00, 8}, {0x00FFFF, 10}, {0xFF0000, 3},    {0xFF00FF, 7},
        {0xFFFF00, 4}, {0xFFFFFF, 5}, {0x808080, 2}, {0x000001, 2},  {CLR_INVALID, 2},
    };
    for (auto [colour, region] : cases)
        EXPECT_EQ(LXControlRegionOfColour(colour), region) << std::hex << colour;
}

TEST(OnscreenControl, ShiftingInsideMovesLeftTopRightBottomInThatOrder) {
    const RECT bound{0, 0, 100, 80};
    struct Case {
        RECT in, out;
    };
    const Case cases[] = {
        {{10, 10, 42, 42}, {10, 10, 42, 42}},     // inside: stays
        {{-5, -7, 27, 25}, {0, 0, 32, 32}},       // over the top left
        {{90, 70, 122, 102}, {68, 48, 100, 80}},  // over the bottom right
        {{-10, 20, 110, 40}, {-20, 20, 100, 40}}, // wider than the bound: on its right edge
        {{10, -10, 30, 90}, {10, -20, 30, 80}},   // taller: on its bottom edge
    };
    for (const Case& c : cases) {
        RECT r = c.in;
        LXShiftInside(&r, bound);
        EXPECT_EQ(tuple_of(r), tuple_of(c.out)) << c.in.left << ", " << c.in.top;
    }
}

TEST(OnscreenControl, EachStatePansByAStepOrToItsCorner) {
    // A 64 x 48 screen, the view 20 x 16 at (30, 20): 14 to the right, 12 below.
    const RECT view{30, 20, 50, 36};
    struct Case {
        DWORD state;
        LONG step, dx, dy;
    };
    const Case cases[] = {
        {3, 10, 10, 0},   {3, 20, 14, 0},   {4, 10, -10, 0}, {4, 40, -30, 0},   {5, 10, 0, -10},
        {5, 30, 0, -20},  {6, 10, 0, 10},   {6, 20, 0, 12},  {7, 10, -30, -20}, {8, 10, 14, -20},
        {9, 10, -30, 12}, {10, 10, 14, 12}, {1, 10, 0, 0},   {2, 10, 0, 0},     {11, 10, 0, 0},
    };
    for (const Case& c : cases) {
        POINT d = LXControlPan(c.state, view, 64, 48, c.step);
        EXPECT_EQ(std::pair(d.x, d.y), std::pair(c.dx, c.dy)) << c.state << " step " << c.step;
    }
    // At the right edge the right arrow has nowhere to go.
    POINT d = LXControlPan(3, RECT{44, 0, 64, 16}, 64, 48, 16);
    EXPECT_EQ(std::pair(d.x, d.y), std::pair(LONG(0), LONG(0)));
}

TEST(OnscreenControl, ImagesFollowTheStateAndAFixedViewHasItsOwnTwo) {
    const std::tuple<DWORD, bool, ULONG> cases[] = {
        {1, true, 6},   {2, true, 7},  {3, true, 8},  {10, true, 15},
        {11, true, 16}, {1, false, 4}, {2, false, 5},
    };
    for (auto [state, scrolls, image] : cases)
        EXPECT_EQ(LXControlImage(state, scrolls), image) << state << " " << scrolls;
}

// The regions' points in the 96-dpi map (32 x 32); the large map is the same at twice the size.
// Read through GDI on a booted device.
class OnscreenControlMaps : public lxtest::WholeDevice {};

TEST_F(OnscreenControlMaps, HitMapBitmapsFollowTheRegionTable) {
    ASSERT_TRUE(boot()) << error_;
    HMODULE video = LoadLibraryW(u"HLXVideo.dll");
    ASSERT_NE(video, nullptr);
    struct Point {
        int x, y;
        DWORD region;
    };
    const Point points[] = {
        {3, 3, 7},   {16, 3, 5}, {28, 3, 8},  {3, 16, 4},   {16, 16, 2},
        {28, 16, 3}, {3, 28, 9}, {16, 28, 6}, {28, 28, 10},
    };
    for (auto [id, factor] : {std::pair(115, 1), std::pair(217, 2)}) {
        HBITMAP map = LoadBitmapW(reinterpret_cast<HINSTANCE>(video), MAKEINTRESOURCEW(id));
        ASSERT_NE(map, nullptr) << id;
        HDC dc = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc, nullptr);
        HGDIOBJ before = SelectObject(dc, map);
        for (const Point& p : points)
            EXPECT_EQ(LXControlRegionOfColour(GetPixel(dc, p.x * factor, p.y * factor)), p.region)
                << id << " at " << p.x << ", " << p.y;
        SelectObject(dc, before);
        DeleteDC(dc);
        DeleteObject(map);
    }
    FreeLibrary(video);
}

} // namespace
