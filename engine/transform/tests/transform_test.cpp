// Coordinate transformations between the virtual screen and the panel: the coefficients, the
// point and rectangle mappings, the view, and the timed take of TransformLock.
#include "engine/exports.h"
#include "engine/video_driver.h"

#include "support/test_device.h"

#include <cehost/clock.h>

#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The glass is 240 x 320; turned by 90 degrees its device driver draws on a 320 x 240 surface.
struct Screen {
    // Width, height and orientation of the virtual screen; make() copies them into Config
    // unchanged.
    DWORD width, height, orientation;
    // Either a percentage or a code: the cases below use 1 for stretch, 2 for fit width and 3 for
    // fit height.
    LONG zoom_x, zoom_y;
    // The panel's physical mode as its device driver reports it, so a turned panel gives its
    // surface size here and not the size of the glass.
    DWORD panel_width = 240, panel_height = 320, panel_orientation = 0;
    DWORD logical_pixels = 96;
};

// The two mappings are checked one after the other: view through mode 1 must give panel, and panel
// through mode 0 must give back. At 50 % back can differ from view, since 479 * 50 / 100 truncates
// to 239 and 239 * 100 / 50 is 478.
struct Corner {
    POINT view;  // a virtual point
    POINT panel; // where mode 1 puts it
    POINT back;  // where mode 0 puts the panel point
};

// Right and bottom are exclusive and round outward, so a rectangle can grow on the way back. At 50
// % the edge 3 becomes ((3 * 256 - 1) * 50 / 100 >> 8) + 1 = 2, and that edge becomes ((2 * 256 -
// 1) * 100 / 50 >> 8) + 1 = 4.
struct RectCase {
    RECT view;
    RECT panel; // mode 1
    RECT back;  // mode 0 of the panel rectangle
};

// The rotation is the virtual orientation less the panel's, with 360 added when negative. The
// panel size has the physical turn undone; the target size is the surface's extent along the
// virtual axes.
struct Geometry {
    LONG relative_rotation, panel_width, panel_height, target_width, target_height;
};

// The terms are compared as stored and are not reduced: 50 % must appear as 50/100, and a stretch
// of 480 onto 240 as 240/480.
struct Ratios {
    LONG x_num, x_den, y_num, y_den;
};

struct Scroll {
    RECT view;  // ScrollRect
    RECT panel; // ScrollRect on the panel
};

// One screen with the state InitializeView must leave. The members with defaults are optional
// checks: an empty list or optional skips its part of the test, so a case names only what it is
// about.
struct Case {
    const char* name;
    Screen screen;
    RECT view;
    // A shrink flag is set when the scaled virtual extent falls short of the target. For (3, 3) on
    // 320 x 480 the width gives 320 * 320 / 480 = 213, less than 240, while the height gives
    // exactly 320 and leaves its flag clear.
    BOOL full_view, shrink_x, shrink_y;
    std::vector<Corner> corners = {};
    std::optional<Geometry> geometry = {};
    std::optional<Ratios> ratios = {};
    std::vector<RectCase> rects = {};
    std::vector<ULONG> identity_modes = {}; // modes that hand back points and rectangles untouched
    std::optional<Scroll> scroll = {};
};

// The physical mode of the panel turned by 90 degrees: the surface's size.
Screen on_turned_panel(DWORD width, DWORD height, DWORD orientation, LONG zoom) {
    // One zoom serves both axes. Because 90 % 180 is not 0, InitializeCoordinateTransformations
    // swaps 320 x 240 back to a PanelWidth of 240 and a PanelHeight of 320.
    return {width, height, orientation, zoom, zoom, 320, 240, 90};
}

