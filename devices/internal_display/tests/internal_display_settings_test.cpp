// The system settings the internal display changes for the start of the device's own driver and
// puts back afterwards, and the system's scroll-bar sizes.
#include "devices/internal_display/internal_display.h"
#include "util/registry_helpers.h"

#include "support/test_device.h"

#include <ce/heap.h>
#include <cehost/profile.h>
#include <cehost/registry.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr LPCWSTR kDrivers = u"System\\GDI\\Drivers";
constexpr LPCWSTR kS3C2410 = u"Drivers\\Display\\S3C2410\\CONFIG";
constexpr LPCWSTR kDisplayMode = u"ControlPanel\\DisplayMode";
constexpr LPCWSTR kSip = u"ControlPanel\\Sip";
constexpr LPCWSTR kGwe = u"System\\GWE";
constexpr char16_t kProductClass[] = u"{692A520E-C90F-400c-AF31-9CC828B0BD9E}";
constexpr char16_t kDisplayClass[] = u"{EB91C7C9-8BF6-4a2d-9AB8-69724EED97D1}";

std::optional<DWORD> dword_value(HKEY root, LPCWSTR key, LPCWSTR name) {
    DWORD value = 0;
    if (!RegGetValue(root, key, name, nullptr, &value, sizeof value)) return std::nullopt;
    return value;
}

std::optional<std::u16string> text_value(LPCWSTR key, LPCWSTR name) {
    WCHAR text[300] = {};
    if (!RegGetValue(HKEY_LOCAL_MACHINE, key, name, nullptr, text, sizeof text - sizeof(WCHAR)))
        return std::nullopt;
    return std::u16string(text);
}

void set_text(LPCWSTR key, LPCWSTR name, const std::u16string& text) {
    ASSERT_TRUE(RegSetValue(HKEY_LOCAL_MACHINE, key, name, REG_SZ, text.c_str(),
                            DWORD(text.size() + 1) * sizeof(WCHAR)));
}

void set_dword(HKEY root, LPCWSTR key, LPCWSTR name, DWORD value) {
    ASSERT_TRUE(RegSetValue(root, key, name, REG_DWORD, &value, sizeof value));
}

// A panel object over a registry of REGEDIT4 text, on the system of a profile.
class InternalDisplaySettings : public testing::Test {
  protected:
    void use(const char* profile_name, const char* registry = "REGEDIT4\n") {
        std::string error;
        auto profile = cehost::find_profile(profile_name, error);
        ASSERT_TRUE(profile) << error;
        cehost::set_current_profile(*profile);
        ASSERT_TRUE(cehost::load_registry_text(registry, "test", error)) << error;
        delete display_;
        display_ = new CLXInternalDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        display_->Config.Size = sizeof(LXConfiguration);
        display_->Config.LogicalPixelsX = display_->Config.LogicalPixelsY = 96;
        display_->Config.PhysicalMode = {sizeof(LXVideoMode), LX_OUTPUT_INTERNAL, 240, 320, 0, 16, 60};
    }
    void TearDown() override { delete display_; }

    cetest::TestImage image_{"ppc-420-qvga"};
    CLXInternalDisplay* display_ = nullptr;
};

