// The panel: made from the profile, scanned through its rotation, decoded by depth, blanked by
// its power switch, started and stopped with the device.
#include "pixels.h"

#include <cehost/device.h>
#include <cehost/hardware.h>
#include <cehost/profile.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

namespace {

// Tests write raw values into the panel's memory through panel_glass, then read them back as
// colours through panel_pixel or panel_rgb, so rotation, depth, palette and power are all checked
// by what the glass shows. The panel is shared by the whole process, so each test ends by stopping
// it.
class Panel : public testing::Test {
  protected:
    void TearDown() override { cehost::stop_panel(); }

    // A panel of W x H at BPP from a profile made for the test.
    void start(int w, int h, int bpp) {
        // Only the panel's fields change; the rest of the current profile is kept. The panel is
        // started directly, without booting the device, and a panel already running is replaced.
        cehost::Profile p = cehost::current_profile();
        p.panel.width = w;
        p.panel.height = h;
        p.panel.bpp = bpp;
        cehost::set_current_profile(p);
        std::string reason;
        ASSERT_TRUE(cehost::start_panel(reason)) << reason;
    }
    // Coordinates here are memory coordinates, which match the glass only at rotation 0.
    static void put_memory(int x, int y, uint32_t v) {
        cehost::PanelGlass& g = cehost::panel_glass();
        cehw::pixel_access(g.bpp)->put(g.pixels + y * g.stride, x, v);
    }
    static uint32_t get_memory(int x, int y) {
        cehost::PanelGlass& g = cehost::panel_glass();
        return cehw::pixel_access(g.bpp)->get(g.pixels + y * g.stride, x);
    }

