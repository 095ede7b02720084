// The external monitors: made dark from the profile, laid out by the modes a driver sets within the
// profile's limits, decoded by depth and palette, blanked by power, and gone when the device stops.
#include "pixels.h"

#include <cehost/monitor.h>
#include <cehost/profile.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The monitors' state belongs to the whole process, so TearDown stops them even after a failed
// test and the next one begins with none.
class Monitors : public testing::Test {
  protected:
    void TearDown() override { cehost::stop_monitors(); }

    // The profile's MONITORS, started.
    void start(std::vector<cehost::MonitorProfile> monitors) {
        cehost::Profile p = cehost::current_profile();
        p.monitors = std::move(monitors);
        cehost::set_current_profile(p);
        std::string reason;
        // A failed ASSERT leaves only this helper; the test that called it carries on.
        ASSERT_TRUE(cehost::start_monitors(reason)) << reason;
    }
    // Draws as a driver would, straight through the pointer and stride. It needs a mode set first,
    // since a dark monitor has neither pixels nor an access row.
    static void put(int index, int x, int y, uint32_t v) {
        cehost::MonitorScreen s = cehost::monitor_screen(index);
        cehw::pixel_access(s.bpp)->put(s.pixels + y * s.stride, x, v);
    }

    // Must exist before start, which copies driver files into the image.
    cetest::TestImage image_{"ppc-421-qvga"};
};

TEST_F(Monitors, StartDarkAtTheProfilesSizeWithTheirDriversLaidIn) {
    start({{"PCARDVGA.DLL", 4, 3, 16}, {"SSD.DLL", 2, 2, 8}});
    EXPECT_EQ(cehost::monitor_count(), 2);
    // Index 0 although the case differs: adapter names are matched without it.
    EXPECT_EQ(cehost::monitor_of_adapter(u"pcardvga.dll"), 0);
    EXPECT_EQ(cehost::monitor_of_adapter(u"SSD.DLL"), 1);
    EXPECT_EQ(cehost::monitor_of_adapter(u"ATIVGA.DLL"), -1);
    EXPECT_TRUE(fs::is_regular_file(image_.host("Windows/PCARDVGA.DLL")));
    EXPECT_TRUE(fs::is_regular_file(image_.host("Windows/SSD.DLL")));
    EXPECT_FALSE(fs::exists(image_.host("Windows/ATIVGA.DLL")));
    int w = 0, h = 0;
    // No mode is set yet, so the picture is the profile's 4 x 3 = 12 pixels, all black.
    EXPECT_EQ(cehost::monitor_rgb(0, w, h), std::vector<uint32_t>(12, 0));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(cehost::monitor_screen(0).pixels, nullptr);
    EXPECT_EQ(cehost::monitor_limits(1).bpp, 8);

    cehost::stop_monitors();
    EXPECT_EQ(cehost::monitor_count(), 0);
    // A monitor that is gone gives no pixels and 0 x 0, unlike a dark one, which still has its
    // size.
    EXPECT_TRUE(cehost::monitor_rgb(0, w, h).empty());
    EXPECT_EQ(w, 0);
    EXPECT_EQ(cehost::monitor_of_adapter(u"PCARDVGA.DLL"), -1);
}

TEST_F(Monitors, RefuseAnAdapterWithoutADriver) {
    cehost::Profile p = cehost::current_profile();
    // The first entry is good and the second is not, so the count of 0 below shows that one bad
    // monitor keeps out the whole list.
    p.monitors = {{"PCARDVGA.DLL", 4, 3, 16}, {"NOSUCH.DLL", 4, 3, 16}};
    cehost::set_current_profile(p);
    std::string reason;
    EXPECT_FALSE(cehost::start_monitors(reason));
    // Searching backwards from position 0 tests for a prefix; the folder after it depends on the
    // build. Monitors are numbered from 1 in messages.
    EXPECT_EQ(reason.rfind("monitor 2: no vendor driver NOSUCH.DLL in ", 0), 0u) << reason;
    EXPECT_EQ(cehost::monitor_count(), 0);
}

