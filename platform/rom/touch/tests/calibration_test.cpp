// TOUCH.DLL: the calibration fit, and the driver's samples from the touch controller as GWES
// receives them.
#include "../calibration.h"

#include "support/test_device.h"

#include <ce/modules.h>
#include <ce/touch.h>
#include <cehost/input.h>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// One call of the driver's callback. The calibrated flag tells whether x and y are quarter pixels
// or raw values.
struct Sample {
    DWORD flags;
    LONG x, y;
    bool operator==(const Sample&) const = default;
};
// Global because the driver's callback takes no context argument. SetUp empties it, and tests
// clear it between steps.
std::vector<Sample> g_samples;
BOOL record(TOUCH_PANEL_SAMPLE_FLAGS flags, LONG x, LONG y) {
    g_samples.push_back({flags, x, y});
    return TRUE;
}

// As GWES does: an uncalibrated sample is not taken.
BOOL record_calibrated(TOUCH_PANEL_SAMPLE_FLAGS flags, LONG x, LONG y) {
    // Recorded before it is refused, so a test sees the offers that were turned down as well.
    record(flags, x, y);
    return (flags & TouchSampleIsCalibratedFlag) != 0;
}

constexpr DWORD kCalibrated = TouchSampleValidFlag | TouchSampleIsCalibratedFlag;

// The five points of a 240 x 320 screen with the raw values the glass gives at them.
struct Points {
    // Four parallel arrays, the shape in which both Calibration::fit and TouchPanelSetCalibration
    // take their pairs.
    LONG sx[5], sy[5], rx[5], ry[5];
};
Points five_points(LONG width, LONG height) {
    Points p{};
    for (LONG i = 0; i < 5; ++i) {
        POINT at = touch::calibration_point(i, width, height);
        cehost::RawPoint raw = cehost::stylus_raw(at.x, at.y);
        p.sx[i] = at.x;
        p.sy[i] = at.y;
        p.rx[i] = raw.x;
        p.ry[i] = raw.y;
    }
    return p;
}

// An eighth of 240 x 320 is 30 x 40, so the far corners lie at 240 - 30 = 210 and 320 - 40 = 280.
TEST(TouchCalibrationTest, PointsLieAtTheCentreAndAnEighthInsideTheCorners) {
    std::vector<std::pair<LONG, LONG>> got;
    for (LONG i = 0; i < 5; ++i) {
        POINT p = touch::calibration_point(i, 240, 320);
        got.emplace_back(p.x, p.y);
    }
    EXPECT_EQ(got,
              (std::vector<std::pair<LONG, LONG>>{{120, 160}, {30, 40}, {30, 280}, {210, 280}, {210, 40}}));
}

TEST(TouchCalibrationTest, FitMapsRawValuesOntoTheScreenAndRefusesTooFewPoints) {
    Points p = five_points(240, 320);
    touch::Calibration c;
    EXPECT_FALSE(c.fit(2, p.sx, p.sy, p.rx, p.ry));
    EXPECT_FALSE(c.valid());
    // Three points on one line span nothing.
    const LONG lx[] = {0, 1, 2}, ly[] = {0, 1, 2}, lrx[] = {10, 20, 30}, lry[] = {10, 20, 30};
    EXPECT_FALSE(c.fit(3, lx, ly, lrx, lry));
    ASSERT_TRUE(c.fit(5, p.sx, p.sy, p.rx, p.ry));
    // Each of these lies outside the calibration points' range of 30 to 210 by 40 to 280, so the
    // map has to hold beyond them as well.
    const std::pair<int, int> glass[] = {{0, 0}, {239, 319}, {17, 250}};
    for (auto [x, y] : glass) {
        POINT q = c.quarter_pixels(cehost::stylus_raw(x, y));
        EXPECT_EQ(std::pair(q.x, q.y), std::pair(LONG(4 * x), LONG(4 * y)));
    }
    // A screen of half the size: the same raw values land on half the pixels.
    Points half = five_points(240, 320);
    // All ten coordinates are even, so halving them loses nothing and the fit stays exact.
    for (LONG i = 0; i < 5; ++i) {
        half.sx[i] /= 2;
        half.sy[i] /= 2;
    }
    ASSERT_TRUE(c.fit(5, half.sx, half.sy, half.rx, half.ry));
    // Pixel (200, 100) is (100, 50) on the half-size screen, or (400, 200) in quarter pixels. This
    // also shows that a second fit replaces the first map.
    POINT q = c.quarter_pixels(cehost::stylus_raw(200, 100));
    EXPECT_EQ(std::pair(q.x, q.y), std::pair(LONG(400), LONG(200)));
}