// "VGAMode" says 1 only for the panel's VGA mode upright or turned, and only where the system
// switches by it: a Pocket PC before 4.21 that has the value.
TEST_F(InternalDisplaySettings, VgaModeFollowsThePhysicalModeOnlyWhereTheSwitchExists) {
    struct Case {
        const char* profile;
        bool has_value;
        DWORD width, height, orientation;
        std::optional<DWORD> expected; // none: the value stays absent
    };
    constexpr DWORD kBefore = 7;
    const Case cases[] = {
        {"ppc-420-qvga", true, 480, 640, 0, 1},       {"ppc-420-qvga", true, 480, 640, 180, 1},
        {"ppc-420-qvga", true, 640, 480, 90, 1},      {"ppc-420-qvga", true, 640, 480, 270, 1},
        {"ppc-420-qvga", true, 240, 320, 0, 0},       {"ppc-420-qvga", true, 640, 480, 0, 0},
        {"ppc-420-qvga", true, 480, 640, 90, 0},      {"ppc-420-qvga", false, 480, 640, 0, std::nullopt},
        {"ppc-421-qvga", true, 480, 640, 0, kBefore}, {"hpc-30-wide", true, 480, 640, 0, kBefore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.profile << " " << c.has_value << " " << c.width << "x"
                                        << c.height << "@" << c.orientation);
        use(c.profile);
        if (c.has_value) set_dword(HKEY_CURRENT_USER, kDisplayMode, u"VGAMode", kBefore);
        display_->Config.PhysicalMode.Width = c.width;
        display_->Config.PhysicalMode.Height = c.height;
        display_->Config.PhysicalMode.Orientation = c.orientation;
        EXPECT_TRUE(display_->PrepareSystemSettings());
        EXPECT_EQ(dword_value(HKEY_CURRENT_USER, kDisplayMode, u"VGAMode"), c.expected);
        EXPECT_TRUE(display_->RestoreSystemSettings());
        std::optional<DWORD> restored =
            c.expected && *c.expected != kBefore ? std::optional<DWORD>(0) : c.expected;
        EXPECT_EQ(dword_value(HKEY_CURRENT_USER, kDisplayMode, u"VGAMode"), restored);
    }
}

// The menu bar follows the configuration's logical pixels while the device starts and the
// device's default ones afterwards, from 4.21 on.
TEST_F(InternalDisplaySettings, MenuBarHeightFrom421Only) {
    struct Case {
        const char* profile;
        DWORD logical_pixels_y;
        std::optional<DWORD> prepared;
        std::optional<DWORD> restored;
    };
    const Case cases[] = {
        {"ppc-420-qvga", 192, std::nullopt, std::nullopt},
        {"ppc-421-qvga", 192, 52, 26},
        {"ppc-421-qvga", 131, 35, 26},
        {"hpc-30-wide", 192, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.profile << " " << c.logical_pixels_y);
        use(c.profile);
        display_->Config.LogicalPixelsY = c.logical_pixels_y;
        display_->PrepareSystemSettings();
        EXPECT_EQ(dword_value(HKEY_CURRENT_USER, kSip, u"MenuBarHeight"), c.prepared);
        display_->RestoreSystemSettings();
        EXPECT_EQ(dword_value(HKEY_CURRENT_USER, kSip, u"MenuBarHeight"), c.restored);
    }
}

// The device's power class is kept aside while ours stands in its place, and comes back after.
TEST_F(InternalDisplaySettings, PowerClassIsSavedAndRestored) {
    use("ppc-421-qvga");
    set_text(kDrivers, u"DisplayPowerClass", kDisplayClass);
    display_->PrepareSystemSettings();
    EXPECT_EQ(text_value(kDrivers, u"DisplayPowerClass"), kProductClass);
    EXPECT_EQ(text_value(kDrivers, u"OldDisplayPowerClass"), kDisplayClass);
    display_->RestoreSystemSettings();
    EXPECT_EQ(text_value(kDrivers, u"DisplayPowerClass"), kDisplayClass);
    EXPECT_EQ(text_value(kDrivers, u"OldDisplayPowerClass"), std::nullopt);
}

// A start that never reached the restore left our class in place: the class saved the first
// time is the one that comes back.
TEST_F(InternalDisplaySettings, OurOwnClassDoesNotOverwriteTheSavedOne) {
    use("ppc-421-qvga");
    set_text(kDrivers, u"DisplayPowerClass", kDisplayClass);
    display_->PrepareSystemSettings();
    display_->PrepareSystemSettings();
    EXPECT_EQ(text_value(kDrivers, u"OldDisplayPowerClass"), kDisplayClass);
    display_->RestoreSystemSettings();
    EXPECT_EQ(text_value(kDrivers, u"DisplayPowerClass"), kDisplayClass);
    EXPECT_EQ(text_value(kDrivers, u"OldDisplayPowerClass"), std::nullopt);
}

