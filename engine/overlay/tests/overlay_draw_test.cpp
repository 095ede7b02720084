// Overlays on tiny surfaces: their records, the save-under and the masked draw with the source
// offset at the view's edges, the cascade over a higher overlay, the hide and show around drawing
// calls, rotation of the image with its hot spot, and switching them on and off.
#include "overlay_test_fixture.h"

#include "devices/onscreen_control.h"

#include <cehost/heap.h>

#include <cehost/clock.h>
#include <cehost/system.h>

#include <ostream>

// Found by argument lookup for the platform's global rectangles.
static bool operator==(const RECTL& a, const RECTL& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
static std::ostream& operator<<(std::ostream& out, const RECTL& r) {
    return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace overlaytest {
namespace {

constexpr View kDirect = {8, 6, 0, 8, 6, 0, 100};
constexpr View kTurned = {8, 6, 90, 6, 8, 0, 100}; // virtual (x, y) lands on panel (y, 7 - x)

RECTL rectl(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

TEST_F(OverlayTest, ActivationMakesTwoUnsetRecordsAndAThreadAndIndexTwoIsDeclined) {
    activate(kDirect);
    EXPECT_NE(driver_->OverlayThread, nullptr);
    for (const LXOverlay& o : driver_->Overlays) {
        EXPECT_TRUE(o.Initialized);
        EXPECT_NE(o.WakeEvent, nullptr);
        // The control is shown at activation; its hit map is not in a module without resources,
        // so it goes to (0, 0).
        const bool control = &o == &driver_->Overlays[driver_->ControlOverlay];
        const LONG unset = control ? 0 : -10000;
        EXPECT_EQ(o.X, unset);
        EXPECT_EQ(o.Y, unset);
        EXPECT_EQ(o.PanelPoint.x, -10000);
        EXPECT_EQ(o.RotatedHotSpot.y, -10000);
        EXPECT_EQ(rectl(o.VirtualRect), (RECTL{-10000, -10000, -10000, -10000}));
        EXPECT_EQ(rectl(o.PanelRect), (RECTL{-10000, -10000, -10000, -10000}));
        EXPECT_EQ(o.ImageAngle, -1);
        EXPECT_EQ(o.Enabled, control);
        EXPECT_FALSE(o.Visible || o.HideCount || o.Mask || o.Image || o.SaveUnder);
    }

    Shape shape(3, 100);
    EXPECT_EQ(set_shape(2, shape, 0, 0, 1, 1), 1u);
    EXPECT_EQ(driver_->SetOverlayShape(1, nullptr, &shape.colour.surface, nullptr, 0, 0, 1, 1), 1u);
    EXPECT_EQ(driver_->SetOverlayShape(1, &shape.mask.surface, nullptr, nullptr, 0, 0, 1, 1), 1u);
    Shape oblong(3, 100);
    oblong.mask.surface.sizlBitmap.cy = 2; // not square: declined, GWES draws its own pointer
    EXPECT_EQ(set_shape(1, oblong, 0, 0, 1, 1), 1u);
    EXPECT_TRUE(blits().empty());
    EXPECT_EQ(driver_->Overlays[1].Mask, nullptr);
    EXPECT_EQ(driver_->Overlays[1].X, -10000);
}

// The control's state needs its hit map. Without memory for it nothing changes; without its bitmap
// (a module without resources) the control also goes to (0, 0).
TEST_F(OverlayTest, ControlStateIsRefusedWithoutItsHitMap) {
    activate(kDirect);
    const ULONG control = driver_->ControlOverlay;
    const DWORD state = LXGetControlState();
    struct Case {
        bool no_memory;
        LONG x, y; // the control's place afterwards, from (5, 6)
    };
    for (const Case& c : {Case{true, 5, 6}, Case{false, 0, 0}}) {
        driver_->MoveOverlay(control, 5, 6);
        if (c.no_memory) cehost::fail_allocation(1);
        EXPECT_FALSE(SetControlState(*driver_, LX_CONTROL_RIGHT));
        cehost::fail_allocation(0);
        EXPECT_EQ(LXGetControlState(), state);
        EXPECT_EQ(std::pair(driver_->Overlays[control].X, driver_->Overlays[control].Y), std::pair(c.x, c.y));
    }
}

TEST_F(OverlayTest, AShapeMovesTheOverlayExceptWhereItsPositionIsMinusOne) {
    activate(kDirect);
    struct Case {
        LONG x, y, expected_x, expected_y;
    } cases[] = {{-1, -1, 3, 2}, {5, -1, 5, 2}, {-1, 4, 3, 4}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        driver_->MoveOverlay(1, 3, 2);
        Shape shape(2, 100);
        ASSERT_EQ(set_shape(1, shape, 0, 0, c.x, c.y), 2u);
        LONG x = 0, y = 0;
        ASSERT_TRUE(driver_->GetOverlayPosition(1, &x, &y));
        EXPECT_EQ(x, c.expected_x) << c.x << "," << c.y;
        EXPECT_EQ(y, c.expected_y) << c.x << "," << c.y;
    }
    LONG x = 0, y = 0;
    EXPECT_FALSE(driver_->GetOverlayPosition(2, &x, &y));
}

// The one transparent pixel of the 3 x 3 image is (1, 2).
TEST_F(OverlayTest, DrawsThroughTheMaskFromTheImageColumnTheViewCutsAtAndHidingRestoresThePanel) {
    struct Case {
        const char* name;
        POINT at, hot;
        RECTL target, source;
    } cases[] = {
        {"inside", {4, 2}, {1, 1}, {3, 1, 6, 4}, {0, 0, 3, 3}},
        {"left of the view", {0, 2}, {1, 1}, {0, 1, 2, 4}, {1, 0, 3, 3}},
        {"above and left", {0, 0}, {2, 2}, {0, 0, 1, 1}, {2, 2, 3, 3}},
        {"right of the view", {7, 3}, {0, 0}, {7, 3, 8, 6}, {0, 0, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activate(kDirect);
        const std::vector<ULONG> before = panel_->all();
        Shape shape(3, 100, {{1, 2}});
        show(1, shape, c.hot.x, c.hot.y, c.at.x, c.at.y);
        const LXOverlay& o = driver_->Overlays[1];
        const std::vector<Blit> calls = blits();
        ASSERT_GE(calls.size(), 2u);
        const Blit& save = calls[calls.size() - 2];
        const Blit& draw = calls.back();
        EXPECT_EQ(save.target, o.SaveUnder);
        EXPECT_EQ(save.source_rect, c.target);
        EXPECT_EQ(save.rop4, 0xCCCCu);
        EXPECT_EQ(draw.source, o.RotatedImage);
        EXPECT_EQ(draw.mask, o.RotatedMask);
        EXPECT_EQ(draw.target_rect, c.target);
        EXPECT_EQ(draw.source_rect, c.source);
        EXPECT_EQ(draw.mask_point.x, c.source.left);
        EXPECT_EQ(draw.mask_point.y, c.source.top);
        EXPECT_EQ(draw.rop4, 0xCCAAu);
        for (LONG y = 0; y < panel_->height(); ++y)
            for (LONG x = 0; x < panel_->width(); ++x) {
                LONG ix = x - c.at.x + c.hot.x, iy = y - c.at.y + c.hot.y;
                bool drawn = ix >= 0 && iy >= 0 && ix < 3 && iy < 3 && !shape.transparent(ix, iy);
                ULONG expected = drawn ? ULONG(100 + 10 * iy + ix) : before[size_t(y * panel_->width() + x)];
                EXPECT_EQ(panel_->get(x, y), expected) << x << "," << y;
            }
        RECT rect{};
        ASSERT_TRUE(driver_->GetOverlayRect(1, &rect));
        EXPECT_EQ(rectl(rect),
                  (RECTL{c.at.x - c.hot.x, c.at.y - c.hot.y, c.at.x - c.hot.x + 3, c.at.y - c.hot.y + 3}))
            << "not clipped to the view";

        driver_->HideOverlay(1, TRUE);
        EXPECT_FALSE(o.Visible);
        EXPECT_EQ(panel_->all(), before);
        driver_->DestroyOverlays();
    }
}

TEST_F(OverlayTest, ADrawingCallHidesOnlyTheOverlaysItTouchesAndShowsThemOverItsResult) {
    constexpr ULONG kFill = 0x00ABCD;
    struct Case {
        const char* name;
        RECTL rect;
        bool screen_is_source; // the screen is read into a memory surface instead
        bool hides0, hides1;
    } cases[] = {
        {"between them", {3, 0, 5, 3}, false, false, false},
        {"over the control", {0, 0, 2, 2}, false, true, false},
        {"over the pointer", {6, 4, 8, 6}, false, false, true},
        {"over both", {0, 0, 8, 6}, false, true, true},
        {"reading the pointer", {5, 3, 6, 4}, true, false, true},
        {"reading neither", {0, 4, 2, 6}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activate(kDirect);
        std::vector<ULONG> expected = panel_->all();
        Shape control(2, 100), pointer(2, 500);
        show(0, control, 0, 0, 1, 1); // (1, 1, 3, 3)
        show(1, pointer, 0, 0, 5, 3); // (5, 3, 7, 5)
        clear_blits();

        RECTL rect = c.rect;
        Pixels memory(8, 6, kBpp);
        BRUSHOBJ brush{kFill, nullptr, 0};
        if (c.screen_is_source) {
            POINTL from{rect.left, rect.top};
            RECTL to{0, 0, rect.right - rect.left, rect.bottom - rect.top};
            ASSERT_TRUE(driver_->DrvBitBlt(&memory.surface, driver_->PrimarySurface, nullptr, nullptr,
                                           nullptr, &to, &from, nullptr, nullptr, nullptr, 0xCCCC));
            // The copy saw the picture without the overlays.
            for (LONG y = 0; y < to.bottom; ++y)
                for (LONG x = 0; x < to.right; ++x)
                    EXPECT_EQ(memory.get(x, y), expected[size_t((y + rect.top) * 8 + x + rect.left)]);
        } else {
            ASSERT_TRUE(driver_->DrvBitBlt(driver_->PrimarySurface, nullptr, nullptr, nullptr, nullptr, &rect,
                                           nullptr, nullptr, &brush, nullptr, kSolidFill));
            for (LONG y = rect.top; y < rect.bottom; ++y)
                for (LONG x = rect.left; x < rect.right; ++x)
                    expected[size_t(y * 8 + x)] = kFill;
        }
        EXPECT_EQ(blits_of(0), c.hides0 ? 3u : 0u) << "restore, save, draw";
        EXPECT_EQ(blits_of(1), c.hides1 ? 3u : 0u);
        EXPECT_TRUE(driver_->Overlays[0].Visible && driver_->Overlays[1].Visible);
        EXPECT_EQ(driver_->Overlays[0].HideCount, 0);
        EXPECT_EQ(panel_->get(1, 1), 100u);
        EXPECT_EQ(panel_->get(6, 4), 511u);
        // Under the overlays lies the drawing's result.
        driver_->SetOverlayEnabled(-1, FALSE);
        EXPECT_EQ(panel_->all(), expected);
        driver_->DestroyOverlays();
    }
}

TEST_F(OverlayTest, HidingTheLowerOfTwoOverlappingOverlaysTakesTheHigherOffFirstAndPutsItBackOnTop) {
    activate(kDirect);
    const std::vector<ULONG> before = panel_->all();
    Shape control(3, 100), pointer(3, 500);
    show(0, control, 0, 0, 2, 2); // (2, 2, 5, 5)
    show(1, pointer, 0, 0, 3, 3); // (3, 3, 6, 6)
    const LXOverlay &low = driver_->Overlays[0], &high = driver_->Overlays[1];
    // Panel (x, y) as the two overlays over the original leave it, the higher one on top.
    auto composed = [&](bool with_low) {
        std::vector<ULONG> p = before;
        for (LONG y = 0; y < 6; ++y)
            for (LONG x = 0; x < 8; ++x) {
                if (x >= 3 && x < 6 && y >= 3 && y < 6)
                    p[size_t(y * 8 + x)] = ULONG(500 + 10 * (y - 3) + x - 3);
                else if (with_low && x >= 2 && x < 5 && y >= 2 && y < 5)
                    p[size_t(y * 8 + x)] = ULONG(100 + 10 * (y - 2) + x - 2);
            }
        return p;
    };
    ASSERT_EQ(panel_->all(), composed(true));

    struct Step {
        SURFOBJ* target;
        SURFOBJ* source;
    };
    auto steps = [] {
        std::vector<Step> s;
        for (const Blit& b : blits())
            s.push_back({b.target, b.source});
        return s;
    };
    auto expect_steps = [&](const std::vector<Step>& expected) {
        std::vector<Step> got = steps();
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].target, expected[i].target) << "step " << i;
            EXPECT_EQ(got[i].source, expected[i].source) << "step " << i;
        }
    };
    SURFOBJ* glass = &panel_->surface;

    clear_blits();
    driver_->HideOverlay(0, TRUE);
    expect_steps({{glass, high.SaveUnder},
                  {glass, low.SaveUnder},
                  {high.SaveUnder, glass},
                  {glass, high.RotatedImage}});
    EXPECT_FALSE(low.Visible);
    EXPECT_TRUE(high.Visible);
    EXPECT_EQ(panel_->all(), composed(false));

    clear_blits();
    driver_->ShowOverlay(0, TRUE);
    expect_steps({{glass, high.SaveUnder},
                  {low.SaveUnder, glass},
                  {glass, low.RotatedImage},
                  {high.SaveUnder, glass},
                  {glass, high.RotatedImage}});
    EXPECT_EQ(panel_->all(), composed(true));

    // Without cascade the higher overlay stays off until someone shows it.
    driver_->HideOverlay(0, FALSE);
    EXPECT_FALSE(high.Visible);
    driver_->SetOverlayEnabled(-1, FALSE);
    EXPECT_EQ(panel_->all(), before);
}

TEST_F(OverlayTest, OnATurnedPanelTheImageAndItsHotSpotTurnWithThePicture) {
    activate(kTurned);
    ASSERT_EQ(driver_->RelativeRotation, 90);
    const std::vector<ULONG> before = panel_->all();
    Shape shape(3, 100, {{2, 0}});
    show(1, shape, 1, 0, 3, 1); // image pixel (ix, iy) at virtual (2 + ix, 1 + iy)
    EXPECT_EQ(driver_->Overlays[1].ImageAngle, 90);
    for (LONG y = 0; y < panel_->height(); ++y)
        for (LONG x = 0; x < panel_->width(); ++x) {
            // Virtual (vx, vy) is panel (vy, 7 - vx).
            LONG ix = 7 - y - 2, iy = x - 1;
            bool drawn = ix >= 0 && iy >= 0 && ix < 3 && iy < 3 && !shape.transparent(ix, iy);
            ULONG expected = drawn ? ULONG(100 + 10 * iy + ix) : before[size_t(y * panel_->width() + x)];
            EXPECT_EQ(panel_->get(x, y), expected) << x << "," << y;
        }
    RECT rect{};
    ASSERT_TRUE(driver_->GetOverlayRect(1, &rect));
    EXPECT_EQ(rectl(rect), (RECTL{2, 1, 5, 4}));
    driver_->HideOverlay(1, TRUE);
    EXPECT_EQ(panel_->all(), before);
}

TEST_F(OverlayTest, SwitchingOffHidesEveryOverlayAndStopsTheThreadUntilTheNextActivation) {
    activate(kDirect);
    const std::vector<ULONG> before = panel_->all();
    Shape control(2, 100), pointer(2, 500);
    show(0, control, 0, 0, 1, 1);
    show(1, pointer, 0, 0, 5, 3);
    driver_->SetOverlayEnabled(0, FALSE);
    EXPECT_FALSE(driver_->Overlays[0].Visible);
    EXPECT_TRUE(driver_->Overlays[1].Visible);

    driver_->SetOverlayEnabled(0, TRUE);
    driver_->SwitchOverlaysOff();
    EXPECT_EQ(driver_->OverlayThread, nullptr);
    EXPECT_EQ(driver_->OverlayStopEvent, nullptr);
    EXPECT_EQ(driver_->OverlayDoneEvent, nullptr);
    for (const LXOverlay& o : driver_->Overlays)
        EXPECT_FALSE(o.Enabled || o.Visible);
    EXPECT_EQ(panel_->all(), before);

    // The next activation brings the thread back; with the control hidden, the overlays wait for
    // their device class.
    driver_->Config.Options |= LX_OPTION_HIDECONTROL;
    driver_->Activated = FALSE;
    ASSERT_TRUE(driver_->ActivateVirtualScreen(TRUE, driver_->PrimarySurface));
    EXPECT_NE(driver_->OverlayThread, nullptr);
    EXPECT_FALSE(driver_->Overlays[1].Enabled);
    EXPECT_EQ(panel_->all(), before);

    // Disabling the surface takes the overlays with it.
    driver_->DrvDisableSurface(nullptr);
    EXPECT_EQ(driver_->OverlayThread, nullptr);
    EXPECT_EQ(driver_->OverlayCount, 0u);
    EXPECT_FALSE(driver_->Overlays[1].Initialized);
    EXPECT_EQ(driver_->Overlays[1].Mask, nullptr);
}

// A cursor id names an icon of the table; any other id is taken for an icon's handle. A handle
// the overlay already shows needs no device context, one it does not show does.
TEST_F(OverlayTest, ACursorIdOutsideTheTableIsUsedAsTheIconHandle) {
    activate(kDirect);
    for (ULONG i = 0; i < LX_OVERLAY_ICONS; ++i)
        driver_->Icons[i] = reinterpret_cast<HANDLE>(UINT_PTR(0x5000 + i));
    driver_->IconCount = LX_OVERLAY_ICONS;
    auto handle = [](UINT_PTR value) { return reinterpret_cast<HANDLE>(value); };
    struct Case {
        DWORD cursor;
        UINT_PTR shown; // the overlay's ImageHandle before the call
        BOOL result;
    } cases[] = {
        {12345, 12345, TRUE},      {32512, 0x5000, TRUE},  {32649, 0x5000 + 15, TRUE},
        {32643, 0x5000 + 8, TRUE}, {32647, 32647, TRUE},   {32646, 0x5000 + 5, TRUE},
        {32512, 12345, FALSE},     {12345, 0x5000, FALSE},
    };
    for (const Case& c : cases) {
        driver_->Overlays[1].ImageHandle = handle(c.shown);
        EXPECT_EQ(driver_->SetOverlayCursor(1, c.cursor), c.result) << c.cursor << " showing " << c.shown;
    }
    driver_->Overlays[1].ImageHandle = handle(0x5000 + 16);
    EXPECT_TRUE(driver_->SetOverlayImage(1, 16));
    // An index outside the table is no image: the overlay goes.
    EXPECT_TRUE(driver_->SetOverlayImage(1, 17));
    EXPECT_EQ(driver_->Overlays[1].ImageHandle, nullptr);
    EXPECT_FALSE(driver_->SetOverlayCursor(2, 32512));
    driver_->IconCount = 0; // the handles are made up: nothing to destroy
}

} // namespace
} // namespace overlaytest
