// The internal display's start over a recording device driver: the previous configuration, the
// hooks on the enable chain, and what activation puts back.
#include "engine/exports.h"
#include "devices/internal_display/internal_display.h"
#include "engine/overlay/overlay.h"
#include "util/registry_helpers.h"

#include "fake_ddi/fake_ddi_host.h"
#include "support/test_device.h"

#include <ce/escape.h>
#include <cehost/power.h>
#include <cehost/profile.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

using fakeddi::Host;

constexpr LPCWSTR kGwe = u"SYSTEM\\GWE";
constexpr LPCWSTR kDrivers = u"System\\GDI\\Drivers";
constexpr LPCWSTR kDisplayMode = u"ControlPanel\\DisplayMode";
constexpr GUID kDisplayClass = {0xEB91C7C9, 0x8BF6, 0x4A2D, {0x9A, 0xB8, 0x69, 0x72, 0x4E, 0xED, 0x97, 0xD1}};

std::optional<DWORD> dword_value(HKEY root, LPCWSTR key, LPCWSTR name) {
    DWORD value = 0;
    if (!RegGetValue(root, key, name, nullptr, &value, sizeof value)) return std::nullopt;
    return value;
}

void set_dword(HKEY root, LPCWSTR key, LPCWSTR name, DWORD value) {
    ASSERT_TRUE(RegSetValue(root, key, name, REG_DWORD, &value, sizeof value));
}