// A monitor of 4 x 3 at 16 bits.
struct ModeCase {
    int width, height, bpp;
    bool taken;
};
// GoogleTest calls this to name the case when a check fails.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height << " x " << c.bpp;
}
class MonitorModes : public Monitors, public testing::WithParamInterface<ModeCase> {};

TEST_P(MonitorModes, AreTakenWithinTheProfilesLimits) {
    const ModeCase& c = GetParam();
    start({{"PCARDVGA.DLL", 4, 3, 16}});
    EXPECT_EQ(cehost::set_monitor_mode(0, c.width, c.height, c.bpp), c.taken);
    cehost::MonitorScreen s = cehost::monitor_screen(0);
    // Each case starts from a dark monitor, so a refused mode leaves width and depth at 0.
    EXPECT_EQ(s.width, c.taken ? c.width : 0);
    EXPECT_EQ(s.bpp, c.taken ? c.bpp : 0);
    if (c.taken) {
        EXPECT_EQ(s.stride, cehw::row_bytes(c.width, c.bpp));
    }
}

// Taken: the full mode, a smaller one at a lower depth and a single 1-bit pixel. Refused: a column
// too wide, a row too high, too deep, 12 bits (under the limit, but with no access row) and no
// width.
INSTANTIATE_TEST_SUITE_P(Limits, MonitorModes,
                         testing::Values(ModeCase{4, 3, 16, true}, ModeCase{3, 2, 8, true},
                                         ModeCase{1, 1, 1, true}, ModeCase{5, 3, 16, false},
                                         ModeCase{4, 4, 16, false}, ModeCase{4, 3, 24, false},
                                         ModeCase{4, 3, 12, false}, ModeCase{0, 3, 16, false}));

TEST_F(Monitors, ShowTheirMemoryThroughDepthPaletteAndPower) {
    start({{"PCARDVGA.DLL", 4, 3, 16}});
    EXPECT_FALSE(cehost::set_monitor_mode(1, 2, 2, 16)); // no such monitor
    ASSERT_TRUE(cehost::set_monitor_mode(0, 3, 2, 16));
    // Full red in RGB565: the five bits 31 widen to 248 + 7 = 255. Pixel (2, 1) of a picture 3
    // wide is entry 1 * 3 + 2 = 5, the last of six.
    put(0, 2, 1, 0xF800);
    int w = 0, h = 0;
    EXPECT_EQ(cehost::monitor_rgb(0, w, h), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0xFF0000}));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(cehost::monitor_pixel(0, 2, 1), 0xFF0000u);
    // Column 3 is inside the profile's width of 4 but outside the mode's 3.
    EXPECT_EQ(cehost::monitor_pixel(0, 3, 1), 0u); // outside the mode

    cehost::set_monitor_power(0, false);
    EXPECT_EQ(cehost::monitor_pixel(0, 2, 1), 0u);
    // The pixel comes back without being drawn again, as power leaves the memory alone.
    cehost::set_monitor_power(0, true);
    EXPECT_EQ(cehost::monitor_pixel(0, 2, 1), 0xFF0000u);

    // A new mode starts black, with the default palette of its depth.
    ASSERT_TRUE(cehost::set_monitor_mode(0, 2, 2, 8));
    EXPECT_EQ(cehost::monitor_pixel(0, 1, 1), 0u);
    // In the 3-3-2 default palette 0xE0 has all three red bits set: 7 * 255 / 7 = 255.
    put(0, 1, 1, 0xE0);
    EXPECT_EQ(cehost::monitor_pixel(0, 1, 1), 0xFF0000u);
    const uint32_t green = 0x00FF00;
    // Changes one entry and no memory; the byte already drawn now shows green.
    cehost::set_monitor_palette(0, 0xE0, 1, &green);
    EXPECT_EQ(cehost::monitor_pixel(0, 1, 1), 0x00FF00u);

    cehost::clear_monitor_mode(0);
    // Dark again, the picture goes back from the mode's 2 x 2 to the profile's 4 x 3.
    EXPECT_EQ(cehost::monitor_rgb(0, w, h), std::vector<uint32_t>(12, 0));
    EXPECT_EQ(w, 4);
}

} // namespace