// Corners of each view in the order top left, top right, bottom left, bottom right.
const std::vector<Case> kCases = {
    // Upright panel, 100 %.
    {.name = "virtual 0 on a panel at 0, 100 %",
     .screen = {240, 320, 0, 100, 100},
     .view = {0, 0, 240, 320},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .corners = {{{0, 0}, {0, 0}, {0, 0}},
                 {{239, 0}, {239, 0}, {239, 0}},
                 {{0, 319}, {0, 319}, {0, 319}},
                 {{239, 319}, {239, 319}, {239, 319}}},
     .ratios = Ratios{100, 100, 100, 100}},
    {.name = "virtual 90 on a panel at 0, 100 %: (0, 0) to (0, 319), (319, 239) to (239, 0)",
     .screen = {320, 240, 90, 100, 100},
     .view = {0, 0, 320, 240},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .corners = {{{0, 0}, {0, 319}, {0, 0}},
                 {{319, 0}, {0, 0}, {319, 0}},
                 {{0, 239}, {239, 319}, {0, 239}},
                 {{319, 239}, {239, 0}, {319, 239}}},
     .geometry = Geometry{90, 240, 320, 320, 240},
     .rects = {{{0, 0, 320, 240}, {0, 0, 240, 320}, {0, 0, 320, 240}},
               {{10, 20, 30, 25}, {20, 290, 25, 310}, {10, 20, 30, 25}}}},
    {.name = "virtual 180 on a panel at 0, 100 %",
     .screen = {240, 320, 180, 100, 100},
     .view = {0, 0, 240, 320},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .corners = {{{0, 0}, {239, 319}, {0, 0}},
                 {{239, 0}, {0, 319}, {239, 0}},
                 {{0, 319}, {239, 0}, {0, 319}},
                 {{239, 319}, {0, 0}, {239, 319}}}},
    {.name = "virtual 270 on a panel at 0, 100 %",
     .screen = {320, 240, 270, 100, 100},
     .view = {0, 0, 320, 240},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .corners = {{{0, 0}, {239, 0}, {0, 0}},
                 {{319, 0}, {239, 319}, {319, 0}},
                 {{0, 239}, {0, 0}, {0, 239}},
                 {{319, 239}, {0, 319}, {319, 239}}}},
    // Upright panel, 50 %: twice the virtual pixels; a panel pixel maps back to the first of its two.
    {.name = "virtual 0 on a panel at 0, 50 %: (0, 0, 3, 3) to (0, 0, 2, 2)",
     .screen = {480, 640, 0, 50, 50},
     .view = {0, 0, 480, 640},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .corners = {{{0, 0}, {0, 0}, {0, 0}},
                 {{479, 0}, {239, 0}, {478, 0}},
                 {{0, 639}, {0, 319}, {0, 638}},
                 {{479, 639}, {239, 319}, {478, 638}}},
     .ratios = Ratios{50, 100, 50, 100},
     .rects = {{{0, 0, 3, 3}, {0, 0, 2, 2}, {0, 0, 4, 4}}}},
    {.name = "virtual 90 on a panel at 0, 50 %",
     .screen = {640, 480, 90, 50, 50},
     .view = {0, 0, 640, 480},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .corners = {{{0, 0}, {0, 319}, {0, 0}},
                 {{639, 0}, {0, 0}, {638, 0}},
                 {{0, 479}, {239, 319}, {0, 478}},
                 {{639, 479}, {239, 0}, {638, 478}}}},
    {.name = "virtual 180 on a panel at 0, 50 %",
     .screen = {480, 640, 180, 50, 50},
     .view = {0, 0, 480, 640},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .corners = {{{0, 0}, {239, 319}, {0, 0}},
                 {{479, 0}, {0, 319}, {478, 0}},
                 {{0, 639}, {239, 0}, {0, 638}},
                 {{479, 639}, {0, 0}, {478, 638}}}},
    {.name = "virtual 270 on a panel at 0, 50 %",
     .screen = {640, 480, 270, 50, 50},
     .view = {0, 0, 640, 480},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .corners = {{{0, 0}, {239, 0}, {0, 0}},
                 {{639, 0}, {239, 319}, {638, 0}},
                 {{0, 479}, {0, 0}, {0, 478}},
                 {{639, 479}, {0, 319}, {638, 478}}}},
    // Turned panel, 100 %: the corners land on the corners of its 320 x 240 surface.
    {.name = "virtual 0 on a panel at 90, 100 %: the relative turn -90 counts as 270",
     .screen = on_turned_panel(240, 320, 0, 100),
     .view = {0, 0, 240, 320},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .corners = {{{0, 0}, {319, 0}, {0, 0}},
                 {{239, 0}, {319, 239}, {239, 0}},
                 {{0, 319}, {0, 0}, {0, 319}},
                 {{239, 319}, {0, 239}, {239, 319}}},
     .geometry = Geometry{270, 240, 320, 240, 320}},
    {.name = "virtual 90 on a panel at 90, 100 %",
     .screen = on_turned_panel(320, 240, 90, 100),
     .view = {0, 0, 320, 240},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .corners = {{{0, 0}, {0, 0}, {0, 0}},
                 {{319, 0}, {319, 0}, {319, 0}},
                 {{0, 239}, {0, 239}, {0, 239}},
                 {{319, 239}, {319, 239}, {319, 239}}},
     .geometry = Geometry{0, 240, 320, 320, 240}},
    {.name = "virtual 180 on a panel at 90, 100 %",
     .screen = on_turned_panel(240, 320, 180, 100),
     .view = {0, 0, 240, 320},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .corners = {{{0, 0}, {0, 239}, {0, 0}},
                 {{239, 0}, {0, 0}, {239, 0}},
                 {{0, 319}, {319, 239}, {0, 319}},
                 {{239, 319}, {319, 0}, {239, 319}}}},
    {.name = "virtual 270 on a panel at 90, 100 %",
     .screen = on_turned_panel(320, 240, 270, 100),
     .view = {0, 0, 320, 240},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .corners = {{{0, 0}, {319, 239}, {0, 0}},
                 {{319, 0}, {0, 239}, {319, 0}},
                 {{0, 239}, {319, 0}, {0, 239}},
                 {{319, 239}, {0, 0}, {319, 239}}}},
    // Turned panel, 50 %.
    {.name = "virtual 0 on a panel at 90, 50 %",
     .screen = on_turned_panel(480, 640, 0, 50),
     .view = {0, 0, 480, 640},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .corners = {{{0, 0}, {319, 0}, {0, 0}},
                 {{479, 0}, {319, 239}, {478, 0}},
                 {{0, 639}, {0, 0}, {0, 638}},
                 {{479, 639}, {0, 239}, {478, 638}}}},
    {.name = "virtual 90 on a panel at 90, 50 %",
     .screen = on_turned_panel(640, 480, 90, 50),
     .view = {0, 0, 640, 480},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .corners = {{{0, 0}, {0, 0}, {0, 0}},
                 {{639, 0}, {319, 0}, {638, 0}},
                 {{0, 479}, {0, 239}, {0, 478}},
                 {{639, 479}, {319, 239}, {638, 478}}}},
    {.name = "virtual 180 on a panel at 90, 50 %",
     .screen = on_turned_panel(480, 640, 180, 50),
     .view = {0, 0, 480, 640},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .corners = {{{0, 0}, {0, 239}, {0, 0}},
                 {{479, 0}, {0, 0}, {478, 0}},
                 {{0, 639}, {319, 239}, {0, 638}},
                 {{479, 639}, {319, 0}, {478, 638}}},
     .rects = {{{0, 0, 3, 3}, {0, 238, 2, 240}, {0, 0, 4, 4}}}},
    {.name = "virtual 270 on a panel at 90, 50 %",
     .screen = on_turned_panel(640, 480, 270, 50),
     .view = {0, 0, 640, 480},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .corners = {{{0, 0}, {319, 239}, {0, 0}},
                 {{639, 0}, {0, 239}, {638, 0}},
                 {{0, 479}, {319, 0}, {0, 478}},
                 {{639, 479}, {0, 0}, {638, 478}}}},
    // Zoom codes.
    {.name = "stretch (1, 1): 480 x 640 on 240 x 320 at 240/480 and 320/640, full view",
     .screen = {480, 640, 0, 1, 1},
     .view = {0, 0, 480, 640},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .ratios = Ratios{240, 480, 320, 640}},
    {.name = "fit width (2, 2): the vertical ratio follows, the view shows the top 640 rows",
     .screen = {480, 800, 0, 2, 2},
     .view = {0, 0, 480, 640},
     .full_view = 0,
     .shrink_x = 0,
     .shrink_y = 0,
     .ratios = Ratios{240, 480, 240, 480}},
    {.name = "fit height (3, 3): the horizontal ratio follows and the picture is narrower",
     .screen = {320, 480, 0, 3, 3},
     .view = {0, 0, 320, 480},
     .full_view = 1,
     .shrink_x = 1,
     .shrink_y = 0,
     .ratios = Ratios{320, 480, 320, 480}},
    {.name = "(3, 100) leaves the horizontal ratio at 1/1",
     .screen = {240, 320, 0, 3, 100},
     .view = {0, 0, 240, 320},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .ratios = Ratios{1, 1, 100, 100}},
    {.name = "(50, 2) leaves the vertical ratio at 1/1",
     .screen = {480, 320, 0, 50, 2},
     .view = {0, 0, 480, 320},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .ratios = Ratios{50, 100, 1, 1}},
    {.name = "stretching a screen 0 pixels wide divides by nothing",
     .screen = {0, 320, 0, 1, 1},
     .view = {0, 0, 0, 320},
     .full_view = 1,
     .shrink_x = 1,
     .shrink_y = 0,
     .ratios = Ratios{1, 1, 320, 320}},
    // Other modes and the scroll margin.
    {.name = "modes 3 and 7 return their input",
     .screen = {640, 480, 90, 50, 50},
     .view = {0, 0, 640, 480},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .identity_modes = {3, 7}},
    {.name = "192 logical pixels: ScrollRect 10 panel pixels inside the view",
     .screen = {320, 240, 90, 100, 100, 240, 320, 0, 192},
     .view = {0, 0, 320, 240},
     .full_view = 1,
     .shrink_x = 0,
     .shrink_y = 0,
     .scroll = Scroll{{10, 10, 310, 230}, {10, 10, 230, 310}}},
};

