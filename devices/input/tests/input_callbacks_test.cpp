// Keys and stylus samples on a virtual screen: the callback table, arrow keys turned and panned
// with, the routing of samples (edge band, zoom at the next touch, the control, GWES), the edge
// scrolling, the identity test and the calibration points.
#include "engine/exports.h"
#include "devices/input/input_callbacks.h"
#include "devices/internal_display/internal_display.h"
#include "engine/video_driver.h"

#include "support/test_device.h"

#include <ce/keybd.h>
#include <ce/sync.h>
#include <ce/system.h>
#include <ce/touch.h>
#include <ce/window.h>
#include <cehost/clock.h>
#include <cehost/profile.h>
#include <cehost/system.h>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// Drives the input callbacks with made-up key presses and stylus samples and checks where each one
// ends up. The fixture's make builds an internal-display driver on a fake device image, and the
// test then calls the LX functions on it directly or through touch. A sample taken by GWES lands
// in g_delivered, one taken by the edge band or the control is posted to this thread's queue and
// read by posted, and a zoom lands in g_zooms. These recorders and the fake clock outlive a single
// step, so SetUp empties the recorders and the tests move the clock by hand to cross or stay
// within the repeat delays.
constexpr DWORD kDown = TouchSampleValidFlag | TouchSampleDownFlag | TouchSampleIsCalibratedFlag;
constexpr DWORD kMove = kDown | TouchSamplePreviousDownFlag;
// The up sample keeps the previous-down flag and lacks the down flag, which is how the end of a
// gesture differs from a move.
constexpr DWORD kUp = TouchSampleValidFlag | TouchSampleIsCalibratedFlag | TouchSamplePreviousDownFlag;

// The defaulted comparison lets a test compare whole vectors, so a missing, extra or reordered
// sample fails as well as a wrong coordinate.
struct Sample {
    DWORD flags;
    LONG x, y; // quarter pixels, as delivered
    bool operator==(const Sample&) const = default;
};
// The recorders are globals because the callback signatures carry no context argument through
// which a fixture could be reached.
std::vector<Sample> g_delivered;
BOOL record_delivery(DWORD flags, LONG x, LONG y) {
    g_delivered.push_back({flags, x, y});
    return TRUE;
}

int g_recalibrations = 0;
// A recalibration asked for by the registration passes no points at all: the count is zero and the
// four arrays are null.
BOOL record_recalibration(LONG count, const LONG* sx, const LONG* sy, const LONG* rx, const LONG* ry) {
    EXPECT_EQ(count, 0);
    EXPECT_EQ(sx, nullptr);
    EXPECT_EQ(sy, nullptr);
    EXPECT_EQ(rx, nullptr);
    EXPECT_EQ(ry, nullptr);
    ++g_recalibrations;
    return TRUE;
}

// Here x and y are zoom factors, not a position on the screen: the zoom test expects the pending
// 200 and 150, although the tap is at (200, 250).
struct ZoomCall {
    DWORD display;
    LONG x, y;
    DWORD flags;
    bool operator==(const ZoomCall&) const = default;
};
std::vector<ZoomCall> g_zooms;
BOOL record_zoom(DWORD display, LONG x, LONG y, DWORD flags) {
    g_zooms.push_back({display, x, y, flags});
    return TRUE;
}

// Unlike Sample, this holds whole screen pixels: a touch at x = 4 is posted as 4 but would be
// delivered as 16.
struct Posted {
    UINT message;
    WPARAM flags;
    LONG x, y;
    bool operator==(const Posted&) const = default;
};

// RECT has no comparison of its own; a tuple can be compared in one expectation and is printed
// member by member on failure.
auto tuple_of(const RECT& r) {
    return std::tuple(r.left, r.top, r.right, r.bottom);
}

class InputTest : public testing::Test {
  protected:
    void SetUp() override {
        g_delivered.clear();
        g_zooms.clear();
        g_recalibrations = 0;
        saved_zoom_ = LXApplyZoom;
        // LXApplyZoom is a process-wide hook, so the old value is kept and put back in TearDown;
        // otherwise later tests would zoom into this recorder.
        LXApplyZoom = record_zoom;
        cehost::advance_clock(1000);
        MSG msg;
        // Peeking makes the system create this thread's message queue, which must exist before the
        // driver can post to the thread.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    void TearDown() override {
        LXApplyZoom = saved_zoom_;
        release();
    }