// Without a class of its own the device gets none back; the second key is put back the same way
// although nothing here saved it.
TEST_F(InternalDisplaySettings, RestoreVisitsBothKeys) {
    use("ppc-421-qvga");
    set_text(kS3C2410, u"DisplayPowerClass", u"{vendor}");
    display_->PrepareSystemSettings();
    EXPECT_EQ(text_value(kDrivers, u"OldDisplayPowerClass"), std::nullopt);
    EXPECT_EQ(text_value(kS3C2410, u"DisplayPowerClass"), u"{vendor}");
    display_->RestoreSystemSettings();
    EXPECT_EQ(text_value(kDrivers, u"DisplayPowerClass"), std::nullopt);
    EXPECT_EQ(text_value(kS3C2410, u"DisplayPowerClass"), std::nullopt);

    set_text(kS3C2410, u"DisplayPowerClass", u"{ours}");
    set_text(kS3C2410, u"OldDisplayPowerClass", u"{vendor}");
    display_->RestoreSystemSettings();
    EXPECT_EQ(text_value(kS3C2410, u"DisplayPowerClass"), u"{vendor}");
    EXPECT_EQ(text_value(kS3C2410, u"OldDisplayPowerClass"), std::nullopt);
}

// Before 4.0 nothing is touched, and both steps still succeed.
TEST_F(InternalDisplaySettings, SystemsBefore40KeepTheirSettings) {
    use("hpc-30-wide");
    set_text(kDrivers, u"DisplayPowerClass", kDisplayClass);
    set_text(kDrivers, u"OldDisplayPowerClass", u"{kept}");
    std::string before = cehost::export_regedit();
    EXPECT_TRUE(display_->PrepareSystemSettings());
    EXPECT_TRUE(display_->RestoreSystemSettings());
    EXPECT_EQ(cehost::export_regedit(), before);
}

// The sizes for a zoom, and the zoom the sizes found stood for.
TEST_F(InternalDisplaySettings, ScrollBarSizesFollowTheZoom) {
    struct Case {
        DWORD zoom;
        std::optional<DWORD> found; // cyHScr before
        DWORD thickness;
        DWORD length;
        DWORD previous;
    };
    const Case cases[] = {
        {150, std::nullopt, 19, 30, 100}, {10, 13, 4, 4, 100},  {0, 19, 13, 20, 146},
        {100, 26, 13, 20, 200},           {400, 4, 40, 80, 30}, {1000, 0, 40, 80, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom);
        use("ppc-421-qvga");
        if (c.found) set_dword(HKEY_LOCAL_MACHINE, kGwe, u"cyHScr", *c.found);
        EXPECT_EQ(CLXInternalDisplay::ApplyScrollBarZoom(c.zoom), c.previous);
        EXPECT_EQ(dword_value(HKEY_LOCAL_MACHINE, kGwe, u"cyHScr"), c.thickness);
        EXPECT_EQ(dword_value(HKEY_LOCAL_MACHINE, kGwe, u"cxVScr"), c.thickness);
        EXPECT_EQ(dword_value(HKEY_LOCAL_MACHINE, kGwe, u"cyThMin"), c.thickness);
        EXPECT_EQ(dword_value(HKEY_LOCAL_MACHINE, kGwe, u"cxHScr"), c.length);
        EXPECT_EQ(dword_value(HKEY_LOCAL_MACHINE, kGwe, u"cyVScr"), c.length);
    }
}

// Going there and back writes sizes equivalent to those found.
TEST_F(InternalDisplaySettings, ScrollBarZoomRoundTrip) {
    use("ppc-421-qvga");
    set_dword(HKEY_LOCAL_MACHINE, kGwe, u"cyHScr", 26);
    DWORD previous = CLXInternalDisplay::ApplyScrollBarZoom(60);
    EXPECT_EQ(dword_value(HKEY_LOCAL_MACHINE, kGwe, u"cyHScr"), 7u);
    CLXInternalDisplay::ApplyScrollBarZoom(previous);
    EXPECT_EQ(dword_value(HKEY_LOCAL_MACHINE, kGwe, u"cyHScr"), 26u);
    EXPECT_EQ(dword_value(HKEY_LOCAL_MACHINE, kGwe, u"cxHScr"), 40u);
}

} // namespace