// POINT has no equality operator, so points are compared as pairs, which gtest can also print when
// a check fails.
auto pair_of(POINT p) {
    return std::pair(p.x, p.y);
}
// Does for RECT what pair_of does for POINT; the order is left, top, right, bottom.
auto tuple_of(const RECT& r) {
    return std::tuple(r.left, r.top, r.right, r.bottom);
}

// Holds one driver at a time. A test calls make(), then InitializeView() before it maps anything,
// because the mappings read coefficients and a ViewRect that only InitializeView sets up in full.
class TransformTest : public testing::Test {
  protected:
    void TearDown() override {
        release();
        // The flag is static and outlives the driver object, so a value left set would change mode
        // 8 in the tests that follow.
        CLXVideoDriver::DynamicModeChanges = FALSE;
    }

    // A fresh driver object running SCREEN, with its transform lock.
    CLXVideoDriver* make(const Screen& screen) {
        // The table tests call make() once per case, so the driver of the case before has to be
        // given back first.
        release();
        driver_ = LXGetVideoDriver(LX_DEVICE_INTERNAL);
        if (!driver_) return nullptr;
        LXConfiguration& c = driver_->Config;
        c.Size = sizeof(LXConfiguration);
        c.Width = screen.width;
        c.Height = screen.height;
        c.Orientation = screen.orientation;
        c.ZoomX = screen.zoom_x;
        c.ZoomY = screen.zoom_y;
        c.LogicalPixelsX = c.LogicalPixelsY = screen.logical_pixels;
        c.Bpp = 16;
        c.PhysicalMode = {sizeof(LXVideoMode),
                          LX_OUTPUT_INTERNAL,
                          screen.panel_width,
                          screen.panel_height,
                          screen.panel_orientation,
                          16,
                          60};
        // InitializeView and the transforms enter this lock, so it must be initialised before the
        // driver is handed out. The view is left to the caller, which lets a test take the lock
        // before the first InitializeView.
        driver_->TransformLock.Init();
        return driver_;
    }
    void release() {
        // Lets make() and TearDown() call this whether or not a driver exists.
        if (!driver_) return;
        // The lock belongs to the driver object, so it is deleted while this fixture still holds
        // that object.
        driver_->TransformLock.Delete();
        LXReleaseVideoDriver(driver_);
        driver_ = nullptr;
    }
    POINT point(POINT p, ULONG mode) {
        // Starts at a value that none of the expected results has, so a call that reports success
        // without writing its result is noticed.
        POINT out{-1, -1};
        EXPECT_TRUE(driver_->TransformPoint(&out, &p, mode));
        return out;
    }
    RECT rect(RECT r, ULONG mode) {
        RECT out{-1, -1, -1, -1};
        EXPECT_TRUE(driver_->TransformRectangle(&out, &r, mode));
        return out;
    }