    // A driver object running WIDTH x HEIGHT at ORIENTATION and ZOOM over the 240 x 320 panel;
    // its posts come to this thread and its samples go to record_delivery.
    CLXVideoDriver& make(DWORD width, DWORD height, DWORD orientation, LONG zoom = 100, DWORD options = 0) {
        // Each call ends the previous driver first, so a reference returned by an earlier make
        // must not be used after the next one.
        release();
        driver_ = LXGetVideoDriver(LX_DEVICE_INTERNAL);
        // A fatal ASSERT is not possible here, since it needs a function that returns void and
        // this one returns a reference.
        EXPECT_NE(driver_, nullptr);
        LXConfiguration& c = driver_->Config;
        c.Size = sizeof c;
        c.Width = width;
        c.Height = height;
        c.Orientation = orientation;
        c.ZoomX = c.ZoomY = zoom;
        c.LogicalPixelsX = c.LogicalPixelsY = 96;
        c.Options = options;
        c.Bpp = 16;
        c.PhysicalMode = {sizeof(LXVideoMode), LX_OUTPUT_INTERNAL, 240, 320, 0, 16, 60};
        // The tests count on these numbers: 150 ms between arrow-key steps and control posts, 75
        // ms between edge posts, 16 pixels per arrow-key step and 3 per edge-scroll step.
        driver_->GlobalOptions = {sizeof(LXGlobalOptions), 150, 75, 16, 3, 0, 0};
        driver_->TransformLock.Init();
        // The view is derived from the configuration, so this comes after the Config fields are
        // filled in.
        driver_->InitializeView();
        driver_->InputThreadId = GetCurrentThreadId();
        // The 16 is the size the registration is checked for: a size field and three pointers at
        // four bytes each. The null last member leaves out recalibration.
        driver_->TouchRegistration = {16, nullptr, record_delivery, nullptr};
        return *driver_;
    }
    // The cast holds because make asks for LX_DEVICE_INTERNAL and nothing else; it needs a driver
    // made beforehand.
    CLXInternalDisplay& panel() { return static_cast<CLXInternalDisplay&>(*driver_); }
    // Undoes make and does nothing without a driver, so the first make and the TearDown of a test
    // that made none can both call it. The lock and the thread id are cleared while the driver
    // object still exists, and the pointer is nulled so that a second call is harmless.
    void release() {
        if (!driver_) return;
        if (CLXVideoDriver::Registered == driver_) CLXVideoDriver::Registered = nullptr;
        driver_->InputThreadId = 0;
        driver_->TransformLock.Delete();
        LXReleaseVideoDriver(driver_);
        driver_ = nullptr;
    }
    // A sample at virtual pixel (X, Y).
    BOOL touch(DWORD flags, LONG x, LONG y) { return LXTouchEvent(*driver_, flags, 4 * x, 4 * y); }
    // Empties the queue, so a second call shows only what was posted since the first. The x is the
    // low half of lParam and the y the high half, both read as unsigned: a coordinate of -1 would
    // show as 65535.
    std::vector<Posted> posted() {
        std::vector<Posted> out;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            out.push_back(
                {msg.message, msg.wParam, LONG(msg.lParam & 0xFFFF), LONG(DWORD(msg.lParam) >> 16)});
        return out;
    }

    CLXVideoDriver* driver_ = nullptr;
    LXZoomSetter saved_zoom_ = nullptr;
    // Being a member, the image exists before SetUp runs and is destroyed only after TearDown has
    // released the driver.
    cetest::TestImage image_{"ppc-421-qvga"};
};