    cetest::TestImage image_{"ppc-421-qvga"};
};

TEST_F(Panel, StartsBlackUprightFromTheProfile) {
    std::string reason;
    ASSERT_TRUE(cehost::start_panel(reason)) << reason;
    const cehost::PanelGlass& g = cehost::panel_glass();
    EXPECT_EQ(g.width, 240);
    EXPECT_EQ(g.height, 320);
    EXPECT_EQ(g.bpp, 16);
    EXPECT_EQ(g.rotation, 0);
    EXPECT_EQ(g.memory_width, 240);
    EXPECT_EQ(g.memory_height, 320);
    // 240 pixels of two bytes each, with no padding.
    EXPECT_EQ(g.stride, 480);
    ASSERT_NE(g.pixels, nullptr);
    int w = 0, h = 0;
    auto rgb = cehost::panel_rgb(w, h);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
    EXPECT_EQ(rgb, std::vector<uint32_t>(240 * 320, 0));
    EXPECT_TRUE(cehost::panel_powered());

    // Stopping must leave the glass without memory, and the TearDown that follows then stops an
    // already stopped panel.
    cehost::stop_panel();
    EXPECT_EQ(cehost::panel_glass().pixels, nullptr);
    EXPECT_TRUE(cehost::panel_rgb(w, h).empty());
    EXPECT_EQ(w, 0);
    EXPECT_FALSE(cehost::panel_powered());
}

TEST_F(Panel, RefusesADepthMemoryCannotHold) {
    cehost::Profile p = cehost::current_profile();
    // start_panel checks the size before the depth, so the profile's own size has to stay valid
    // for this reason to be the one reported.
    p.panel.bpp = 12;
    cehost::set_current_profile(p);
    std::string reason;
    EXPECT_FALSE(cehost::start_panel(reason));
    EXPECT_EQ(reason, "the panel cannot have 12 bits per pixel");
}

// Sizes whose memory wraps a 32-bit count (65536 x 32769 x 16 is 4 GiB + 128 KiB, 65536 x 32768
// exactly 4 GiB) are refused, not allocated short.
TEST_F(Panel, RefusesMemoryNoHardwareHas) {
    // Cut to 32 bits, these sizes would come out as 0 and 128 KiB, both of which would pass the
    // limit.
    for (int height : {32768, 32769}) {
        cehost::Profile p = cehost::current_profile();
        p.panel.width = 65536;
        p.panel.height = height;
        cehost::set_current_profile(p);
        std::string reason;
        EXPECT_FALSE(cehost::start_panel(reason)) << height;
        // Searching back from position 0 can match only at the start, so this tests the prefix and
        // leaves the byte count open.
        EXPECT_EQ(reason.rfind("the panel's memory would be ", 0), 0u) << reason;
        EXPECT_EQ(cehost::panel_glass().pixels, nullptr);
    }
}

// Memory pixel (1, 0) of a 3 x 2 glass, and where each rotation shows it.
struct ScanCase {
    int rotation;
    int memory_width, memory_height;
    int glass_x, glass_y;
};
// For 270 the memory is 2 x 3, so pixel (1, 0) lands on glass (3 - 1 - 0, 1) = (2, 1). Scanning
// back, x = gy = 1 and y = 2 - gx = 0.
const ScanCase kScanCases[] = {
    {0, 3, 2, 1, 0},
    {90, 2, 3, 0, 0},  // (y, memory_width - 1 - x)
    {180, 3, 2, 1, 1}, // (width - 1 - x, height - 1 - y)
    {270, 2, 3, 2, 1}, // (memory_height - 1 - y, x)
};

TEST_F(Panel, EachRotationScansMemoryOntoTheGlassItsWay) {
    start(3, 2, 32);
    for (const ScanCase& c : kScanCases) {
        SCOPED_TRACE(c.rotation);
        ASSERT_TRUE(cehost::set_panel_rotation(c.rotation));
        const cehost::PanelGlass& g = cehost::panel_glass();
        EXPECT_EQ(g.rotation, c.rotation);
        EXPECT_EQ(g.memory_width, c.memory_width);
        EXPECT_EQ(g.memory_height, c.memory_height);
        EXPECT_EQ(g.stride, c.memory_width * 4);
        // Turning carries the previous case's pixel along, so the memory is cleared before the new
        // one is written.
        std::fill(g.pixels, g.pixels + g.stride * g.memory_height, BYTE(0));
        put_memory(1, 0, 0x123456);
        int w = 0, h = 0;
        auto rgb = cehost::panel_rgb(w, h);
        ASSERT_EQ(w, 3);
        ASSERT_EQ(h, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // All six glass pixels are compared, so a pixel shown in a second place fails too,
                // and the single-pixel read has to agree with the whole picture.
                uint32_t want = (x == c.glass_x && y == c.glass_y) ? 0x123456u : 0u;
                EXPECT_EQ(rgb[y * 3 + x], want) << "glass " << x << "," << y;
                EXPECT_EQ(cehost::panel_pixel(x, y), want);
            }
    }
}

TEST_F(Panel, TheQvgaOriginAtNinetyShowsAtTheBottomLeft) {
    start(240, 320, 16);
    ASSERT_TRUE(cehost::set_panel_rotation(90));
    // Full red in 5-6-5. The memory is 320 wide when turned, so glass (0, 319) reads x = 319 - 319
    // = 0 and y = 0.
    put_memory(0, 0, 0xF800);
    EXPECT_EQ(cehost::panel_pixel(0, 319), 0xFF0000u);
    EXPECT_EQ(cehost::panel_pixel(0, 0), 0u);
}

TEST_F(Panel, TurningRelaysTheMemoryAndKeepsWhatTheGlassShows) {
    // 1 and 4 bits cover pixels that share a byte, 16 and 24 bits those of whole bytes.
    for (int bpp : {1, 4, 16, 24}) {
        SCOPED_TRACE(bpp);
        start(3, 2, bpp);
        // One bit can hold only 0 or 1, so both marks are 1 at that depth.
        uint32_t top = bpp == 1 ? 1 : 5, low = bpp == 1 ? 1 : 3;
        put_memory(0, 0, top);
        put_memory(2, 1, low);
        int w = 0, h = 0;
        auto before = cehost::panel_rgb(w, h);
        // The steps include quarter and half turns, between upright and turned layouts alike. The
        // last must be 180, since the memory checks after the loop depend on it.
        for (int angle : {90, 270, 180, 0, 180}) {
            ASSERT_TRUE(cehost::set_panel_rotation(angle));
            EXPECT_EQ(cehost::panel_rgb(w, h), before) << "at " << angle;
        }
        // At 180 the memory holds the picture upside down.
        EXPECT_EQ(get_memory(2, 1), top);
        // At 180 glass (2, 1) reads memory (3 - 1 - 2, 2 - 1 - 1) = (0, 0), so the two marks have
        // changed places.
        EXPECT_EQ(get_memory(0, 0), low);
        cehost::stop_panel();
    }
    EXPECT_FALSE(cehost::set_panel_rotation(90)); // no panel
    start(3, 2, 16);
    EXPECT_FALSE(cehost::set_panel_rotation(45));
    EXPECT_EQ(cehost::panel_glass().rotation, 0);
}

// The colour a person sees for one memory value of each depth.
struct DecodeCase {
    int bpp;
    uint32_t value;
    uint32_t rgb;
};
// At 2 bits, value 2 is grey 2 * 255 / 3 = 170, or 0xAA. At 8 bits, 0x1F has no red, green 7 of 7
// and blue 3 of 3. At 32 bits the top byte is ignored.
const DecodeCase kDecodeCases[] = {
    {1, 1, 0xFFFFFF},    {2, 2, 0xAAAAAA},       {4, 0xF, 0xFFFFFF},         {8, 0xE0, 0xFF0000},
    {8, 0x1F, 0x00FFFF}, {16, 0x07E0, 0x00FF00}, {24, 0x00123456, 0x123456}, {32, 0xFF654321, 0x654321},
};

TEST_F(Panel, DecodesEachDepthToRgb) {
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bpp " << std::hex << c.value);
        start(3, 2, c.bpp);
        put_memory(2, 1, c.value);
        EXPECT_EQ(cehost::panel_pixel(2, 1), c.rgb);
        // At 1 and 2 bits this neighbour shares a byte with the pixel written, so it also shows
        // that put leaves the other bits alone. Value 0 is black in every default palette.
        EXPECT_EQ(cehost::panel_pixel(1, 1), 0u);
        cehost::stop_panel();
    }
}

