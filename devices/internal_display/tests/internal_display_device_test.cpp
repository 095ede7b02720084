// The internal display's system settings on a booted device: the panel's real mode list against
// "VGAMode", and what a start of the product leaves in the registry and the power manager.
#include "engine/exports.h"
#include "devices/internal_display/internal_display.h"
#include "util/registry_helpers.h"

#include "interposers/ddi/tests/whole_device.h"

#include <ce/heap.h>
#include <cehost/gwes.h>
#include <cehost/power.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr LPCWSTR kDisplayMode = u"ControlPanel\\DisplayMode";
constexpr GUID kProductClass = {0x692A520E, 0xC90F, 0x400C, {0xAF, 0x31, 0x9C, 0xC8, 0x28, 0xB0, 0xBD, 0x9E}};
constexpr GUID kDisplayClass = {0xEB91C7C9, 0x8BF6, 0x4A2D, {0x9A, 0xB8, 0x69, 0x72, 0x4E, 0xED, 0x97, 0xD1}};

std::optional<DWORD> dword_value(HKEY root, LPCWSTR key, LPCWSTR name) {
    DWORD value = 0;
    if (!RegGetValue(root, key, name, nullptr, &value, sizeof value)) return std::nullopt;
    return value;
}

class InternalDisplayDevice : public lxtest::WholeDevice {
  protected:
    void TearDown() override {
        WholeDevice::TearDown();
        cehost::clear_power_interfaces();
    }
    bool boot_profile(const std::string& name) {
        auto found = cehost::find_profile(name, error_);
        if (!found) return false;
        profile_ = *found;
        return boot();
    }
    // The panel's modes as the device class reports them, each tried as the mode in force: the
    // "VGAMode" each leaves.
    std::vector<std::pair<LXVideoMode, std::optional<DWORD>>> vga_mode_per_mode() {
        std::vector<std::pair<LXVideoMode, std::optional<DWORD>>> found;
        auto* panel = static_cast<CLXInternalDisplay*>(LXGetVideoDriver(LX_DEVICE_INTERNAL));
        EXPECT_NE(panel, nullptr);
        if (!panel) return found;
        LXVideoMode* modes = nullptr;
        DWORD index = 0;
        DWORD count = panel->GetSupportedPhysicalModes(LX_OUTPUT_INTERNAL, &modes, &index);
        for (DWORD i = 0; modes && i < count; ++i) {
            panel->Config.PhysicalMode = modes[i];
            panel->PrepareSystemSettings();
            found.push_back({modes[i], dword_value(HKEY_CURRENT_USER, kDisplayMode, u"VGAMode")});
        }
        LocalFree(modes);
        LXReleaseVideoDriver(panel);
        return found;
    }

    // Boots PROFILE with "VGAMode" present and checks the modes offered and the value each leaves.
    void expect_modes(const char* profile, const std::vector<std::pair<DWORD, DWORD>>& sizes,
                      const std::vector<DWORD>& vga_mode) {
        ASSERT_TRUE(boot_profile(profile)) << error_;
        DWORD before = 7;
        ASSERT_TRUE(
            RegSetValue(HKEY_CURRENT_USER, kDisplayMode, u"VGAMode", REG_DWORD, &before, sizeof before));
        auto found = vga_mode_per_mode();
        ASSERT_EQ(found.size(), sizes.size());
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].first.Width, sizes[i].first) << i;
            EXPECT_EQ(found[i].first.Height, sizes[i].second) << i;
            EXPECT_EQ(found[i].first.Orientation, 0u) << i;
            EXPECT_EQ(found[i].second, vga_mode[i]) << i;
        }
    }
};

// A 4.20 Pocket PC with "VGAMode" offers the switch's two modes, and only the VGA one sets it.
TEST_F(InternalDisplayDevice, Pocket420OffersBothModesAndOnlyVgaSetsTheSwitch) {
    expect_modes("ppc-420-qvga", {{240, 320}, {480, 640}}, {0, 1});
}

// 4.21 offers the mode it runs in and leaves the value alone.
TEST_F(InternalDisplayDevice, Pocket421OffersItsCurrentModeAndKeepsTheValue) {
    expect_modes("ppc-421-qvga", {{240, 320}}, {7});
}

// A start of the product over the panel's own driver: the power manager knows the interposer as
// the display, the system settings are back once the screen was drawn on, the animation is off,
// and the previous configuration from before the start is kept.
TEST_F(InternalDisplayDevice, StartLeavesTheSystemAsItWasButForTheInterposer) {
    ASSERT_TRUE(boot()) << error_;
    activate(configuration(320, 240, 90, 16));
    ASSERT_TRUE(device_.reset(error_)) << error_;
    ASSERT_EQ(cehost::display_info().driver, u"HLXDDI.dll");

    EXPECT_EQ(cehost::advertised_interfaces(kDisplayClass), std::vector<std::u16string>{u"HLXDDI.dll"});
    std::vector<std::u16string> withdrawn;
    for (const cehost::PowerInterfaceCall& call : cehost::power_interface_calls())
        if (!call.add && std::memcmp(&call.power_class, &kProductClass, sizeof(GUID)) == 0)
            withdrawn.push_back(call.name);
    EXPECT_EQ(withdrawn, (std::vector<std::u16string>{u"DDI.DLL", u"DDI.DLL", u"ddi.dll", u"DDI", u"ddi"}));
    EXPECT_EQ(dword_value(HKEY_LOCAL_MACHINE, u"SYSTEM\\GWE", u"Animate"), 0u);

    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    fill(screen, {0, 0, 10, 10}, RGB(255, 0, 0));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(driver_value(u"DisplayPowerClass"), u"{EB91C7C9-8BF6-4a2d-9AB8-69724EED97D1}");
    EXPECT_EQ(driver_value(u"OldDisplayPowerClass"), u"<none>");
    EXPECT_EQ(dword_value(HKEY_CURRENT_USER, u"ControlPanel\\Sip", u"MenuBarHeight"), 26u);
    LXConfiguration previous{};
    EXPECT_FALSE(LXReadConfiguration(1, LXSpecialName(LX_NAME_PREVIOUS), &previous));
}

} // namespace
