// The handheld's panel as a catalogue device, on a booted device whose GWES runs the panel's own
// driver: its current mode, mode list, logical pixels and samples through the exports.
#include "devices/catalogue.h"
#include "devices/video_modes.h"
#include "engine/exports.h"
#include "engine/video_driver.h"
#include "util/registry_helpers.h"

#include <ce/heap.h>
#include <ce/kernel.h>
#include <ce/metrics.h>
#include <cehost/gwes.h>
#include <cehost/registry.h>

#include "interposers/ddi/tests/whole_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Boots emulated devices from profiles and checks what the exports and the catalogue's driver
// object report for the built-in panel. Each booted test picks or edits profile_ before boot(),
// because the boot reads it, and then compares the answers with expected records. The helpers turn
// the lists handed back through out-parameters into vectors and release what they were given, so
// the tests hold plain copies. Modes and samples are compared byte by byte, so an expected record
// has to be right in its size field and its zeros too. The last test works without a booted device
// and looks at the registry instead.
constexpr DWORD kMode = sizeof(LXVideoMode);
constexpr LPCWSTR kRotationKey = u"System\\GDI\\Rotation";

// Orientation is printed last although it stands before the depth in the initialisers: 240 x 320
// upright ends in ":240x320/16/60@0". The Size field is left out, so two modes that differ only
// there print alike.
std::string text(const LXVideoMode& m) {
    return std::to_string(m.OutputType) + ":" + std::to_string(m.Width) + "x" + std::to_string(m.Height) +
           "/" + std::to_string(m.Bpp) + "/" + std::to_string(m.Refresh) + "@" +
           std::to_string(m.Orientation);
}