    cetest::TestImage image_{"ppc-421-qvga"};
    // Null when there is no driver; point() and rect() use it unchecked, so they need a successful
    // make() first.
    CLXVideoDriver* driver_ = nullptr;
};

// Runs each table row on a fresh driver: first the fields InitializeView computed, then the
// mappings that depend on them. The trace names the failing row, since all rows share these
// checks.
TEST_F(TransformTest, CasesMapTheViewOntoThePanelAndBack) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CLXVideoDriver* d = make(c.screen);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->InitializeView());
        // The view is the smaller of the virtual size and the target scaled back. For fit width on
        // 480 x 800 the ratio is 240/480, so 320 target rows show 640 virtual ones; 640 is less
        // than 800, and FullView is 0.
        EXPECT_EQ(tuple_of(d->ViewRect), tuple_of(c.view));
        EXPECT_EQ(d->FullView, c.full_view);
        EXPECT_EQ(d->ShrinkX, c.shrink_x);
        EXPECT_EQ(d->ShrinkY, c.shrink_y);
        if (c.geometry) {
            const Geometry& g = *c.geometry;
            EXPECT_EQ(d->RelativeRotation, g.relative_rotation);
            EXPECT_EQ(std::pair(d->PanelWidth, d->PanelHeight), std::pair(g.panel_width, g.panel_height));
            EXPECT_EQ(std::pair(d->TargetWidth, d->TargetHeight), std::pair(g.target_width, g.target_height));
        }
        if (c.ratios) {
            const Ratios& r = *c.ratios;
            EXPECT_EQ(std::tuple(d->ScaleXNum, d->ScaleXDen, d->ScaleYNum, d->ScaleYDen),
                      std::tuple(r.x_num, r.x_den, r.y_num, r.y_den));
            // Equal terms mean no scaling whatever their value, so 100/100 and 1/1 both expect 0.
            // The mappings then skip the multiplication and division altogether.
            EXPECT_EQ(d->Scaling, BOOL(r.x_num != r.x_den || r.y_num != r.y_den));
        }
        for (const Corner& corner : c.corners) {
            // For virtual 90 at 100 %, (0, 0) less the rotation offset (319, 0) is (-319, 0), and
            // the matrix for 90 turns (x, y) into (y, -x), which gives (0, 319).
            EXPECT_EQ(pair_of(point(corner.view, 1)), pair_of(corner.panel))
                << "virtual (" << corner.view.x << ", " << corner.view.y << ")";
            // Starts from the table's panel point and not from the result of mode 1, so an error
            // in one direction does not hide or cause one in the other.
            EXPECT_EQ(pair_of(point(corner.panel, 0)), pair_of(corner.back))
                << "panel (" << corner.panel.x << ", " << corner.panel.y << ")";
        }
        for (const RectCase& r : c.rects) {
            // The far corner is mapped as the last pixel inside. {10, 20, 30, 25} has corners (10,
            // 20) and (29, 24), which a turn of 90 puts at (20, 309) and (24, 290); sorted, with 1
            // added to the far edges, that is {20, 290, 25, 310}.
            EXPECT_EQ(tuple_of(rect(r.view, 1)), tuple_of(r.panel));
            EXPECT_EQ(tuple_of(rect(r.panel, 0)), tuple_of(r.back));
        }
        // These modes have no row in either mode table, so the input is copied out and the call
        // still returns TRUE. Both points would move under mode 1 on this screen, which shows that
        // no mapping ran.
        for (ULONG mode : c.identity_modes) {
            for (POINT p : {POINT{5, 7}, POINT{639, 0}})
                EXPECT_EQ(pair_of(point(p, mode)), pair_of(p)) << "mode " << mode;
            RECT r{5, 7, 100, 50};
            EXPECT_EQ(tuple_of(rect(r, mode)), tuple_of(r)) << "mode " << mode;
        }
        if (c.scroll) {
            EXPECT_EQ(tuple_of(d->ScrollRect), tuple_of(c.scroll->view));
            // The margin stays 10 on all sides after the turn, but the long side is now vertical:
            // {10, 10, 310, 230} becomes {10, 10, 230, 310}.
            EXPECT_EQ(tuple_of(rect(d->ScrollRect, 1)), tuple_of(c.scroll->panel));
        }
    }
}