// Twenty-four is what a size field and five pointers take at four bytes each. A refused size must
// leave the table untouched, which the null first and last entries show.
TEST_F(InputTest, CallbackTableIsWrittenOnlyForTwentyFourBytes) {
    LXVideoCallbacks table{};
    table.Size = 20;
    EXPECT_FALSE(LXGetVideoCallbacks(1, &table));
    EXPECT_EQ(table.KeyEvent, nullptr);
    EXPECT_EQ(table.MapCalibrationPoints, nullptr);
    table.Size = 24;
    ASSERT_TRUE(LXGetVideoCallbacks(1, &table));
    EXPECT_EQ(table.KeyEvent, &LXInputKeyEvent);
    EXPECT_EQ(table.RegisterTouchDriver, &LXInputRegisterTouchDriver);
    EXPECT_EQ(table.TouchEvent, &LXInputTouchEvent);
    EXPECT_EQ(table.IsTouchMappingIdentity, &LXInputIsTouchMappingIdentity);
    EXPECT_EQ(table.MapCalibrationPoints, &LXInputMapCalibrationPoints);
}

// A quarter turn moves each arrow one place along left, up, right, down; 180 moves it two places.
// An angle that is no quarter turn, such as 45, and keys other than arrows change nothing. FALSE
// means the key was not consumed, only rewritten in place.
TEST_F(InputTest, ArrowKeysTurnWithTheScreen) {
    struct Case {
        LONG angle;
        UINT in, out;
    };
    const Case cases[] = {
        {0, VK_LEFT, VK_LEFT},      {90, VK_LEFT, VK_UP},         {90, VK_UP, VK_RIGHT},
        {90, VK_RIGHT, VK_DOWN},    {90, VK_DOWN, VK_LEFT},       {180, VK_LEFT, VK_RIGHT},
        {180, VK_UP, VK_DOWN},      {270, VK_LEFT, VK_DOWN},      {270, VK_UP, VK_LEFT},
        {270, VK_RIGHT, VK_UP},     {270, VK_DOWN, VK_RIGHT},     {45, VK_LEFT, VK_LEFT},
        {90, VK_RETURN, VK_RETURN}, {90, 0x12340025, 0x12340026}, // the upper half stays
    };
    CLXVideoDriver& d = make(240, 320, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " " << std::hex << c.in);
        d.RelativeRotation = c.angle;
        UINT key = c.in, state = KeyStateDownFlag;
        EXPECT_FALSE(LXKeyEvent(d, &key, &state));
        EXPECT_EQ(key, c.out);
    }
}

TEST_F(InputTest, KeysLeftAloneWhenDisabledAndTurnedByTouchPadInTouchPadMode) {
    CLXVideoDriver& d = make(240, 320, 0);
    d.RelativeRotation = 90;
    d.KeysDisabled = TRUE;
    UINT key = VK_LEFT, state = KeyStateDownFlag;
    EXPECT_FALSE(LXKeyEvent(d, &key, &state));
    EXPECT_EQ(key, UINT(VK_LEFT));

    d.KeysDisabled = FALSE;
    d.Config.Options = LX_OPTION_TOUCHPAD;
    d.Config.ExtDisplayDevice = 2000;
    d.Config.TouchPadOrientation = 180;
    // The key is still VK_LEFT from the disabled call. The touch pad's 180 makes it VK_RIGHT,
    // where the screen's 90 would have given VK_UP.
    EXPECT_FALSE(LXKeyEvent(d, &key, &state));
    EXPECT_EQ(key, UINT(VK_RIGHT));
}

