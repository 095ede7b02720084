// Screen refresh: the changed area of a drawing call, when a refresh happens at all, what it
// transfers, activation with its borders and target switch, and scrolling of the view.
#include "engine/engine_callbacks.h"
#include "engine/exports.h"
#include "engine/frame_buffer.h"
#include "engine/pixel_access.h"
#include "engine/transfer/transfer.h"
#include "engine/video_driver.h"

#include "support/test_device.h"
#include "test_pixels.h"

#include <cehost/system.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

// Found by argument lookup for the platform's global RECTL.
bool operator==(const RECTL& a, const RECTL& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::ostream& operator<<(std::ostream& out, const RECTL& r) {
    return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace {

using enginetest::Pixels;

// One recorded call of the device's DrvAnyBlt. Surfaces compare by address, so an expected Blit
// has to name the very surface object, not one with equal contents.
struct Blit {
    SURFOBJ* target;
    SURFOBJ* source;
    RECTL target_rect;
    RECTL source_rect; // zero without a source rectangle
    ROP4 rop4;
    bool operator==(const Blit&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Blit& b) {
    return out << "{" << b.target << " <- " << b.source << " " << b.target_rect << " from " << b.source_rect
               << " rop " << std::hex << b.rop4 << std::dec << "}";
}
// In call order, which tests compare too. SetUp and activate() empty it, so a test sees the calls
// made after its own activation unless it activates again itself.
std::vector<Blit> g_blits;
// Stands in for the device's blit: every call is recorded, and simple ones are also carried out so
// that tests can read the panel's pixels afterwards.
BOOL fake_any_blt(SURFOBJ* target, SURFOBJ* source, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, POINTL*,
                  RECTL* target_rect, RECTL* source_rect, POINTL*, BRUSHOBJ*, POINTL*, ROP4 rop4, ULONG,
                  ULONG) {
    // Recorded before the early return below, so that blits which change no pixels still count.
    // The rectangles are copied, since the caller's may be locals.
    g_blits.push_back({target, source, *target_rect, source_rect ? *source_rect : RECTL{}, rop4});
    // Copies and black fills between surfaces with pixels really happen, so the glass can be read.
    const LXPlainPixels* pixels = target->pvScan0 ? LXPlainPixelsOf(target->iBitmapFormat) : nullptr;
    // A source copy needs a source rectangle here. Without one the call is only recorded, as is
    // any other raster operation, such as the 0xF0F0 of the drawing test.
    bool copies = rop4 == 0xCCCC && source && source->pvScan0 && source_rect;
    if (!pixels || !(copies || rop4 == 0x0000)) return TRUE;
    for (LONG y = target_rect->top; y < target_rect->bottom; ++y)
        for (LONG x = target_rect->left; x < target_rect->right; ++x) {
            // Source and target advance together, one pixel for one, from their own corners. There
            // is no stretching: the size comes from the target rectangle alone.
            LONG sx = copies ? source_rect->left + x - target_rect->left : 0;
            LONG sy = copies ? source_rect->top + y - target_rect->top : 0;
            // Like the device, nothing outside either surface.
            if (x >= target->sizlBitmap.cx || y >= target->sizlBitmap.cy) continue;
            // A pixel with no source keeps its target value. This is what lets a 480 x 640 copy
            // out of a 240 x 320 panel run without reading past its rows.
            if (copies && (sx >= source->sizlBitmap.cx || sy >= source->sizlBitmap.cy)) continue;
            // The source is read with the target's pixel routine, so both surfaces must have the
            // same format. In these tests both are made with kBpp.
            ULONG value = copies ? pixels->Get(LXSurfaceRow(source, sy), sx) : 0;
            pixels->Put(LXSurfaceRow(target, y), x, value);
        }
    return TRUE;
}
// Succeeds without recording or drawing, so a path call adds nothing to g_blits except the refresh
// that follows it.
BOOL fake_fill_path(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) {
    return TRUE;
}

// A path GWES enumerates one point per step.
std::vector<POINTFIX> g_path;
// The enumeration's place in g_path. It is shared state, so one walk must end before the next
// begins.
size_t g_path_next = 0;
void fake_path_start(PATHOBJ*) {
    g_path_next = 0;
}
// Returns whether points remain after this one, as the driver's loop expects: with two points the
// first call gives TRUE and the second FALSE, yet the second still delivers its point. An empty
// path gives a count of 0, a null pointer and FALSE at once.
BOOL fake_path_enum(PATHOBJ*, PATHDATA* data) {
    data->flags = 0;
    data->count = g_path_next < g_path.size() ? 1 : 0;
    data->pptfx = data->count ? &g_path[g_path_next++] : nullptr;
    return g_path_next < g_path.size();
}

// One screen set-up: the virtual screen's size and orientation, then the panel's own. activate()
// copies it into the driver's configuration.
struct View {
    DWORD width, height, orientation;
    DWORD panel_width, panel_height, panel_orientation;
    // In percent, used for both axes: 100 is full size and 50 halves the picture.
    LONG zoom;
};

// Used for the frame buffer and the panel alike, so copies between them need no colour conversion
// and a pixel holds the test's numbering unchanged.
constexpr ULONG kBpp = 32;

// Runs the real driver object over memory surfaces, with the device's blit and path fill replaced
// by the fakes above. SetUp makes the driver and its primary surface; a test then calls activate()
// to get pixels and a view, except where it sets ViewRect by hand.
class RefreshTest : public testing::Test {
  protected:
    void SetUp() override {
        driver_ = LXGetVideoDriver(LX_DEVICE_INTERNAL);
        ASSERT_NE(driver_, nullptr);
        // Replaced before any activation, because activation itself clears and copies through the
        // device's blit.
        driver_->DeviceTable.Table.DrvAnyBlt = fake_any_blt;
        driver_->DeviceTable.Table.DrvFillPath = fake_fill_path;
        // Without both callbacks the driver cannot find a path's bounds and would take the whole
        // view as changed, so the path cases depend on them.
        ENGCALLBACKS callbacks{};
        callbacks.PATHOBJ_vEnumStart = fake_path_start;
        callbacks.PATHOBJ_bEnum = fake_path_enum;
        LXTakeEngineCallbacks(&callbacks);
        // The surface that stands for the screen in drawing calls. It has no pixels of its own:
        // the driver draws to RenderTarget instead.
        driver_->PrimarySurface = LXCreateSurface(static_cast<DHSURF>(driver_), static_cast<DHPDEV>(driver_),
                                                  nullptr, 0, 0, 0, LXSurfaceMemory::None);
        ASSERT_NE(driver_->PrimarySurface, nullptr);
        g_blits.clear();
        g_path.clear();
    }
    void TearDown() override {
        // These point into surfaces owned by frame_, panel_ or a test, not by the driver, so the
        // driver lets go of them before it is released.
        driver_->VirtualFrameBuffer = nullptr;
        driver_->DeviceSurface = nullptr;
        driver_->RenderTarget = nullptr;
        // The primary and the scale surface are freed while the driver still exists; its release
        // comes last.
        LXFreeSurface(driver_->PrimarySurface);
        LXFreeSurface(driver_->ScaleSurface);
        LXReleaseVideoDriver(driver_);
    }

    // VIEW's configuration over fresh pixels: the frame buffer numbered pixel by pixel, the
    // panel all 0xEE; then the first drawing's activation.
    void activate(const View& view, BOOL full = FALSE) {
        LXConfiguration& c = driver_->Config;
        c.Bpp = c.PhysicalMode.Bpp = kBpp;
        c.Width = view.width;
        c.Height = view.height;
        c.Orientation = view.orientation;
        c.ZoomX = c.ZoomY = view.zoom;
        c.PhysicalMode.Width = view.panel_width;
        c.PhysicalMode.Height = view.panel_height;
        c.PhysicalMode.Orientation = view.panel_orientation;
        c.LogicalPixelsX = c.LogicalPixelsY = 96;
        // Replacing these destroys the surfaces of an earlier call, which the driver still points
        // to until the assignments below.
        frame_ = std::make_unique<Pixels>(LONG(view.width), LONG(view.height), kBpp);
        panel_ = std::make_unique<Pixels>(LONG(view.panel_width), LONG(view.panel_height), kBpp);
        // Each pixel's value tells where it came from: (12, 20) holds 20012. The values are
        // distinct because no test screen is 1000 pixels wide or more.
        for (LONG y = 0; y < LONG(view.height); ++y)
            for (LONG x = 0; x < LONG(view.width); ++x)
                frame_->put(x, y, ULONG(y * 1000 + x));
        // No frame buffer pixel has this value, the largest being 639 * 1000 + 479, so a panel
        // pixel still at 0xEEEEEEEE was never written.
        std::fill(panel_->bytes.begin(), panel_->bytes.end(), BYTE(0xEE));
        driver_->VirtualFrameBuffer = &frame_->surface;
        driver_->DeviceSurface = &panel_->surface;
        LXSetColourMasks(*driver_, false);
        // An activated driver returns from ActivateVirtualScreen at once, so a second activate()
        // in the same test would otherwise leave the old view in force.
        driver_->Activated = FALSE;
        ASSERT_TRUE(driver_->ActivateVirtualScreen(full, driver_->PrimarySurface));
        // Drops the clears and copies of the activation, so that tests count only what follows.
        g_blits.clear();
    }

    // Goes through RefreshArea, and so through its checks for activation, freezing and options,
    // which a direct call of RefreshRect would pass by.
    void refresh(RECTL rect, CLIPOBJ* clip = nullptr) {
        driver_->RefreshArea(driver_->PrimarySurface, clip, &rect, nullptr);
    }

    // Whether the panel shows what the reference rotation makes of the view.
    void expect_panel_is_reference_rotation(LONG angle) {
        // The whole panel is compared, so the turned view has to fill it, as kTurned's does: 320 x
        // 240 at 90 degrees becomes 240 x 320.
        Pixels expected(panel_->surface.sizlBitmap.cx, panel_->surface.sizlBitmap.cy, kBpp);
        RECTL view = {driver_->ViewRect.left, driver_->ViewRect.top, driver_->ViewRect.right,
                      driver_->ViewRect.bottom};
        LXReferenceRotate(*driver_, angle, &expected.surface, &frame_->surface, &view);
        EXPECT_EQ(panel_->bytes, expected.bytes);
    }

    CLXVideoDriver* driver_ = nullptr;
    // Owners of the pixels; the driver holds plain pointers to their surfaces.
    std::unique_ptr<Pixels> frame_, panel_;
    // Built with the fixture, before SetUp asks for the driver, and destroyed after TearDown has
    // released it.
    cetest::TestImage image_{"ppc-421-qvga"};
};

constexpr View kPanning = {480, 640, 0, 240, 320, 0, 100}; // plain copy, view 240 x 320
constexpr View kTurned = {320, 240, 90, 240, 320, 0, 100}; // the rotate-90 member, whole view
constexpr View kHalf = {240, 320, 0, 240, 320, 0, 50};     // scaled into a quarter of the panel
// Same size, no turn and no scaling: drawing goes straight to the panel, RenderTarget is
// DeviceSurface and a refresh has nothing to copy.
constexpr View kDirect = {240, 320, 0, 240, 320, 0, 100};

TEST_F(RefreshTest, ChangedAreaIsOneRectangleFromTargetClipAndPathInsideTheView) {
    // A marker for cases where ChangedArea returns FALSE; no real area has negative edges, since
    // the view starts at (100, 100).
    constexpr RECTL kNoArea = {-1, -1, -1, -1};
    // Each case starts from the target or the view, is cut by a non-trivial clip's bounds, then by
    // the path's bounds, then by the view; an empty result at any step means no area. For the
    // path, the bottom is (1800 + 15) >> 4 = 113, plus one for the exclusive edge, 114.
    struct Case {
        const char* name;
        int clip_complexity; // -1: no clip object
        RECTL clip_bounds;
        bool has_rect;
        RECTL rect;
        std::vector<POINTFIX> path;
        RECTL expected; // kNoArea: none
    } cases[] = {
        {"nothing given is the view", -1, {}, false, {}, {}, {100, 100, 340, 420}},
        {"target clipped to the view", -1, {}, true, {0, 0, 150, 150}, {}, {100, 100, 150, 150}},
        {"target outside the view", -1, {}, true, {0, 0, 50, 50}, {}, kNoArea},
        {"trivial clip without target", DC_TRIVIAL, {0, 0, 999, 999}, false, {}, {}, kNoArea},
        {"trivial clip around a path",
         DC_TRIVIAL,
         {0, 0, 1, 1},
         false,
         {},
         {{2000, 1600}, {2400, 1800}},
         {125, 100, 151, 114}},
        {"trivial clip ignores its bounds",
         DC_TRIVIAL,
         {0, 0, 1, 1},
         true,
         {120, 130, 200, 210},
         {},
         {120, 130, 200, 210}},
        {"rectangle clip meets target",
         DC_RECT,
         {110, 110, 130, 130},
         true,
         {120, 120, 200, 200},
         {},
         {120, 120, 130, 130}},
        {"complex clip apart from target", DC_COMPLEX, {0, 0, 50, 50}, true, {60, 60, 200, 200}, {}, kNoArea},
        {"clip bounds alone, cut by the view",
         DC_COMPLEX,
         {90, 200, 120, 500},
         false,
         {},
         {},
         {100, 200, 120, 420}},
        // 28.4: (125, 100) and (150, 112.5) round out to (125, 100, 151, 114).
        {"path bounds", -1, {}, false, {}, {{2000, 1600}, {2400, 1800}}, {125, 100, 151, 114}},
        {"path outside the view", -1, {}, false, {}, {{0, 0}, {160, 160}}, kNoArea},
        {"path apart from the target",
         -1,
         {},
         true,
         {200, 200, 300, 300},
         {{2000, 1600}, {2400, 1800}},
         kNoArea},
    };
    // ChangedArea reads only the view, so no activation is needed. A view away from the origin
    // shows cuts on the left and top as well.
    driver_->ViewRect = {100, 100, 340, 420};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLIPOBJ clip{};
        clip.iDComplexity = BYTE(c.clip_complexity < 0 ? 0 : c.clip_complexity);
        clip.rclBounds = c.clip_bounds;
        // The points travel through g_path and the fake enumeration; the PATHOBJ below is blank
        // and only its address matters.
        g_path = c.path;
        PATHOBJ path{};
        // Prefilled with a value no case expects, so a TRUE returned without writing the area
        // would fail.
        RECTL area{-7, -7, -7, -7};
        BOOL found =
            driver_->ChangedArea(c.clip_complexity < 0 ? nullptr : &clip, c.has_rect ? &c.rect : nullptr,
                                 c.path.empty() ? nullptr : &path, &area);
        if (c.expected == kNoArea) {
            EXPECT_FALSE(found);
        } else {
            EXPECT_TRUE(found);
            EXPECT_EQ(area, c.expected);
        }
    }
}

// The transfers a drawing call makes: the plain copies out of the frame buffer, apart from the
// drawing itself.
TEST_F(RefreshTest, DrawingTransfersItsAreaOnlyInVirtualModeAndInsideTheView) {
    // The view is (0, 0, 240, 320) throughout. The path at x 230 spans 230 to 235 and gives right
    // edge 236; at x 245 it lies wholly right of the view, so nothing is transferred.
    struct Case {
        const char* name;
        View view;
        bool path;   // DrvFillPath, else DrvBitBlt over the whole screen
        LONG path_x; // left of a 5 x 10 pixel path at y 300
        std::vector<RECTL> transfers;
    } cases[] = {
        {"blit in virtual mode", kPanning, false, 0, {{0, 0, 240, 320}}},
        {"path in virtual mode", kPanning, true, 230, {{230, 300, 236, 311}}},
        {"blit in direct mode", kDirect, false, 0, {}},
        {"path in direct mode", kDirect, true, 230, {}},
        {"path outside the view", kPanning, true, 245, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activate(c.view);
        // Pixels to 28.4 fixed point: times 16.
        g_path = {{c.path_x * 16, 300 * 16}, {(c.path_x + 5) * 16, 310 * 16}};
        PATHOBJ path{};
        RECTL rect = {0, 0, 480, 640};
        BOOL drawn =
            c.path ? driver_->DrvFillPath(driver_->PrimarySurface, &path, nullptr, nullptr, nullptr, 0, 0)
                   : driver_->DrvBitBlt(driver_->PrimarySurface, nullptr, nullptr, nullptr, nullptr, &rect,
                                        nullptr, nullptr, nullptr, nullptr, 0xF0F0);
        ASSERT_TRUE(drawn);
        // The drawing call itself has no source surface, so a Blit that reads from the frame
        // buffer can only be a transfer.
        std::vector<Blit> transfers;
        for (const Blit& b : g_blits)
            if (b.source == &frame_->surface) transfers.push_back(b);
        std::vector<Blit> expected;
        for (const RECTL& r : c.transfers)
            expected.push_back({&panel_->surface, &frame_->surface, r, r, 0xCCCC});
        EXPECT_EQ(transfers, expected);
        // Nothing else may reach the device: the blit counts one for the drawing itself, the path
        // none, as its fake records nothing.
        EXPECT_EQ(g_blits.size(), (c.path ? 0u : 1u) + expected.size());
    }
}

TEST_F(RefreshTest, NoRefreshWhenInactiveOffScreenOrSwitchedOffByTheOptions) {
    // Every case sets the options, the external display and the activation anew, so none inherits
    // a state from the one before. The touch pad option stops refreshes only together with an
    // external display, and only on the internal device, which SetUp chose.
    struct Case {
        const char* name;
        DWORD options;
        DWORD external;
        BOOL activated;
        bool on_screen;
        bool refreshes;
    } cases[] = {
        {"plain", 0, 0, TRUE, true, true},
        {"not activated", 0, 0, FALSE, true, false},
        {"other surface", 0, 0, TRUE, false, false},
        {"no refresh option", LX_OPTION_NOREFRESH, 0, TRUE, true, false},
        {"touch pad with an external display", LX_OPTION_TOUCHPAD, 3, TRUE, true, false},
        {"touch pad without one", LX_OPTION_TOUCHPAD, 0, TRUE, true, true},
    };
    activate(kPanning);
    SURFOBJ other{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_blits.clear();
        driver_->Config.Options = c.options;
        driver_->Config.ExtDisplayDevice = c.external;
        driver_->Activated = c.activated;
        RECTL rect = {10, 10, 20, 20};
        driver_->RefreshArea(c.on_screen ? driver_->PrimarySurface : &other, nullptr, &rect, nullptr);
        // An unscaled refresh is exactly one device blit.
        EXPECT_EQ(g_blits.size(), c.refreshes ? 1u : 0u);
    }
}

TEST_F(RefreshTest, FrozenDrawingReachesThePanelOnlyWithTheFullRefreshOnThawing) {
    activate(kTurned);
    const std::vector<BYTE> untouched = panel_->bytes;
    driver_->SetUpdatesFrozen(TRUE);
    // Both ways in are tried while frozen: the refresh after a drawing call, and RefreshAll, which
    // ends in the same RefreshArea.
    refresh({0, 0, 320, 240});
    RECTL view = {0, 0, 320, 240};
    driver_->RefreshAll(&view);
    EXPECT_EQ(panel_->bytes, untouched);

    // Only the change from frozen to not frozen refreshes, and it covers the whole view, since
    // nothing remembers which areas were drawn meanwhile.
    driver_->SetUpdatesFrozen(FALSE);
    expect_panel_is_reference_rotation(90);
}

TEST_F(RefreshTest, ARectangleGoesThroughTheRotationOnlyWhereItChanged) {
    activate(kTurned);
    refresh({10, 20, 12, 21});
    // At 90 degrees virtual (x, y) lands on panel (y, 319 - x).
    for (LONG y = 0; y < 320; ++y)
        for (LONG x = 0; x < 240; ++x) {
            // The two pixels (10, 20) and (11, 20) land on panel rows 319 - 10 = 309 and 319 - 11
            // = 308, in column 20. The right edge 12 is exclusive, so row 307 stays untouched.
            bool changed = x == 20 && (y == 309 || y == 308);
            // Turning the panel row back gives the virtual x: row 309 must show 20010 and row 308
            // must show 20011.
            ULONG expected = changed ? ULONG(20 * 1000 + (319 - y)) : 0xEEEEEEEEu;
            ASSERT_EQ(panel_->get(x, y), expected) << x << "," << y;
        }
}

TEST_F(RefreshTest, ScrollViewClampsToTheVirtualScreenAndRefreshesTheNewView) {
    // The view is 240 x 320 on a 480 x 640 screen, so left ends at 240 and top at 320. From left
    // 20 the right edge is 260, and a move of 500 is cut to 480 - 260 = 220, ending at 240. From
    // top 100 a move of -130 is cut to -100, while the 7 across is kept.
    struct Case {
        const char* name;
        LONG start_left, start_top;
        LONG dx, dy;
        DWORD options;
        LONG left, top; // where the view ends up
    } cases[] = {
        {"left beyond the edge moves only to it", 20, 0, -50, 0, 0, 0, 0},
        {"right beyond the edge", 20, 0, 500, 0, 0, 240, 0},
        {"down and up", 0, 100, 7, -130, 0, 7, 0},
        {"to the bottom", 0, 300, 0, 50, 0, 0, 320},
        {"no stylus pan brings it home", 30, 40, 5, 5, 0x20, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activate(kPanning);
        // ScrollView takes offsets, so this reaches the start position from the origin. It comes
        // before the options are set, because the last case's option would hold the view at home.
        driver_->ScrollView(c.start_left, c.start_top);
        driver_->Config.Options = c.options;
        g_blits.clear();
        driver_->ScrollView(c.dx, c.dy);
        const RECT& v = driver_->ViewRect;
        EXPECT_EQ(v.left, c.left);
        EXPECT_EQ(v.top, c.top);
        EXPECT_EQ(v.right - v.left, 240);
        EXPECT_EQ(v.bottom - v.top, 320);
        // Edge scrolling starts 5 pixels inside the moved view.
        EXPECT_EQ(driver_->ScrollRect.left, c.left + 5);
        // The margin is 96 * 5 / 96 = 5 panel pixels, so the lower edge lies at 320 - 5 = 315
        // below the view's top.
        EXPECT_EQ(driver_->ScrollRect.bottom, c.top + 315);
        ASSERT_EQ(g_blits.size(), 1u);
        // The source rectangle moves with the view, while the target remains the whole panel.
        EXPECT_EQ(g_blits[0], (Blit{&panel_->surface,
                                    &frame_->surface,
                                    {0, 0, 240, 320},
                                    {c.left, c.top, c.left + 240, c.top + 320},
                                    0xCCCC}));
        // Otherwise the next case's start scroll would run under this case's options.
        driver_->Config.Options = 0;
    }
}

// Both offsets clamp to zero at the origin, and ScrollView returns before it hides overlays or
// copies anything.
TEST_F(RefreshTest, AScrollThatCannotMoveRefreshesNothing) {
    activate(kPanning);
    driver_->ScrollView(-5, -5);
    driver_->ScrollView(0, 0);
    EXPECT_TRUE(g_blits.empty());
    EXPECT_EQ(driver_->ViewRect.left, 0);
    EXPECT_EQ(driver_->ViewRect.top, 0);
}

TEST_F(RefreshTest, AHalfSizeScreenClearsTheBordersAndLaterDrawsOnlyTheScaledArea) {
    activate(kHalf); // activation happens before g_blits is cleared: activate again to see it
    const Blit clear = {&panel_->surface, nullptr, {0, 0, 240, 320}, {}, 0x0000};
    // The first activation has already blackened the panel; without this refill the pixel check
    // below would pass even if the second one cleared nothing.
    std::fill(panel_->bytes.begin(), panel_->bytes.end(), BYTE(0xEE));
    driver_->Activated = FALSE;
    ASSERT_TRUE(driver_->ActivateVirtualScreen(FALSE, driver_->PrimarySurface));
    // An activation that is not full only clears the borders; the picture itself waits for the
    // next drawing call.
    ASSERT_EQ(g_blits.size(), 1u);
    EXPECT_EQ(g_blits[0], clear);
    ASSERT_NE(driver_->ScaleSurface, nullptr);
    SURFOBJ* scaled = driver_->ScaleSurface;
    for (ULONG pixel = 0; pixel < 240 * 320; ++pixel)
        ASSERT_EQ(panel_->get(LONG(pixel % 240), LONG(pixel / 240)), 0u) << pixel;

    // Halving rounds outwards so that no touched panel pixel is missed: x 11 to 12 becomes 5 to 6,
    // and y 0 to 3 becomes 0 to 2.
    struct Case {
        RECTL draw;
        RECTL panel;
    } cases[] = {
        {{0, 0, 240, 320}, {0, 0, 120, 160}},
        {{10, 10, 20, 20}, {5, 5, 10, 10}},
        {{11, 0, 12, 3}, {5, 0, 6, 2}},
    };
    for (const Case& c : cases) {
        g_blits.clear();
        refresh(c.draw);
        ASSERT_EQ(g_blits.size(), 1u);
        // Both rectangles are the same because the scale surface already holds the picture in
        // panel coordinates; the device copies it without scaling.
        EXPECT_EQ(g_blits[0], (Blit{&panel_->surface, scaled, c.panel, c.panel, 0xCCCC}));
    }

    // A full activation of the same screen clears and refreshes the whole scaled view.
    g_blits.clear();
    // The render target stays the same this time, so the refresh comes from the shrinking branch
    // and no picture is carried over.
    driver_->Activated = FALSE;
    ASSERT_TRUE(driver_->ActivateVirtualScreen(TRUE, driver_->PrimarySurface));
    ASSERT_EQ(g_blits.size(), 2u);
    EXPECT_EQ(g_blits[0], clear);
    EXPECT_EQ(g_blits[1], (Blit{&panel_->surface, scaled, {0, 0, 120, 160}, {0, 0, 120, 160}, 0xCCCC}));
}

TEST_F(RefreshTest, AFullActivationCarriesThePictureAcrossARenderTargetSwitch) {
    // Direct mode first, so that the panel is the render target whose picture the later switch has
    // to keep.
    activate(kDirect, TRUE);
    ASSERT_EQ(driver_->RenderTarget, &panel_->surface);
    // The next configuration pans a larger screen: the panel's picture moves into the frame buffer,
    // the panel is cleared and shows the view.
    driver_->Config.Width = 480;
    driver_->Config.Height = 640;
    Pixels larger(480, 640, kBpp);
    driver_->VirtualFrameBuffer = &larger.surface;
    driver_->Activated = FALSE;
    ASSERT_TRUE(driver_->ActivateVirtualScreen(TRUE, driver_->PrimarySurface));
    EXPECT_EQ(driver_->RenderTarget, &larger.surface);
    // The order matters: the panel's picture is copied out before the panel is cleared, and only
    // then is the view shown. The first copy has the new screen's size, larger than the panel it
    // reads from.
    std::vector<Blit> expected = {
        {&larger.surface, &panel_->surface, {0, 0, 480, 640}, {0, 0, 480, 640}, 0xCCCC},
        {&panel_->surface, nullptr, {0, 0, 240, 320}, {}, 0x0000},
        {&panel_->surface, &larger.surface, {0, 0, 240, 320}, {0, 0, 240, 320}, 0xCCCC},
    };
    EXPECT_EQ(g_blits, expected);
    // The local surface is destroyed before TearDown runs, so the driver must drop its pointer
    // here.
    driver_->VirtualFrameBuffer = nullptr;
}

TEST_F(RefreshTest, ActivationIsOnceAndFailsWithoutTransferRoutines) {
    activate(kPanning);
    driver_->Config.Bpp = 7; // no pixel routines for this depth
    // Still activated, so the call succeeds at once without looking at the depth or touching the
    // panel, even though a full activation was asked for.
    EXPECT_TRUE(driver_->ActivateVirtualScreen(TRUE, driver_->PrimarySurface));
    EXPECT_TRUE(g_blits.empty());

    // Now the transfer routines really have to be chosen, and the failure must leave the driver
    // inactive.
    driver_->Activated = FALSE;
    EXPECT_FALSE(driver_->ActivateVirtualScreen(FALSE, driver_->PrimarySurface));
    EXPECT_FALSE(driver_->Activated);
    // The panel's drivers come back at the next start.
    EXPECT_TRUE(cehost::reset_requested());
    // The request is kept by the host, not by the driver, so releasing the driver in TearDown is
    // not relied on to withdraw it.
    cehost::clear_reset_request();
    RECTL rect = {0, 0, 10, 10};
    // After the failed activation drawing must not reach the panel, since no transfer has been set
    // up for this depth.
    driver_->RefreshArea(driver_->PrimarySurface, nullptr, &rect, nullptr);
    EXPECT_TRUE(g_blits.empty());
}

} // namespace