// The calibration and orientation modes on 90-degree screens: 320 x 240 at 100 % and 640 x 480
// at 50 % on the upright panel.
struct ModeCase {
    const char* name;
    Screen screen;
    // Read by modes 2, 4 and 5. When it is clear, mode 2 returns its input, and modes 4 and 5
    // leave out the extra turn by the virtual orientation.
    BOOL calibration_rotated;
    // Read by mode 8 alone, which returns its input while this is clear.
    BOOL dynamic_mode_changes;
    ULONG mode;
    POINT in, out;
};

// Mode 2 turns (10, 20) into (-20, 10) and adds (319, 0), giving (299, 10); mode 8 reverses those
// steps. In the last two rows, mode 4 turns (10, 20) into (619, 10), and 619 * 50 / 100 truncates
// to 309. Mode 5 therefore starts from 618 on the way back and returns (10, 21), one off in y.
const ModeCase kModeCases[] = {
    {"2 without a rotated calibration", {320, 240, 90, 100, 100}, 0, 0, 2, {10, 20}, {10, 20}},
    {"2 turns by the virtual orientation", {320, 240, 90, 100, 100}, 1, 0, 2, {10, 20}, {299, 10}},
    {"8 without dynamic mode changes", {320, 240, 90, 100, 100}, 0, 0, 8, {299, 10}, {299, 10}},
    {"8 undoes mode 2", {320, 240, 90, 100, 100}, 0, 1, 8, {299, 10}, {10, 20}},
    {"4 to the unrotated panel", {320, 240, 90, 100, 100}, 0, 0, 4, {10, 20}, {20, 309}},
    {"5 from the unrotated panel", {320, 240, 90, 100, 100}, 0, 0, 5, {20, 309}, {10, 20}},
    {"4 scaled", {640, 480, 90, 50, 50}, 0, 0, 4, {20, 40}, {20, 309}},
    {"5 scaled", {640, 480, 90, 50, 50}, 0, 0, 5, {20, 309}, {20, 40}},
    {"4 scaled, calibration rotated", {640, 480, 90, 50, 50}, 1, 0, 4, {10, 20}, {5, 10}},
    {"5 scaled, calibration rotated", {640, 480, 90, 50, 50}, 1, 0, 5, {5, 10}, {10, 21}},
};

