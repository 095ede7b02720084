// HLXTouch.dll in a whole device over a recording touch driver: samples pass through the core
// library's touch callback with the lifting sample at the pen-down place, calibrations are kept
// and re-applied, and calibration points are refused while the screen is not the panel's own.
#include "fake_touch.h"
#include "touch_device.h"

#include <cehost/answers.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr DWORD kDown = TouchSampleValidFlag | TouchSampleDownFlag | TouchSampleIsCalibratedFlag;
// Lacks TouchSampleDownFlag, the one flag the interposer tests, so it counts as a lift; the
// previous-down flag does not change that.
constexpr DWORD kUp = TouchSampleValidFlag | TouchSampleIsCalibratedFlag | TouchSamplePreviousDownFlag;

struct Sample {
    DWORD flags;
    LONG x, y;
    bool operator==(const Sample&) const = default;
};
// Global because the touch callback takes no context argument; SetUp empties it after the base
// class has prepared the device.
std::vector<Sample> g_gwes;
BOOL record_gwes(TOUCH_PANEL_SAMPLE_FLAGS flags, LONG x, LONG y) {
    g_gwes.push_back({flags, x, y});
    return TRUE;
}

class HlxTouchTest : public lxtest::TouchDevice {
  protected:
    void SetUp() override {
        TouchDevice::SetUp();
        g_gwes.clear();
    }
    // The panel's own screen with the control hidden: every sample goes to GWES as it came.
    void boot_identity() {
        LXConfiguration config = configuration(240, 320, 0, 16);
        config.Options |= LX_OPTION_HIDECONTROL;
        boot_with(config, u"LXFakeTouch.dll");
        draw_desktop();
    }
    // Needs a booted device: the module handle and the function pointer are used without a check.
    // The record also counts calls made during boot, so tests compare calibrations with a number
    // taken beforehand.
    const FakeTouchRecord& fake() {
        auto recorded = reinterpret_cast<const FakeTouchRecord* (*)()>(
            GetProcAddress(GetModuleHandleW(u"LXFakeTouch.dll"), "FakeTouchRecorded"));
        return *recorded();
    }
    // Plays the device's part: the sample enters through the callback that the interposer gave the
    // fake. FALSE can also mean that the fake's entry was not found.
    BOOL send(DWORD flags, LONG x, LONG y) {
        auto f = reinterpret_cast<BOOL (*)(DWORD, LONG, LONG)>(
            GetProcAddress(GetModuleHandleW(u"LXFakeTouch.dll"), "FakeTouchSend"));
        return f ? f(flags, x, y) : FALSE;
    }
};

TEST_F(HlxTouchTest, BootPutsTheDeviceDriverBackAndEnablesItUnderTheInterposer) {
    boot_identity();
    ASSERT_NE(GetModuleHandleW(u"HLXTouch.dll"), nullptr) << log_;
    ASSERT_NE(GetModuleHandleW(u"LXFakeTouch.dll"), nullptr);
    HKEY key = nullptr;
    WCHAR name[64] = {};
    // One WCHAR is held back, so the zero-filled buffer stays terminated whatever the value holds.
    DWORD bytes = sizeof name - sizeof(WCHAR);
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TOUCH_REGISTRY_KEY, 0, KEY_READ, &key), ERROR_SUCCESS);
    RegQueryValueExW(key, u"DriverName", nullptr, nullptr, reinterpret_cast<BYTE*>(name), &bytes);
    RegCloseKey(key);
    // The registry names the device's driver again although the interposer is the one loaded, so
    // the next start would not load the interposer by itself.
    EXPECT_EQ(std::u16string(name), u"LXFakeTouch.dll");
}

TEST_F(HlxTouchTest, LiftingSampleIsReportedWhereThePenWentDown) {
    boot_identity();
    auto enable = interposer<PFN_TouchPanelEnable>("TouchPanelEnable");
    ASSERT_NE(enable, nullptr);
    // Enabling a second time puts record_gwes in place of GWES's own callback, so what GWES would
    // have received lands in g_gwes.
    ASSERT_TRUE(enable(record_gwes));
    // No pen-down seen yet: the first lift keeps its own place.
    EXPECT_TRUE(send(kUp, 400, 480));
    EXPECT_TRUE(send(kDown, 480, 640));
    EXPECT_TRUE(send(kUp, 500, 700));
    // Only the last sample is changed: it was sent at (500, 700) and arrives at (480, 640), with
    // its flags as they were.
    EXPECT_EQ(g_gwes, (std::vector<Sample>{{kUp, 400, 480}, {kDown, 480, 640}, {kUp, 480, 640}}));
}