// The comparison includes the Size field, so a mode that was filled in without its size does not
// match.
bool same(const LXVideoMode& a, const LXVideoMode& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Returns the panel's modes as copies and frees the list, which the export leaves to its caller.
// The index starts at 99, so finding 0 shows that the call wrote it. Without a list the result is
// empty and the index is not looked at, which lets the test without a screen use this too.
std::vector<LXVideoMode> panel_modes() {
    LXVideoMode* modes = nullptr;
    DWORD index = 99;
    DWORD count = LXGetSupportedPhysicalModes(LX_DEVICE_INTERNAL, LX_OUTPUT_INTERNAL, &modes, &index);
    std::vector<LXVideoMode> found;
    if (!modes) return found;
    EXPECT_EQ(index, 0u);
    found.assign(modes, modes + count);
    LocalFree(modes);
    return found;
}

// Entry i of both vectors describes the same sample. Both hold copies, so they stay valid after
// the driver object is deleted.
struct Samples {
    std::vector<std::u16string> names;
    std::vector<LXConfiguration> records;
};

// Unlike the mode list, the two arrays are not freed here. Everything is copied out before the
// driver object is deleted, so nothing in the result depends on its memory.
Samples panel_samples() {
    CLXVideoDriver* panel = CreateDisplayDevice(LX_DEVICE_INTERNAL);
    Samples samples;
    LPCWSTR* names = nullptr;
    LXConfiguration* records = nullptr;
    DWORD count = panel->GetSampleConfigurations(&names, &records);
    for (DWORD i = 0; i < count; ++i) {
        samples.names.emplace_back(names[i]);
        samples.records.push_back(records[i]);
    }
    // The name array has one entry more than the count, a closing null. With a count of 0 there
    // may be no array at all, so it is not read then.
    if (count) {
        EXPECT_EQ(names[count], nullptr);
    }
    delete panel;
    return samples;
}

// Builds an expected sample for memcmp: whatever is not set here must be zero in the driver's
// record as well. Samples that merely turn the panel pass 0 for width, height and zoom.
LXConfiguration panel_sample(DWORD width, DWORD height, DWORD orientation, LONG zoom) {
    LXConfiguration record{};
    record.Size = 144;
    record.Width = width;
    record.Height = height;
    record.Orientation = orientation;
    record.ZoomX = record.ZoomY = zoom;
    return record;
}

// Callers preset the index to a value that is no valid answer, such as 9, to see that the call
// overwrote it. A null list gives an empty result whatever the count says.
std::vector<std::pair<DWORD, DWORD>> logical_pixels(DWORD* default_index) {
    LXLogicalPixels* list = nullptr;
    DWORD count = LXGetSupportedLogicalPixels(LX_DEVICE_INTERNAL, &list, default_index);
    std::vector<std::pair<DWORD, DWORD>> pairs;
    for (DWORD i = 0; list && i < count; ++i)
        pairs.emplace_back(list[i].X, list[i].Y);
    if (list) LocalFree(list);
    return pairs;
}

class PanelCatalogue : public lxtest::WholeDevice {
  protected:
    // Replaces the whole profile, so changes to profile_ have to come after the profile is chosen
    // and before the boot. An unknown name returns false with the reason in error_, which the
    // callers print.
    bool boot_profile(const std::string& name) {
        auto found = cehost::find_profile(name, error_);
        if (!found) return false;
        profile_ = *found;
        return boot();
    }
};

TEST_F(PanelCatalogue, QvgaPanelUpright) {
    ASSERT_TRUE(boot()) << error_;
    LXVideoMode mode{};
    ASSERT_TRUE(LXGetCurrentPhysicalMode(LX_DEVICE_INTERNAL, &mode));
    EXPECT_TRUE(same(mode, {kMode, LX_OUTPUT_INTERNAL, 240, 320, 0, 16, 60})) << text(mode);

    DWORD width = 0, height = 0;
    // The resolution is asked for an angle, not for the current mode: 240 x 320 at 0 degrees gives
    // 320 x 240 at 90.
    ASSERT_TRUE(LXGetPhysicalResolution(LX_DEVICE_INTERNAL, 90, &width, &height));
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 240u);

    std::vector<LXVideoMode> modes = panel_modes();
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_TRUE(same(modes[0], mode));
    LXVideoMode* vga = nullptr;
    // For an output the panel does not have, the count is 0 and the list pointer stays null, so
    // there is nothing to free. The index pointer may be null.
    EXPECT_EQ(LXGetSupportedPhysicalModes(LX_DEVICE_INTERNAL, LX_OUTPUT_VGA, &vga, nullptr), 0u);
    EXPECT_EQ(vga, nullptr);
    LXOutputTypeInfo* types = nullptr;
    EXPECT_EQ(LXGetAllDisplayOutputTypes(LX_DEVICE_INTERNAL, &types), 0u);
    EXPECT_EQ(types, nullptr);

    DWORD index = 9;
    EXPECT_EQ(logical_pixels(&index), (std::vector<std::pair<DWORD, DWORD>>{{96, 96}}));
    EXPECT_EQ(index, 0u);

    Samples samples = panel_samples();
    EXPECT_EQ(samples.names,
              (std::vector<std::u16string>{u"Landscape Right-Handed", u"Landscape Left-Handed",
                                           u"Upside Down", u"Landscape 640x480", u"Landscape 800x600"}));
    // On a portrait panel a landscape sample is a turn: the first three keep size 0 and change
    // only the angle, while the two with a larger size combine it with 90 degrees and zoom 1.
    const LXConfiguration expected[] = {panel_sample(0, 0, 90, 0), panel_sample(0, 0, 270, 0),
                                        panel_sample(0, 0, 180, 0), panel_sample(640, 480, 90, 1),
                                        panel_sample(800, 600, 90, 1)};
    ASSERT_EQ(samples.records.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(std::memcmp(&samples.records[i], &expected[i], sizeof expected[i]), 0) << i;
}

// The panel's driver starts turned by the stored angle: the screen is 320 x 240, at 90 degrees as
// the display-settings test tells, or at 0 on a system without that test.
TEST_F(PanelCatalogue, TurnedPanelReportsItsOrientation) {
    const std::string upright = "\"Angle\"=dword:00000000";
    size_t at = profile_.registry.find(upright);
    // If the profile's registry text no longer held this value, the replacement below would have
    // no place to go, so the test stops here.
    ASSERT_NE(at, std::string::npos);
    profile_.registry.replace(at, upright.size(), "\"Angle\"=dword:0000005a");
    struct Case {
        bool has_display_settings;
        DWORD orientation;
        DWORD upright_width, upright_height; // seen at 0 degrees
    };
    // The screen is 320 x 240 in both cases. When the driver can tell the 90 degrees, upright
    // means the sides swapped, 240 x 320; when it reads 0, the screen counts as upright already
    // and stays 320 x 240.
    const Case cases[] = {{true, 90, 240, 320}, {false, 0, 320, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.has_display_settings ? "with ChangeDisplaySettingsEx" : "without");
        // The profile is kept between the rounds, so the list is emptied before each one decides
        // what is absent.
        profile_.system.absent_functions.clear();
        if (!c.has_display_settings) profile_.system.absent_functions.push_back("ChangeDisplaySettingsEx");
        ASSERT_TRUE(boot()) << error_;
        LXVideoMode mode{};
        ASSERT_TRUE(LXGetCurrentPhysicalMode(LX_DEVICE_INTERNAL, &mode));
        EXPECT_TRUE(same(mode, {kMode, LX_OUTPUT_INTERNAL, 320, 240, c.orientation, 16, 60})) << text(mode);
        DWORD width = 0, height = 0;
        ASSERT_TRUE(LXGetPhysicalResolution(LX_DEVICE_INTERNAL, 0, &width, &height));
        EXPECT_EQ(width, c.upright_width);
        EXPECT_EQ(height, c.upright_height);
        // Ends this device before the next round boots another from the changed profile.
        device_.shutdown();
    }
}

// Under the virtual driver the screen is the virtual one; the panel's mode comes from the driver.
TEST_F(PanelCatalogue, RunningVirtualDriverReportsThePanelsMode) {
    ASSERT_TRUE(boot()) << error_;
    // The configuration is activated first and the reset then brings it into force. The driver
    // name is checked afterwards, since under the panel's own driver the rest would prove nothing.
    activate(configuration(320, 240, 90, 16));
    ASSERT_TRUE(device_.reset(error_)) << error_;
    ASSERT_EQ(cehost::display_info().driver, u"HLXDDI.dll");
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
    LXVideoMode mode{};
    ASSERT_TRUE(LXGetCurrentPhysicalMode(LX_DEVICE_INTERNAL, &mode));
    EXPECT_TRUE(same(mode, {kMode, LX_OUTPUT_INTERNAL, 240, 320, 0, 16, 60})) << text(mode);
    DWORD width = 0, height = 0;
    ASSERT_TRUE(LXGetPhysicalResolution(LX_DEVICE_INTERNAL, 90, &width, &height));
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 240u);
}