TEST_F(TransformTest, CalibrationAndOrientationModes) {
    for (const ModeCase& c : kModeCases) {
        SCOPED_TRACE(c.name);
        CLXVideoDriver* d = make(c.screen);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->InitializeView());
        // The mappings read both flags at call time, so they can be set after InitializeView
        // without computing the coefficients again.
        d->CalibrationRotated = c.calibration_rotated;
        // Assigned for every row, also when 0, because the static flag would otherwise carry over
        // from the row before.
        CLXVideoDriver::DynamicModeChanges = c.dynamic_mode_changes;
        EXPECT_EQ(pair_of(point(c.in, c.mode)), pair_of(c.out));
    }
}

// Callers may pass the same object as input and result: the functions copy the input to a local
// and write the result only after mapping. The expected values match those of the virtual 90 case
// in kCases.
TEST_F(TransformTest, ResultsMayOverwriteTheInputAndNullArgumentsFail) {
    CLXVideoDriver* d = make({320, 240, 90, 100, 100});
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->InitializeView());
    POINT p{319, 239};
    ASSERT_TRUE(d->TransformPoint(&p, &p, 1));
    EXPECT_EQ(pair_of(p), std::pair(LONG{239}, LONG{0}));
    RECT r{0, 0, 320, 240};
    ASSERT_TRUE(d->TransformRectangle(&r, &r, 1));
    EXPECT_EQ(tuple_of(r), std::tuple(LONG{0}, LONG{0}, LONG{240}, LONG{320}));
    // RECTL takes the second overload, which copies the four values into a RECT, maps that and
    // copies them back.
    RECTL gwes{10, 20, 30, 25};
    ASSERT_TRUE(d->TransformRectangle(&gwes, &gwes, 1));
    EXPECT_EQ(std::tuple(gwes.left, gwes.top, gwes.right, gwes.bottom),
              std::tuple(LONG{20}, LONG{290}, LONG{25}, LONG{310}));

    // Cleared before each failing call, so that the error code seen afterwards comes from that
    // call and not from the one before.
    SetLastError(0);
    EXPECT_FALSE(d->TransformPoint(nullptr, &p, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(d->TransformRectangle(&r, nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    // The RECTL overload needs its own null check, as it reads the input rectangle's fields before
    // it reaches the RECT version.
    EXPECT_FALSE(d->TransformRectangle(static_cast<RECTL*>(nullptr), &gwes, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// A transform on a device thread while the test thread holds TransformLock.
struct Waiter {
    CLXVideoDriver* driver;
    POINT result{-1, -1};
    DWORD done_at = 0;
};

DWORD transform_on_thread(void* arg) {
    auto* w = static_cast<Waiter*>(arg);
    POINT p{0, 0};
    // Blocks here while another thread holds the lock. On the 320 x 240 screen at 90 degrees the
    // virtual origin must come out as (0, 319).
    w->driver->TransformPoint(&w->result, &p, 1);
    // Taken after the transform returns, so it marks the end of the wait in device time.
    w->done_at = GetTickCount();
    return 0;
}

// Hands the outcome back as the exit code. It has to run on another thread than the holder's:
// InitializeView takes this lock twice on one thread, so a try by the holder itself would not show
// whether others are kept out.
DWORD try_lock(void* arg) {
    return static_cast<CLXVideoDriver*>(arg)->TransformLock.TryEnter();
}

DWORD exit_code(HANDLE thread) {
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    return code;
}

// Runs BODY on a device thread until it ends; its exit code.
DWORD run_thread(DWORD (*body)(void*), void* arg) {
    HANDLE thread = CreateThread(nullptr, 0, body, arg, 0, nullptr);
    EXPECT_NE(thread, nullptr);
    // STILL_ACTIVE is neither TRUE nor FALSE, so a caller's comparison fails as well.
    if (!thread) return STILL_ACTIVE;
    EXPECT_TRUE(cehost::wait_device_idle());
    // A timeout of 0 only asks for the state: a body that is still blocked fails the check instead
    // of hanging the test.
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_OBJECT_0));
    DWORD code = exit_code(thread);
    CloseHandle(thread);
    return code;
}

TEST_F(TransformTest, AHeldLockIsWaitedForUpTo6000MsThenTheTransformRunsWithoutIt) {
    CLXVideoDriver* d = make({320, 240, 90, 100, 100});
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->InitializeView());
    d->TransformLock.Enter();
    Waiter w{d};
    HANDLE thread = CreateThread(nullptr, 0, transform_on_thread, &w, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The waiter must be inside its timed wait before the clock moves; if it started later, its
    // 6000 ms would end later than the test expects.
    ASSERT_TRUE(cehost::wait_device_idle());
    cehost::advance_clock(5999);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_TIMEOUT)) << "still trying at 5999 ms";
    cehost::advance_clock(1);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_OBJECT_0));
    CloseHandle(thread);
    // The clock was moved by 5999 and then 1, so the wait ended exactly at the limit.
    EXPECT_EQ(w.done_at, 6000u);
    // The coefficients were set before the lock was taken, so the mapping is right even without
    // it.
    EXPECT_EQ(pair_of(w.result), std::pair(LONG{0}, LONG{319}));
    // After a timeout the transform must not call Leave, which would end the test thread's hold.
    // The failed try from another thread shows that it did not.
    EXPECT_EQ(run_thread(try_lock, d), DWORD(FALSE)) << "the holder still has the lock";
    d->TransformLock.Leave();
}