TEST_F(HlxTouchTest, ReapplyingWithNothingSavedCallsNoDriver) {
    boot_identity();
    auto set = interposer<PFN_TouchPanelSetCalibration>("TouchPanelSetCalibration");
    auto disable = interposer<PFN_TouchPanelDisable>("TouchPanelDisable");
    ASSERT_TRUE(set && disable);
    disable(); // frees whatever was saved
    // Taken after the disable, since booting may itself have calibrated the driver.
    LONG before = fake().calibrations;
    EXPECT_FALSE(set(0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(fake().calibrations, before);
}

// The second call passes null arrays and a count of 0, so the values the fake holds at the end can
// only come from the interposer's saved copies.
TEST_F(HlxTouchTest, ACalibrationIsMappedSavedAndAppliedAgain) {
    boot_identity();
    auto set = interposer<PFN_TouchPanelSetCalibration>("TouchPanelSetCalibration");
    ASSERT_NE(set, nullptr);
    const LONG sx[] = {120, 30, 30}, sy[] = {160, 40, 280}, rx[] = {1, 2, 3}, ry[] = {4, 5, 6};
    LONG before = fake().calibrations;
    ASSERT_TRUE(set(3, sx, sy, rx, ry));
    ASSERT_TRUE(set(0, nullptr, nullptr, nullptr, nullptr));
    // One call for the new calibration and one for applying it again; a re-apply that stayed
    // inside the interposer would give before + 1.
    EXPECT_EQ(fake().calibrations, before + 2);
    EXPECT_EQ(fake().count, 3);
    // The panel's own screen maps every point onto itself.
    EXPECT_EQ(std::vector<LONG>(fake().screen_x, fake().screen_x + 3), std::vector<LONG>(sx, sx + 3));
    EXPECT_EQ(std::vector<LONG>(fake().screen_y, fake().screen_y + 3), std::vector<LONG>(sy, sy + 3));
    EXPECT_EQ(std::vector<LONG>(fake().raw_y, fake().raw_y + 3), std::vector<LONG>(ry, ry + 3));
}

TEST_F(HlxTouchTest, CalibrationPointsAreReadOnlyOnThePanelsOwnScreen) {
    boot_identity();
    auto read = interposer<PFN_TouchPanelReadCalibrationPoint>("TouchPanelReadCalibrationPoint");
    ASSERT_NE(read, nullptr);
    LONG x = 0, y = 0;
    // With the identity mapping the call goes through to the fake, whose fixed answer (111, 222)
    // differs from the zeros set above.
    ASSERT_TRUE(read(&x, &y));
    EXPECT_EQ(std::pair(x, y), std::pair(kFakeReadX, kFakeReadY));
}

TEST_F(HlxTouchTest, ATurnedScreenRefusesCalibrationPointsWithAWarning) {
    // Cleared before the boot, so the count of one below covers everything shown from the start of
    // this test.
    cehost::clear_message_boxes();
    // The quarter turn makes the mapping differ from the identity, which is the case the
    // interposer refuses.
    boot_with(configuration(320, 240, 90, 16), u"LXFakeTouch.dll");
    auto read = interposer<PFN_TouchPanelReadCalibrationPoint>("TouchPanelReadCalibrationPoint");
    ASSERT_NE(read, nullptr);
    LONG x = 0, y = 0;
    EXPECT_FALSE(read(&x, &y));
    // The refusal comes from the interposer: the device was never asked for a point.
    EXPECT_EQ(fake().reads, 0);
    // The warning comes from a thread of its own.
    for (int i = 0; i < 500 && cehost::message_boxes().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Reached as soon as a box appears, or after 500 waits of 10 ms, about five seconds, in which
    // case the size check below fails instead of the test hanging.
    auto boxes = cehost::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Compares the first 15 characters only, so the rest of the message may change without
    // breaking the test.
    EXPECT_EQ(boxes[0].text.substr(0, 15), u"The touch scree");
    EXPECT_EQ(boxes[0].caption, u"Lumaxis");
    // The value the interposer passes as kWarningStyle; the two must be changed together.
    EXPECT_EQ(boxes[0].style, 0x40030u);
}

} // namespace