TEST_F(Panel, PaletteDepthsDecodeThroughThePaletteRegister) {
    start(3, 2, 8);
    put_memory(0, 0, 7);
    const uint32_t colours[] = {0x102030, 0xABCDEF};
    // Sets entries 7 and 8; the pixel already in memory changes colour without being written
    // again.
    cehost::set_panel_palette(7, 2, colours);
    EXPECT_EQ(cehost::panel_pixel(0, 0), 0x102030u);
    EXPECT_EQ(cehost::panel_palette()[8], 0xABCDEFu);
    cehost::set_panel_palette(255, 2, colours); // the part past 256 is dropped
    EXPECT_EQ(cehost::panel_palette()[255], 0x102030u);
    // A new panel starts from the default palette again.
    start(3, 2, 8);
    EXPECT_EQ(cehost::panel_palette()[7], cehw::default_palette(8)[7]);
}

TEST_F(Panel, PowerOffBlanksTheGlassAndKeepsTheMemory) {
    start(3, 2, 16);
    put_memory(1, 1, 0xFFFF);
    cehost::set_panel_power(false);
    EXPECT_FALSE(cehost::panel_powered());
    EXPECT_EQ(cehost::panel_pixel(1, 1), 0u);
    int w = 0, h = 0;
    // Six black pixels rather than an empty vector, which would mean no panel.
    EXPECT_EQ(cehost::panel_rgb(w, h), std::vector<uint32_t>(6, 0));
    EXPECT_EQ(get_memory(1, 1), 0xFFFFu);
    cehost::set_panel_power(true);
    EXPECT_EQ(cehost::panel_pixel(1, 1), 0xFFFFFFu);
}

TEST_F(Panel, ContrastStaysWithinItsRange) {
    start(3, 2, 16);
    EXPECT_EQ(cehost::panel_contrast(), cehost::kPanelContrastDefault);
    EXPECT_TRUE(cehost::set_panel_contrast(cehost::kPanelContrastMax));
    EXPECT_FALSE(cehost::set_panel_contrast(cehost::kPanelContrastMax + 1));
    EXPECT_FALSE(cehost::set_panel_contrast(-1));
    // The refused levels have left the last accepted one in place.
    EXPECT_EQ(cehost::panel_contrast(), cehost::kPanelContrastMax);
}

TEST_F(Panel, ComesAndGoesWithTheDevice) {
    cehost::register_panel();
    cehost::register_panel(); // once only
    auto profile = cehost::current_profile();
    cehost::Device& device = cehost::device();
    device.set_clock(cehost::ClockMode::Manual);
    std::string error;
    // Here the panel is started by the device's boot through the registered subsystem, not by the
    // fixture's start.
    ASSERT_TRUE(device.boot(profile, image_.root(), error)) << error;
    EXPECT_NE(cehost::panel_glass().pixels, nullptr);
    EXPECT_EQ(cehost::panel_glass().width, 240);
    device.shutdown();
    EXPECT_EQ(cehost::panel_glass().pixels, nullptr);
    // Shutdown stops the panel but leaves it registered, so it is removed here to keep it out of
    // later boots in the same process.
    EXPECT_TRUE(device.remove_subsystem("panel"));
}

} // namespace