// The waiter wakes as the holder leaves, with no device time passing: a stylus sample during a
// refresh waits for the refresh alone. Two waiters, so one wake-up must not be all there is.
TEST_F(TransformTest, ALockLeftIsTakenAtOnceByEveryWaiter) {
    CLXVideoDriver* d = make({320, 240, 90, 100, 100});
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->InitializeView());
    d->TransformLock.Enter();
    Waiter w{d}, second{d};
    HANDLE thread = CreateThread(nullptr, 0, transform_on_thread, &w, 0, nullptr);
    HANDLE other = CreateThread(nullptr, 0, transform_on_thread, &second, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(cehost::wait_device_idle());
    // Far below the 6000 ms limit, so only the Leave that follows can end the two waits.
    cehost::advance_clock(149);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_TIMEOUT));
    d->TransformLock.Leave();
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(other, 0), DWORD(WAIT_OBJECT_0));
    CloseHandle(thread);
    CloseHandle(other);
    // The clock is not moved after Leave, so 149 shows that the waiter did not have to wait for a
    // later tick.
    EXPECT_EQ(w.done_at, 149u);
    EXPECT_EQ(second.done_at, 149u);
    EXPECT_EQ(pair_of(second.result), std::pair(LONG{0}, LONG{319}));
    EXPECT_EQ(pair_of(w.result), std::pair(LONG{0}, LONG{319}));
    // A try can succeed only if both transforms left the lock when their TimedTransformLock was
    // destroyed.
    EXPECT_EQ(run_thread(try_lock, d), DWORD(TRUE)) << "the transform released what it took";
}