TEST_F(InputTest, ArrowKeyPanningConsumesKeysAndStepsAtMostEveryRepeatDelay) {
    // Turned by 90 degrees: a 480 x 640 screen shows 320 x 240 of itself.
    CLXVideoDriver& d = make(480, 640, 90, 100, LX_OPTION_ARROWKEYSPAN);
    // Starting at 100 leaves room for the three steps of 16 pixels, so the top edge of the screen
    // cannot hide a wrong step.
    d.ScrollViewTo(0, 100);
    ASSERT_EQ(d.ViewRect.top, 100);
    struct Step {
        DWORD wait_ms;
        UINT state;
        LONG top; // the view's top after the key
    };
    const Step steps[] = {
        {0, KeyStateDownFlag, 84},   // first press: up by 16
        {100, KeyStateDownFlag, 84}, // held, within 150 ms
        {60, KeyStateDownFlag, 68},  // 160 ms after the last step
        {10, 0, 68},                 // released
        {10, KeyStateDownFlag, 52},  // pressed again at once
    };
    for (const Step& s : steps) {
        cehost::advance_clock(s.wait_ms);
        UINT key = VK_LEFT, state = s.state;
        // TRUE means consumed, and it is expected for the held key that does not scroll and for
        // the release too, so no half of a key press gets through.
        EXPECT_TRUE(LXKeyEvent(d, &key, &state));
        EXPECT_EQ(key, UINT(VK_UP));
        EXPECT_EQ(d.ViewRect.top, s.top);
        if (!s.state) {
            // Releasing the key clears the tick, which is why the next press scrolls from 68 to 52
            // only 20 ms after the last step.
            EXPECT_EQ(d.LastScrollTick, 0u);
        }
    }
    d.Config.Options = 0;
    UINT key = VK_LEFT, state = KeyStateDownFlag;
    EXPECT_FALSE(LXKeyEvent(d, &key, &state));
    EXPECT_EQ(d.ViewRect.top, 52);
}

TEST_F(InputTest, SamplesReachGwesInQuarterPixelsWhenNothingTakesThem) {
    // The whole screen is visible: even the edges go to GWES.
    make(240, 320, 0);
    EXPECT_TRUE(touch(kDown, 1, 1));
    EXPECT_TRUE(touch(kMove, 239, 319));
    EXPECT_TRUE(touch(kUp, 239, 319));
    // The coordinates come through unscaled: pixel (239, 319) is sent as (956, 1276) and arrives
    // as the same.
    EXPECT_EQ(g_delivered, (std::vector<Sample>{{kDown, 4, 4}, {kMove, 956, 1276}, {kUp, 956, 1276}}));
    EXPECT_TRUE(posted().empty());
}

TEST_F(InputTest, AGestureBegunInTheEdgeBandNeverReachesGwes) {
    CLXVideoDriver& d = make(480, 640, 0);
    // The scroll rectangle is the 240 x 320 view drawn in by 5 pixels on each side, so x = 4 lies
    // in the band.
    ASSERT_EQ(tuple_of(d.ScrollRect), std::tuple(5, 5, 235, 315));
    EXPECT_TRUE(touch(kDown, 4, 100)); // just inside the band
    cehost::advance_clock(10);
    EXPECT_TRUE(touch(kMove, 120, 160)); // into the middle, within 75 ms: dropped
    cehost::advance_clock(80);
    EXPECT_TRUE(touch(kMove, 121, 160));
    cehost::advance_clock(10);
    // The up comes 10 ms after the last post and is still posted: the 75 ms delay thins out moves
    // only, or the end of the gesture could be lost.
    EXPECT_TRUE(touch(kUp, 121, 160));
    EXPECT_FALSE(d.EdgeGesture);
    EXPECT_TRUE(g_delivered.empty());
    EXPECT_EQ(posted(), (std::vector<Posted>{{LXM_EDGETOUCH, kDown, 4, 100},
                                             {LXM_EDGETOUCH, kMove, 121, 160},
                                             {LXM_EDGETOUCH, kUp, 121, 160}}));
    // A gesture begun inside the band is GWES's, even when it reaches the edge.
    EXPECT_TRUE(touch(kDown, 120, 160));
    EXPECT_TRUE(touch(kMove, 2, 2));
    EXPECT_EQ(g_delivered, (std::vector<Sample>{{kDown, 480, 640}, {kMove, 8, 8}}));
    EXPECT_TRUE(posted().empty());
}

// The screen is larger than the panel here, so it is the option alone that hands the band's touch
// to GWES.
TEST_F(InputTest, EdgeBandIsGwesWhenTheViewCannotScroll) {
    make(480, 640, 0, 100, LX_OPTION_NOSTYLUSPAN);
    EXPECT_TRUE(touch(kDown, 2, 2));
    EXPECT_EQ(g_delivered.size(), 1u);
}