// With equal sides a sixth sample is added at the end, a 240 x 320 screen without turn or zoom.
// The panel size is changed before the boot.
TEST_F(PanelCatalogue, SquarePanelOffersSixSamples) {
    profile_.panel.width = 240;
    profile_.panel.height = 240;
    ASSERT_TRUE(boot()) << error_;
    Samples samples = panel_samples();
    ASSERT_EQ(samples.names.size(), 6u);
    EXPECT_EQ(samples.names[4], u"Landscape 800x600");
    EXPECT_EQ(samples.names.back(), u"Pocket PC 240x320");
    LXConfiguration last = panel_sample(240, 320, 0, 0);
    EXPECT_EQ(std::memcmp(&samples.records.back(), &last, sizeof last), 0);
}

TEST_F(PanelCatalogue, VgaPanelDoublesItsDensity) {
    ASSERT_TRUE(boot_profile("ppc-51-vga")) << error_;
    std::vector<LXVideoMode> modes = panel_modes();
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_TRUE(same(modes[0], {kMode, LX_OUTPUT_INTERNAL, 480, 640, 0, 16, 60})) << text(modes[0]);
    DWORD index = 9;
    // The doubled density, 2 x 96 = 192, is added after the plain one and is the default, hence
    // index 1. The export for the default alone has to agree with that entry.
    EXPECT_EQ(logical_pixels(&index), (std::vector<std::pair<DWORD, DWORD>>{{96, 96}, {192, 192}}));
    EXPECT_EQ(index, 1u);
    LXLogicalPixels chosen{};
    ASSERT_TRUE(LXGetDefaultLogicalPixels(LX_DEVICE_INTERNAL, &chosen));
    EXPECT_EQ(chosen.Y, 192u);
    Samples samples = panel_samples();
    // There is one larger sample here instead of two, 1280 x 960, which is 640 x 480 doubled on
    // both sides.
    EXPECT_EQ(samples.names, (std::vector<std::u16string>{u"Landscape Right-Handed", u"Landscape Left-Handed",
                                                          u"Upside Down", u"Landscape 1280x960"}));
    LXConfiguration last = panel_sample(1280, 960, 90, 1);
    EXPECT_EQ(std::memcmp(&samples.records.back(), &last, sizeof last), 0);
}