bool same(const LXConfiguration& a, const LXConfiguration& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

LXConfiguration previous_configuration() {
    LXConfiguration record{};
    EXPECT_TRUE(LXReadConfiguration(1, LXSpecialName(LX_NAME_PREVIOUS), &record));
    return record;
}

class InternalDisplayStart : public testing::Test {
  protected:
    void SetUp() override {
        cehost::clear_power_interfaces();
        dynamic_ = CLXVideoDriver::DynamicModeChanges;
    }
    void TearDown() override {
        if (driver_ && pdev_) {
            LXDrvDisableSurface(driver_, pdev_);
            LXDrvDisablePDEV(driver_, pdev_);
        }
        LXReleaseVideoDriver(driver_);
        CLXVideoDriver::DynamicModeChanges = dynamic_;
        cehost::clear_power_interfaces();
    }
    CLXInternalDisplay* display() { return static_cast<CLXInternalDisplay*>(driver_); }

    // GWES's chain up to and including its mode query.
    bool start() {
        driver_ = LXGetVideoDriver(1);
        if (!driver_ || !LXDisplayInit(driver_, nullptr, 1)) return false;
        if (!LXDrvEnableDriver(driver_, DDI_ENGINE_VERSION_5, DRVENABLEDATA_SIZE_5, &gwes_table_,
                               &callbacks_))
            return false;
        ULONG bytes = LXDrvGetModes(driver_, &gwes_handle_, 0, nullptr);
        modes_.assign(bytes / sizeof(DEVMODEW) + 1, DEVMODEW{});
        return bytes && LXDrvGetModes(driver_, &gwes_handle_, bytes, modes_.data()) == bytes;
    }
    DHPDEV enable_pdev() {
        return LXDrvEnablePDEV(driver_, &modes_[0], nullptr, 0, nullptr, sizeof gdi_info_,
                               reinterpret_cast<ULONG*>(&gdi_info_), sizeof dev_info_, &dev_info_,
                               reinterpret_cast<HDEV>(&gwes_device_), nullptr, &gwes_handle_);
    }
    // The whole chain: the screen GWES draws on, or null.
    SURFOBJ* enable() {
        if (!start()) return nullptr;
        pdev_ = enable_pdev();
        return pdev_ ? static_cast<SURFOBJ*>(LXDrvEnableSurface(driver_, pdev_)) : nullptr;
    }

    cetest::TestImage image_{"ppc-421-qvga"};
    Host host_;
    ENGCALLBACKS callbacks_{};
    DRVENABLEDATA gwes_table_{};
    int gwes_handle_ = 0;
    int gwes_device_ = 0;
    std::vector<DEVMODEW> modes_;
    GDIINFO gdi_info_{};
    DEVINFO dev_info_{};
    CLXVideoDriver* driver_ = nullptr;
    DHPDEV pdev_ = nullptr;
    BOOL dynamic_ = FALSE;
};

// The start reads the configuration three times and keeps what was the previous one before it;
// a later read that finds another record keeps the one it replaces.
TEST_F(InternalDisplayStart, PreviousConfigurationKeepsTheRecordAReadReplaces) {
    LXConfiguration before = fakeddi::direct_configuration();
    before.Width = 111;
    ASSERT_TRUE(LXSaveConfiguration(1, LXSpecialName(LX_NAME_PREVIOUS), &before));
    const LXConfiguration first = fakeddi::direct_configuration();
    ASSERT_NE(enable(), nullptr);
    EXPECT_TRUE(same(previous_configuration(), before));

    LXConfiguration second = first;
    second.Darken = 40;
    ASSERT_TRUE(host_.save_configuration(second));
    ASSERT_TRUE(driver_->ReadConfiguration());
    EXPECT_TRUE(same(driver_->Config, second));
    EXPECT_TRUE(same(previous_configuration(), first));

    // The same record again replaces nothing.
    ASSERT_TRUE(LXSaveConfiguration(1, LXSpecialName(LX_NAME_PREVIOUS), &before));
    ASSERT_TRUE(driver_->ReadConfiguration());
    EXPECT_TRUE(same(previous_configuration(), before));
}

// On the object GWES uses, every PDEV switches the window animation off; the screen size and the
// power announcement happen once.
TEST_F(InternalDisplayStart, PdevHooksRunOnTheRegisteredObject) {
    set_dword(HKEY_LOCAL_MACHINE, kGwe, u"Animate", 1);
    ASSERT_NE(enable(), nullptr);
    EXPECT_EQ(dword_value(HKEY_LOCAL_MACHINE, kGwe, u"Animate"), 0u);
    EXPECT_EQ(display()->GwesScreenWidth, kFakeWidth);
    EXPECT_EQ(display()->GwesScreenHeight, kFakeHeight);
    EXPECT_TRUE(driver_->PowerIoctls);
    EXPECT_EQ(cehost::advertised_interfaces(kDisplayClass), std::vector<std::u16string>{u"HLXDDI.dll"});
    auto queries = host_.calls(FakeCall::Escape);
    ASSERT_EQ(queries.size(), 3u);
    for (const FakeCallRecord& q : queries)
        EXPECT_EQ(q.code, ULONG(QUERYESCSUPPORT));

    set_dword(HKEY_LOCAL_MACHINE, kGwe, u"Animate", 1);
    size_t power_calls = cehost::power_interface_calls().size();
    driver_->ModeFrozen = TRUE;
    DEVMODEW other = modes_[0];
    other.dmPelsWidth = 200;
    ASSERT_EQ(LXDrvEnablePDEV(driver_, &other, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr,
                              &gwes_handle_),
              static_cast<DHPDEV>(driver_));
    EXPECT_EQ(dword_value(HKEY_LOCAL_MACHINE, kGwe, u"Animate"), 0u);
    EXPECT_EQ(display()->GwesScreenWidth, kFakeWidth);
    EXPECT_EQ(cehost::power_interface_calls().size(), power_calls);
}

// A second object, made for an external display, leaves the system alone.
TEST_F(InternalDisplayStart, PdevHooksSkipAnObjectGwesDoesNotUse) {
    set_dword(HKEY_LOCAL_MACHINE, kGwe, u"Animate", 1);
    ASSERT_TRUE(start());
    CLXVideoDriver::Registered = nullptr;
    pdev_ = enable_pdev();
    ASSERT_NE(pdev_, nullptr);
    EXPECT_EQ(dword_value(HKEY_LOCAL_MACHINE, kGwe, u"Animate"), 1u);
    EXPECT_EQ(display()->GwesScreenWidth, 0);
    EXPECT_FALSE(driver_->PowerIoctls);
    EXPECT_TRUE(cehost::power_interface_calls().empty());
}

// GWES's screen size is that of its mode, turned back across when the system changes modes on
// the fly and the virtual screen is turned.
TEST_F(InternalDisplayStart, GwesScreenSizeFollowsDynamicModeChanges) {
    struct Case {
        DWORD orientation;
        BOOL dynamic;
        LONG width, height;
    };
    const Case cases[] = {
        {0, TRUE, 4, 3}, {90, FALSE, 3, 4}, {90, TRUE, 4, 3}, {270, TRUE, 4, 3}, {180, TRUE, 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation << " " << c.dynamic);
        LXConfiguration config = fakeddi::direct_configuration();
        if (c.orientation == 90 || c.orientation == 270) std::swap(config.Width, config.Height);
        config.Orientation = c.orientation;
        ASSERT_TRUE(host_.save_configuration(config));
        CLXVideoDriver::DynamicModeChanges = c.dynamic;
        ASSERT_TRUE(start());
        pdev_ = enable_pdev();
        ASSERT_NE(pdev_, nullptr);
        EXPECT_EQ(display()->GwesScreenWidth, c.width);
        EXPECT_EQ(display()->GwesScreenHeight, c.height);
        TearDown();
        driver_ = nullptr;
        pdev_ = nullptr;
        host_.reset();
    }
}

// A Pocket PC that switches its panel by "VGAMode" hears 0 once the device's driver has given its
// modes; a size query or a frozen mode leaves the value alone.
TEST_F(InternalDisplayStart, ModeQueryEndsTheVgaModeSwitch) {
    std::string error;
    auto profile = cehost::find_profile("ppc-420-qvga", error);
    ASSERT_TRUE(profile) << error;
    cehost::set_current_profile(*profile);
    LXConfiguration config = fakeddi::direct_configuration();
    config.PhysicalMode.Width = 480;
    config.PhysicalMode.Height = 640;
    ASSERT_TRUE(host_.save_configuration(config));
    set_dword(HKEY_CURRENT_USER, kDisplayMode, u"VGAMode", 5);
    ASSERT_TRUE(start());
    EXPECT_EQ(dword_value(HKEY_CURRENT_USER, kDisplayMode, u"VGAMode"), 0u);

    set_dword(HKEY_CURRENT_USER, kDisplayMode, u"VGAMode", 5);
    EXPECT_NE(LXDrvGetModes(driver_, &gwes_handle_, 0, nullptr), 0u);
    driver_->ModeFrozen = TRUE;
    EXPECT_NE(LXDrvGetModes(driver_, &gwes_handle_, ULONG(modes_.size() * sizeof(DEVMODEW)), modes_.data()),
              0u);
    EXPECT_EQ(dword_value(HKEY_CURRENT_USER, kDisplayMode, u"VGAMode"), 5u);
}

// Activation puts the power class back and restores the scroll-bar sizes GWES started with; a
// second activation of an active screen changes nothing.
TEST_F(InternalDisplayStart, ActivationRestoresTheSystemSettingsOnce) {
    std::u16string device_class = u"{EB91C7C9-8BF6-4a2d-9AB8-69724EED97D1}";
    ASSERT_TRUE(RegSetValue(HKEY_LOCAL_MACHINE, kDrivers, u"DisplayPowerClass", REG_SZ, device_class.c_str(),
                            DWORD(device_class.size() + 1) * sizeof(WCHAR)));
    SURFOBJ* screen = enable();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(fakeddi::reg_text(kDrivers, u"DisplayPowerClass"), u"{692A520E-C90F-400c-AF31-9CC828B0BD9E}");

    display()->PreviousScrollBarZoom = 150;
    ASSERT_TRUE(driver_->ActivateVirtualScreen(TRUE, screen));
    EXPECT_EQ(fakeddi::reg_text(kDrivers, u"DisplayPowerClass"), device_class);
    EXPECT_EQ(fakeddi::reg_text(kDrivers, u"OldDisplayPowerClass"), u"<none>");
    EXPECT_EQ(dword_value(HKEY_LOCAL_MACHINE, kGwe, u"cyHScr"), 19u);
    EXPECT_EQ(dword_value(HKEY_LOCAL_MACHINE, kGwe, u"cxHScr"), 30u);
    EXPECT_FALSE(CLXInternalDisplay::FirstActivation);

    set_dword(HKEY_LOCAL_MACHINE, kGwe, u"cyHScr", 99);
    ASSERT_TRUE(driver_->ActivateVirtualScreen(TRUE, screen));
    EXPECT_EQ(dword_value(HKEY_LOCAL_MACHINE, kGwe, u"cyHScr"), 99u);
}

// With LX_OPTION_SHOWCURSOR the stylus pointer shows after activation, at the top left the first
// time in the process and where it was afterwards; not while the panel serves as a touch pad.
TEST_F(InternalDisplayStart, ShowCursorShowsThePointerAfterActivation) {
    struct Case {
        DWORD options;
        DWORD external;
        BOOL first;
        BOOL enabled;
        LONG x; // the pointer's position after activation
    };
    const Case cases[] = {
        {LX_OPTION_SHOWCURSOR, 0, TRUE, TRUE, 0},
        {LX_OPTION_SHOWCURSOR, 0, FALSE, TRUE, LX_OVERLAY_UNSET},
        {0, 0, TRUE, FALSE, LX_OVERLAY_UNSET},
        {LX_OPTION_SHOWCURSOR | LX_OPTION_TOUCHPAD, 2000, TRUE, FALSE, LX_OVERLAY_UNSET},
        {LX_OPTION_SHOWCURSOR | LX_OPTION_TOUCHPAD, 0, TRUE, TRUE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.options << " " << c.external << " " << c.first);
        LXConfiguration config = fakeddi::direct_configuration();
        config.Options = c.options;
        config.ExtDisplayDevice = c.external;
        ASSERT_TRUE(host_.save_configuration(config));
        SURFOBJ* screen = enable();
        ASSERT_NE(screen, nullptr);
        CLXInternalDisplay::FirstActivation = c.first;
        ASSERT_TRUE(driver_->ActivateVirtualScreen(TRUE, screen));
        ASSERT_GT(driver_->OverlayCount, driver_->PointerOverlay);
        const LXOverlay& pointer = driver_->Overlays[driver_->PointerOverlay];
        EXPECT_EQ(pointer.Enabled, c.enabled);
        EXPECT_EQ(pointer.X, c.x);
        EXPECT_EQ(pointer.Y, c.x);
        EXPECT_FALSE(CLXInternalDisplay::FirstActivation);
        TearDown();
        driver_ = nullptr;
        pdev_ = nullptr;
        host_.reset();
    }
}

// After the driver is enabled: the device's own driver is back for the next start unless the
// configuration survives a soft reset, and GWES starts with the configuration's scroll bars.
TEST_F(InternalDisplayStart, DriverEnabledPutsTheDeviceDriverBackAndSizesTheScrollBars) {
    struct Case {
        DWORD options;
        bool deactivated;
    };
    const Case cases[] = {{0, true}, {LX_OPTION_PRESERVEONSOFTRESET, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        host_.reset();
        set_dword(HKEY_LOCAL_MACHINE, kGwe, u"cyHScr", 26);
        LXConfiguration config = fakeddi::direct_configuration();
        config.Options = c.options;
        config.ScrollBarZoom = 150;
        ASSERT_TRUE(host_.save_configuration(config));
        CLXInternalDisplay* display = static_cast<CLXInternalDisplay*>(LXGetVideoDriver(1));
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(display->ReadConfiguration());
        display->DriverEnabled();
        EXPECT_EQ(CLXVideoDriver::Registered, display);
        EXPECT_EQ(fakeddi::drivers_deactivated(), c.deactivated);
        EXPECT_EQ(display->PreviousScrollBarZoom, 200u);
        EXPECT_EQ(dword_value(HKEY_LOCAL_MACHINE, kGwe, u"cyHScr"), 19u);
        LXReleaseVideoDriver(display);
        EXPECT_EQ(CLXVideoDriver::Registered, nullptr);
    }
}

} // namespace
