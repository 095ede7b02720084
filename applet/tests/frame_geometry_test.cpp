// The settings window's page geometry, scroll bars and scroll moves, and the about page's double
// tap: sizes and ticks in, numbers out.
#include "applet/double_tap.h"
#include "applet/frame_geometry.h"

#include <ce/window.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using applet::BarPlan;
using applet::BarState;
using applet::LogicalPixels;
using applet::PageGeometry;

TEST(FrameGeometry, PagesByShapePlatformAndLogicalPixels) {
    struct Case {
        bool landscape, pocket_pc;
        LogicalPixels pixels;
        PageGeometry want;
    };
    // The tab reaches 3 past the needed width on both sides at 96: it starts at -3 and ends at -3
    // + 246 = 243 against 240. The 192 x 192 row doubles each number of the first. In the last row
    // the width is 480 + 2 x 3 = 486, because that margin of 3 stays with the vertical 96.
    const Case cases[] = {
        {false, true, {96, 96}, {240, 268, -3, 22, 246, 247}},
        {true, true, {96, 96}, {320, 188, -3, 22, 326, 167}},
        {false, false, {96, 96}, {240, 251, -3, 2, 246, 255}},
        {true, false, {96, 96}, {320, 171, -3, 2, 326, 175}},
        {false, true, {192, 192}, {480, 536, -6, 44, 492, 494}},
        // Only the needed width follows the horizontal value.
        {false, true, {192, 96}, {480, 268, -3, 22, 486, 247}},
    };
    for (const Case& c : cases) {
        PageGeometry g = applet::page_geometry(c.landscape, c.pocket_pc, c.pixels);
        SCOPED_TRACE(testing::Message() << "landscape " << c.landscape << ", pocket pc " << c.pocket_pc
                                        << ", " << c.pixels.x << " x " << c.pixels.y);
        EXPECT_EQ(g.needed_width, c.want.needed_width);
        EXPECT_EQ(g.needed_height, c.want.needed_height);
        EXPECT_EQ(g.tab_x, c.want.tab_x);
        EXPECT_EQ(g.tab_y, c.want.tab_y);
        EXPECT_EQ(g.tab_width, c.want.tab_width);
        EXPECT_EQ(g.tab_height, c.want.tab_height);
    }
}

TEST(FrameGeometry, ScrollBarsOnlyWhereThePagesDoNotFit) {
    // The upright Pocket PC page at 96, as in the first row of the test above.
    PageGeometry pages{240, 268, -3, 22, 246, 247};
    struct Case {
        const char* what;
        LONG width, height;
        BarPlan horizontal, vertical;
    };
    // A window that is only too low gets the vertical bar with its full height as the page, 188.
    // One that is too narrow gets both bars, even at height 300 where 268 would fit, and each page
    // loses the other bar's 13: 200 - 13 = 187 and 300 - 13 = 287. A hidden bar must keep the
    // default maximum and page.
    const Case cases[] = {
        {"fits", 240, 268, {}, {}},
        {"lower", 240, 188, {}, {true, 268, 188}},
        {"narrower", 200, 300, {true, 240, 187}, {true, 268, 287}},
        {"narrower and lower", 239, 100, {true, 240, 226}, {true, 268, 87}},
    };
    for (const Case& c : cases) {
        applet::ScrollPlan plan = applet::scroll_plan(pages, c.width, c.height, 13, 13);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plan.horizontal.shown, c.horizontal.shown);
        EXPECT_EQ(plan.horizontal.maximum, c.horizontal.maximum);
        EXPECT_EQ(plan.horizontal.page, c.horizontal.page);
        EXPECT_EQ(plan.vertical.shown, c.vertical.shown);
        EXPECT_EQ(plan.vertical.maximum, c.vertical.maximum);
        EXPECT_EQ(plan.vertical.page, c.vertical.page);
    }
}

TEST(FrameGeometry, ScrollRequestsMoveWithinTheRange) {
    // Minimum 0, maximum 268, page 100, position 50, so the furthest position is 268 - 100 = 168.
    const BarState bar{0, 268, 100, 50};
    struct Case {
        int request;
        LONG thumb, want;
    };
    // A line moves by the 15 passed below and a page by 100: 50 + 15 = 65, 50 + 100 = 150, while
    // 50 - 100 stops at 0. A thumb dropped at 250 stops at 168. Tracking and the end of a scroll
    // leave the position at 50.
    const Case cases[] = {
        {SB_LINEDOWN, 0, 65},  {SB_LINEUP, 0, 35},           {SB_PAGEDOWN, 0, 150},
        {SB_PAGEUP, 0, 0},     {SB_THUMBPOSITION, 120, 120}, {SB_THUMBPOSITION, 250, 168},
        {SB_TOP, 0, 0},        {SB_BOTTOM, 0, 168},          {SB_THUMBTRACK, 120, 50},
        {SB_ENDSCROLL, 0, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(applet::scrolled_position(bar, c.request, c.thumb, 15), c.want) << "request " << c.request;
    // A page larger than the range leaves the minimum.
    EXPECT_EQ(applet::scrolled_position(BarState{0, 100, 150, 0}, SB_LINEDOWN, 0, 15), 0);
}

TEST(DoubleTap, ASecondTapWithinTheWindowFiresAndDisarms) {
    struct Case {
        const char* what;
        std::vector<DWORD> taps;
        std::vector<bool> fired;
    };
    // The window of 1000 ticks includes its end: 1100 - 100 fires. A late tap starts a new window,
    // so 2000 fires against 1600. Firing forgets both taps, so 300 does not pair with 200.
    // Unsigned subtraction carries over the wrap: 0x100 - 0xFFFFFE00 is 0x300, or 768.
    const std::vector<Case> cases = {
        {"within", {100, 600}, {false, true}},
        {"at the end of the window", {100, 1100}, {false, true}},
        {"too late, then within the new window", {100, 1600, 2000}, {false, false, true}},
        {"a third tap arms again", {100, 200, 300, 400}, {false, true, false, true}},
        {"across the tick count's wrap", {0xFFFFFE00u, 0x100}, {false, true}},
    };
    for (const Case& c : cases) {
        // A new object for each case, since an armed tap left over would pair with the next case's
        // first.
        applet::DoubleTap tap(1000);
        for (size_t i = 0; i < c.taps.size(); ++i)
            EXPECT_EQ(tap.tap(c.taps[i]), c.fired[i]) << c.what << ", tap " << i;
    }
}

} // namespace