// Each axis is judged by itself against the scroll rectangle: 104 is below 105 and moves the
// origin from 100 to 97, 336 is above 335 and moves it to 103. An up sample moves nothing.
TEST_F(InputTest, EdgeScrollStepsTowardTheEdgeTouched) {
    struct Case {
        DWORD flags;
        LONG x, y;
        LONG left, top; // the view's origin afterwards, from (100, 100)
    };
    const Case cases[] = {
        {kMove, 104, 104, 97, 97},  {kMove, 336, 416, 103, 103}, {kMove, 104, 416, 97, 103},
        {kMove, 200, 104, 100, 97}, {kMove, 200, 200, 100, 100}, {kUp, 104, 104, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        CLXVideoDriver& d = make(480, 640, 0);
        d.ScrollViewTo(100, 100);
        ASSERT_EQ(tuple_of(d.ScrollRect), std::tuple(105, 105, 335, 415));
        LXEdgeScroll(d, c.flags, c.x, c.y);
        EXPECT_EQ(d.ViewRect.left, c.left);
        EXPECT_EQ(d.ViewRect.top, c.top);
    }
    // At the screen's own edge nothing moves.
    CLXVideoDriver& d = make(480, 640, 0);
    LXEdgeScroll(d, kMove, 2, 2);
    EXPECT_EQ(d.ViewRect.left, 0);
    EXPECT_EQ(d.ViewRect.top, 0);
}

// The down and move samples are swallowed and the zoom waits for the up. The view is then centred
// on the tap: 200 - 120 = 80 and 250 - 160 = 90. The pending flag is cleared, so the next touch
// goes to GWES again.
TEST_F(InputTest, ZoomAtNextTouchTakesTheTapAndCentresTheView) {
    CLXVideoDriver& d = make(480, 640, 0);
    panel().ZoomPending = TRUE;
    panel().PendingZoomX = 200;
    panel().PendingZoomY = 150;
    EXPECT_TRUE(touch(kDown, 200, 250));
    EXPECT_TRUE(touch(kMove, 201, 250));
    EXPECT_TRUE(g_zooms.empty());
    EXPECT_TRUE(touch(kUp, 200, 250));
    EXPECT_EQ(g_zooms, (std::vector<ZoomCall>{{LX_DEVICE_INTERNAL, 200, 150, 0}}));
    EXPECT_EQ(tuple_of(d.ViewRect), std::tuple(80, 90, 320, 410));
    EXPECT_FALSE(panel().ZoomPending);
    EXPECT_TRUE(g_delivered.empty());
    EXPECT_TRUE(touch(kDown, 150, 150));
    EXPECT_EQ(g_delivered.size(), 1u);
}

TEST_F(InputTest, ControlGestureSamplesArePostedAtTheRepeatDelay) {
    CLXVideoDriver& d = make(480, 640, 0);
    d.ControlGesture = TRUE;
    EXPECT_TRUE(touch(kMove, 50, 60));
    cehost::advance_clock(100);
    EXPECT_TRUE(touch(kMove, 51, 60)); // within 150 ms: dropped
    // As in the edge band, the up is posted although the delay has not run out, and it ends the
    // gesture.
    EXPECT_TRUE(touch(kUp, 51, 60));
    EXPECT_FALSE(d.ControlGesture);
    EXPECT_EQ(posted(),
              (std::vector<Posted>{{LXM_CONTROLTOUCH, kMove, 50, 60}, {LXM_CONTROLTOUCH, kUp, 51, 60}}));
    EXPECT_TRUE(g_delivered.empty());
}

// A size of 15 is refused outright. A null module is accepted but brings no recalibration; only
// the registration with a module triggers it, once, and has the input thread running.
TEST_F(InputTest, RegistrationIsCopiedAndReappliesTheCalibration) {
    CLXVideoDriver& d = make(240, 320, 0);
    LXTouchRegistration short_one{15, HMODULE(1), record_delivery, record_recalibration};
    EXPECT_FALSE(LXRegisterTouchDriver(d, &short_one));
    EXPECT_EQ(g_recalibrations, 0);
    LXTouchRegistration without_module{16, nullptr, record_delivery, record_recalibration};
    EXPECT_TRUE(LXRegisterTouchDriver(d, &without_module));
    EXPECT_EQ(g_recalibrations, 0);
    // The shell is up, so the input thread is in its message loop at once.
    cehost::set_api_ready(SH_SHELL, true);
    LXTouchRegistration whole{16, HMODULE(1), record_delivery, record_recalibration};
    EXPECT_TRUE(LXRegisterTouchDriver(d, &whole));
    EXPECT_EQ(g_recalibrations, 1);
    EXPECT_EQ(d.TouchRegistration.Recalibrate, &record_recalibration);
    EXPECT_NE(d.InputThread, nullptr);
    // The thread works on this driver, so it is stopped before the shell is marked as down and
    // before TearDown releases the driver.
    LXStopInputThread(d);
    EXPECT_EQ(d.InputThread, nullptr);
    cehost::set_api_ready(SH_SHELL, false);
}

// One departure is enough to lose the identity: a turn, a larger screen, or a zoom other than 100
// on a screen of the panel's own size.
TEST_F(InputTest, MappingIsTheIdentityOnlyForTheUprightPanelItself) {
    struct Case {
        DWORD width, height, orientation;
        LONG zoom;
        BOOL identity;
    };
    const Case cases[] = {
        {240, 320, 0, 100, TRUE}, {240, 320, 90, 100, FALSE}, {480, 640, 0, 100, FALSE},
        {480, 640, 0, 1, FALSE},  {240, 320, 0, 50, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.orientation);
        EXPECT_EQ(LXIsTouchMappingIdentity(make(c.width, c.height, c.orientation, c.zoom)), c.identity);
    }
}

TEST_F(InputTest, CalibrationPointsAreMappedOntoTheTurnedStretchedScreen) {
    // 640 x 480 at 90 degrees stretched onto the upright 240 x 320 panel: GWES's point (64, 48)
    // is glass (24, 32), which shows virtual (574, 48).
    CLXVideoDriver& d = make(640, 480, 90, 1);
    // GWES's points are scaled from this size to the glass: 64 * 240 / 640 = 24 and 48 * 320 / 480
    // = 32. Glass y then runs backwards along virtual x, (319 - 32) * 2 = 574, and glass x gives
    // virtual y, 24 * 2 = 48.
    panel().GwesScreenWidth = 640;
    panel().GwesScreenHeight = 480;
    const LONG sx[] = {64, 320, 576}, sy[] = {48, 240, 432};
    LONG ox[3] = {}, oy[3] = {};
    ASSERT_TRUE(LXMapCalibrationPoints(d, 3, sx, sy, ox, oy));
    EXPECT_TRUE(d.RecalibrationAllowed);
    EXPECT_FALSE(d.CalibrationRotated);
    EXPECT_EQ(std::vector<LONG>(ox, ox + 3), (std::vector<LONG>{574, 318, 62}));
    EXPECT_EQ(std::vector<LONG>(oy, oy + 3), (std::vector<LONG>{48, 240, 432}));
}

TEST_F(InputTest, CalibrationPointsPassUnchangedOnAJornada54) {
    cehost::Profile profile = cehost::current_profile();
    profile.system.oem_info = "HP Jornada 545";
    cehost::set_current_profile(profile);
    CLXVideoDriver& d = make(640, 480, 90, 1);
    // Set beforehand so that the later check proves the mapping clears it, rather than finding it
    // clear already.
    d.CalibrationRotated = TRUE;
    const LONG sx[] = {64, 320}, sy[] = {48, 240};
    LONG ox[2] = {}, oy[2] = {};
    ASSERT_TRUE(LXMapCalibrationPoints(d, 2, sx, sy, ox, oy));
    EXPECT_FALSE(d.RecalibrationAllowed);
    EXPECT_FALSE(d.CalibrationRotated);
    // The screen is turned and stretched as in the test before, where (64, 48) became (574, 48);
    // with this OEM text the points are copied as they are.
    EXPECT_EQ(std::vector<LONG>(ox, ox + 2), (std::vector<LONG>{64, 320}));
    EXPECT_EQ(std::vector<LONG>(oy, oy + 2), (std::vector<LONG>{48, 240}));
}

} // namespace