// A writer that took the lock and is stuck: it lets go when RELEASE is set.
struct StuckWriter {
    CLXVideoDriver* driver;
    HANDLE holding;
    HANDLE release;
};

DWORD hold_until_released(void* arg) {
    auto* w = static_cast<StuckWriter*>(arg);
    w->driver->TransformLock.Enter();
    // Set only after Enter has returned, so whoever waits for this event knows that the lock is
    // taken.
    SetEvent(w->holding);
    WaitForSingleObject(w->release, INFINITE);
    w->driver->TransformLock.Leave();
    return 0;
}

// With every thread waiting, the device's discrete clock jumps to the waiter's limit.
TEST_F(TransformTest, OnTheDiscreteClockAWaiterBehindAStuckWriterGoesOnAt6000Ms) {
    CLXVideoDriver* d = make({320, 240, 90, 100, 100});
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->InitializeView());
    // A local object restores the manual clock on every way out, including the return of a failed
    // ASSERT, so later tests get the clock they expect.
    struct Discrete {
        Discrete() {
            cehost::participate_in_clock(true);
            cehost::set_clock_mode(cehost::ClockMode::Discrete);
        }
        ~Discrete() {
            cehost::participate_in_clock(false);
            cehost::set_clock_mode(cehost::ClockMode::Manual);
        }
    } discrete;
    // Manual-reset events that start unsignalled; the first is holding and the second is release,
    // in the order of the struct's members.
    StuckWriter writer{d, CreateEventW(nullptr, TRUE, FALSE, nullptr),
                       CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HANDLE holder = CreateThread(nullptr, 0, hold_until_released, &writer, 0, nullptr);
    ASSERT_NE(holder, nullptr);
    WaitForSingleObject(writer.holding, INFINITE);
    // Read once the lock is held, and the check below uses the difference, so it does not depend
    // on where the clock stood.
    const DWORD start = GetTickCount();
    Waiter w{d};
    HANDLE thread = CreateThread(nullptr, 0, transform_on_thread, &w, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The holder and this thread wait without limit, which leaves the waiter's 6000 ms as the only
    // wait that time can end.
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(w.done_at - start, 6000u);
    EXPECT_EQ(pair_of(w.result), std::pair(LONG{0}, LONG{319}));
    SetEvent(writer.release);
    // The holder still has to leave the lock and uses writer, so it must end before the fixture
    // deletes the lock and this stack frame goes.
    WaitForSingleObject(holder, INFINITE);
    for (HANDLE h : {thread, holder, writer.holding, writer.release})
        CloseHandle(h);
}

// Uses Waiter for the driver and the finishing time only; result keeps its initial value.
DWORD initialize_view_on_thread(void* arg) {
    auto* w = static_cast<Waiter*>(arg);
    w->driver->InitializeView();
    w->done_at = GetTickCount();
    return 0;
}

// InitializeView enters through LXLockGuard and not through the timed lock: it rewrites the state
// the transforms read, so it does not go on without the lock.
TEST_F(TransformTest, InitializeViewWaitsForTheLockAsLongAsItIsHeld) {
    CLXVideoDriver* d = make({320, 240, 90, 100, 100});
    ASSERT_NE(d, nullptr);
    d->TransformLock.Enter();
    Waiter w{d};
    HANDLE thread = CreateThread(nullptr, 0, initialize_view_on_thread, &w, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(cehost::wait_device_idle());
    // Five times the limit of the transforms, so a timed wait would have ended by now.
    cehost::advance_clock(30000);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_TIMEOUT)) << "no time limit";
    // The lock is the first thing InitializeView takes, so a blocked call has not touched the
    // view.
    EXPECT_EQ(tuple_of(d->ViewRect), std::tuple(LONG{0}, LONG{0}, LONG{0}, LONG{0}));
    d->TransformLock.Leave();
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_OBJECT_0));
    CloseHandle(thread);
    EXPECT_EQ(w.done_at, 30000u);
    // At 100 % the target is 320 x 240, the size of the virtual screen, so the view covers all of
    // it once the lock is free.
    EXPECT_EQ(tuple_of(d->ViewRect), std::tuple(LONG{0}, LONG{0}, LONG{320}, LONG{240}));
}

} // namespace