// Where "VGAMode" switches the panel (a Pocket PC below 4.21), the list is the switch's two modes.
TEST_F(PanelCatalogue, VgaModeSwitchListsBothModes) {
    ASSERT_TRUE(boot_profile("ppc-420-qvga")) << error_;
    // Without the value set there is one mode. Writing it below changes the list on the running
    // device, with no reset between the two calls.
    EXPECT_EQ(panel_modes().size(), 1u);
    DWORD one = 1;
    ASSERT_TRUE(RegSetValue(HKEY_CURRENT_USER, u"ControlPanel\\DisplayMode", u"VGAMode", REG_DWORD, &one,
                            sizeof one));
    std::vector<LXVideoMode> modes = panel_modes();
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_TRUE(same(modes[0], {kMode, LX_OUTPUT_INTERNAL, 240, 320, 0, 16, 60})) << text(modes[0]);
    EXPECT_TRUE(same(modes[1], {kMode, LX_OUTPUT_INTERNAL, 480, 640, 0, 16, 60})) << text(modes[1]);
    // Below 4.21 the density is never doubled.
    DWORD index = 9;
    EXPECT_EQ(logical_pixels(&index).size(), 1u);
}

// A handheld PC without the display-settings test: the wide panel, upright, and its samples.
TEST_F(PanelCatalogue, WidePanelWithoutDisplaySettings) {
    ASSERT_TRUE(boot_profile("hpc-30-wide")) << error_;
    LXVideoMode mode{};
    ASSERT_TRUE(LXGetCurrentPhysicalMode(LX_DEVICE_INTERNAL, &mode));
    EXPECT_TRUE(same(mode, {kMode, LX_OUTPUT_INTERNAL, 640, 240, 0, 16, 60})) << text(mode);
    Samples samples = panel_samples();
    // The panel is wider than high, so the turned samples are the portrait ones, and the larger
    // landscape sizes keep orientation 0 where a portrait panel needs 90.
    EXPECT_EQ(samples.names,
              (std::vector<std::u16string>{u"Portrait Right-Handed", u"Portrait Left-Handed", u"Upside Down",
                                           u"Landscape 640x480", u"Landscape 800x600"}));
    LXConfiguration last = panel_sample(800, 600, 0, 1);
    EXPECT_EQ(std::memcmp(&samples.records.back(), &last, sizeof last), 0);
}

TEST(PanelWithoutScreen, NoModeNoSamplesAndTheAngleByVersion) {
    struct Case {
        const char* profile;
        bool stores_angle;
    };
    const Case cases[] = {{"ppc-421-qvga", true}, {"hpc-30-wide", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        cetest::TestImage image(c.profile);
        cehost::clear_registry();
        LXVideoMode mode{kMode, 7, 7, 7, 7, 7, 7};
        EXPECT_FALSE(LXGetCurrentPhysicalMode(LX_DEVICE_INTERNAL, &mode)) << "no screen device context";
        EXPECT_TRUE(panel_modes().empty());
        EXPECT_TRUE(panel_samples().names.empty());

        // With the value deleted first, an angle found later can only come from the mode set
        // below.
        RegDeleteVal(HKEY_LOCAL_MACHINE, kRotationKey, u"Angle");
        CLXVideoDriver* panel = CreateDisplayDevice(LX_DEVICE_INTERNAL);
        const LXVideoMode turned{kMode, LX_OUTPUT_INTERNAL, 240, 320, 270, 16, 60};
        // Setting the mode reports success in both cases; only whether the angle reaches the
        // registry differs.
        EXPECT_TRUE(panel->SetCurrentPhysicalMode(&turned));
        delete panel;
        DWORD angle = 0;
        // A missing value makes the read return FALSE, so the angle itself is compared only where
        // one is expected.
        EXPECT_EQ(RegGetValue(HKEY_LOCAL_MACHINE, kRotationKey, u"Angle", nullptr, &angle, sizeof angle),
                  c.stores_angle ? TRUE : FALSE);
        if (c.stores_angle) {
            EXPECT_EQ(angle, 270u);
        }
    }
}

} // namespace