// Loads the driver for each test and reaches it only through its exported functions, as GWES does.
class TouchDriverTest : public testing::Test {
  protected:
    void SetUp() override {
        g_samples.clear();
        module_ = LoadDriver(u"TOUCH.DLL");
        ASSERT_NE(module_, nullptr);
        enable_ = reinterpret_cast<PFN_TouchPanelEnable>(GetProcAddress(module_, "TouchPanelEnable"));
        disable_ = reinterpret_cast<PFN_TouchPanelDisable>(GetProcAddress(module_, "TouchPanelDisable"));
        set_ = reinterpret_cast<PFN_TouchPanelSetCalibration>(
            GetProcAddress(module_, "TouchPanelSetCalibration"));
        caps_ =
            reinterpret_cast<PFN_TouchPanelGetDeviceCaps>(GetProcAddress(module_, "TouchPanelGetDeviceCaps"));
        ASSERT_TRUE(enable_ && disable_ && set_ && caps_);
    }
    void TearDown() override {
        // Disabling comes before unloading because it waits for the sampler thread, which runs the
        // module's code. A second call finds no sampler and returns. The checks matter when SetUp
        // stopped halfway, since TearDown runs even then.
        if (disable_) disable_();
        if (module_) FreeLibrary(module_);
    }
    cetest::TestImage image_;
    HMODULE module_ = nullptr;
    PFN_TouchPanelEnable enable_ = nullptr;
    PFN_TouchPanelDisable disable_ = nullptr;
    PFN_TouchPanelSetCalibration set_ = nullptr;
    PFN_TouchPanelGetDeviceCaps caps_ = nullptr;
};

TEST_F(TouchDriverTest, SamplesAreRawUntilCalibratedThenQuarterPixels) {
    EXPECT_FALSE(enable_(nullptr));
    ASSERT_TRUE(enable_(record));
    cehost::stylus_press(10, 20);
    cehost::stylus_release();
    cehost::RawPoint raw = cehost::stylus_raw(10, 20);
    // Without a calibration the raw values pass through unchanged. The release repeats the
    // position and carries only the previous-down flag.
    EXPECT_EQ(g_samples,
              (std::vector<Sample>{{TouchSampleValidFlag | TouchSampleDownFlag, raw.x, raw.y},
                                   {TouchSampleValidFlag | TouchSamplePreviousDownFlag, raw.x, raw.y}}));
    g_samples.clear();
    Points p = five_points(240, 320);
    // A refused calibration returns before any held press is offered, so it adds no sample.
    EXPECT_FALSE(set_(1, p.sx, p.sy, p.rx, p.ry));
    ASSERT_TRUE(set_(5, p.sx, p.sy, p.rx, p.ry));
    cehost::stylus_move(1, 1); // not pressed: nothing
    cehost::stylus_press(10, 20);
    cehost::stylus_move(11, 22);
    cehost::stylus_release(); // where the stylus last was
    // The move to (11, 22) reports 44, 88 with both down flags, as the pen was down before it and
    // still is.
    EXPECT_EQ(g_samples,
              (std::vector<Sample>{{kCalibrated | TouchSampleDownFlag, 40, 80},
                                   {kCalibrated | TouchSampleDownFlag | TouchSamplePreviousDownFlag, 44, 88},
                                   {kCalibrated | TouchSamplePreviousDownFlag, 44, 88}}));
    disable_();
    g_samples.clear();
    cehost::stylus_press(10, 20);
    EXPECT_TRUE(g_samples.empty());
    // Leaves the stylus up, since a pen found down at enable is offered as a press.
    cehost::stylus_release();
}

// A stylus held through a reset: the press reaches GWES once it has calibrated the driver.
TEST_F(TouchDriverTest, APenDownAtEnableIsOfferedAsAPressUntilOneIsTaken) {
    // Pressed before the driver is enabled, so the press itself reports nothing. Enabling offers
    // it raw and the callback refuses it; the first calibration offers it again as 40, 80 and it
    // is taken. That second offer has no previous-down flag because the driver forgets the refused
    // press.
    cehost::stylus_press(10, 20);
    ASSERT_TRUE(enable_(record_calibrated));
    cehost::RawPoint raw = cehost::stylus_raw(10, 20);
    Points p = five_points(240, 320);
    ASSERT_TRUE(set_(5, p.sx, p.sy, p.rx, p.ry));
    ASSERT_TRUE(set_(5, p.sx, p.sy, p.rx, p.ry)); // taken already: not offered again
    cehost::stylus_release();
    EXPECT_EQ(g_samples, (std::vector<Sample>{{TouchSampleValidFlag | TouchSampleDownFlag, raw.x, raw.y},
                                              {kCalibrated | TouchSampleDownFlag, 40, 80},
                                              {kCalibrated | TouchSamplePreviousDownFlag, 40, 80}}));
}

TEST_F(TouchDriverTest, DeviceCapsGiveFivePointsOnTheScreenAsked) {
    TPDC_CALIBRATION_POINT_COUNT count{};
    ASSERT_TRUE(caps_(TPDC_CALIBRATION_POINT_COUNT_ID, &count));
    EXPECT_EQ(count.cCalibrationPoints, 5);
    // Point 3 is the bottom right corner: 640 - 80 = 560 and 480 - 60 = 420.
    TPDC_CALIBRATION_POINT point{3, 640, 480, 0, 0};
    ASSERT_TRUE(caps_(TPDC_CALIBRATION_POINT_ID, &point));
    EXPECT_EQ(std::pair(point.CalibrationX, point.CalibrationY), std::pair(LONG(560), LONG(420)));
    // The points are numbered 0 to 4, so 5 is the first one refused.
    point.PointNumber = 5;
    EXPECT_FALSE(caps_(TPDC_CALIBRATION_POINT_ID, &point));
    EXPECT_FALSE(caps_(99, &point));
    // A null output is refused before the index is looked at.
    EXPECT_FALSE(caps_(TPDC_CALIBRATION_POINT_ID, nullptr));
}

} // namespace
