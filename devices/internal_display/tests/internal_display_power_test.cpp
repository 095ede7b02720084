// The power manager's view of the display: the device's own driver is withdrawn from our class
// under every spelling of its name and the interposer is advertised as the display; the platform
// keeps the table of advertised interfaces.
#include "devices/internal_display/internal_display.h"

#include "support/test_device.h"

#include <ce/errors.h>
#include <ce/escape.h>
#include <ce/modules.h>
#include <ce/power.h>
#include <ce/sync.h>
#include <cehost/power.h>
#include <cehost/profile.h>
#include <cehost/registry.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr GUID kProductClass = {0x692A520E, 0xC90F, 0x400C, {0xAF, 0x31, 0x9C, 0xC8, 0x28, 0xB0, 0xBD, 0x9E}};
constexpr GUID kDisplayClass = {0xEB91C7C9, 0x8BF6, 0x4A2D, {0x9A, 0xB8, 0x69, 0x72, 0x4E, 0xED, 0x97, 0xD1}};
constexpr GUID kOtherClass = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};

bool same(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A panel whose device driver answers the support query for the codes in SUPPORTED and records
// every code it was asked about.
class PowerDisplay : public CLXInternalDisplay {
  public:
    PowerDisplay() : CLXInternalDisplay(nullptr) {}
    ULONG DeviceEscape(SURFOBJ*, ULONG code, ULONG in_size, PVOID in, ULONG, PVOID) override {
        if (code != QUERYESCSUPPORT || in_size != 4 || !in) return 0;
        ULONG asked = 0;
        std::memcpy(&asked, in, 4);
        queried.push_back(asked);
        return supported.count(asked) ? 1 : 0;
    }
    std::set<ULONG> supported{IOCTL_POWER_CAPABILITIES, IOCTL_POWER_GET, IOCTL_POWER_SET};
    std::vector<ULONG> queried;
};

class InternalDisplayPower : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(cehost::load_registry_text("REGEDIT4\n", "test", error)) << error;
        cehost::clear_power_interfaces();
        display_ = new PowerDisplay;
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        delete display_;
        cehost::clear_power_interfaces();
        cehost::set_current_profile(profile_);
    }
    void name_driver(const char16_t* name) {
        lstrcpynW(display_->DriverFileName, name, LX_DRIVER_FILE_CHARS);
    }
    // The current profile with or without the power manager's function.
    void power_manager(bool present) {
        cehost::Profile p = profile_;
        if (!present) p.system.absent_functions.push_back("AdvertiseInterface");
        cehost::set_current_profile(p);
    }

    cetest::TestImage image_{"ppc-421-qvga"};
    cehost::Profile profile_ = cehost::current_profile();
    PowerDisplay* display_ = nullptr;
};

// Every spelling of the driver's file name is withdrawn from our class, then the interposer
// becomes the display.
TEST_F(InternalDisplayPower, WithdrawsEverySpellingThenAdvertisesTheInterposer) {
    struct Case {
        const char16_t* driver;
        std::vector<std::u16string> withdrawn;
    };
    const Case cases[] = {
        {u"LXFakeDDI.dll",
         {u"LXFakeDDI.dll", u"LXFAKEDDI.DLL", u"lxfakeddi.dll", u"LXFAKEDDI", u"lxfakeddi"}},
        {u"Panel.v2.Dll", {u"Panel.v2.Dll", u"PANEL.V2.DLL", u"panel.v2.dll", u"PANEL", u"panel"}},
        {u"Panel", {u"Panel", u"PANEL", u"panel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver, c.driver + std::char_traits<char16_t>::length(c.driver)));
        cehost::clear_power_interfaces();
        delete display_;
        display_ = new PowerDisplay;
        name_driver(c.driver);
        display_->AnnouncePowerManagement();

        auto calls = cehost::power_interface_calls();
        ASSERT_EQ(calls.size(), c.withdrawn.size() + 1);
        for (size_t i = 0; i < c.withdrawn.size(); ++i) {
            EXPECT_TRUE(same(calls[i].power_class, kProductClass)) << i;
            EXPECT_EQ(calls[i].name, c.withdrawn[i]);
            EXPECT_FALSE(calls[i].add);
        }
        EXPECT_TRUE(same(calls.back().power_class, kDisplayClass));
        EXPECT_EQ(calls.back().name, u"HLXDDI.dll");
        EXPECT_TRUE(calls.back().add);
        EXPECT_TRUE(display_->PowerIoctls);
        EXPECT_EQ(cehost::advertised_interfaces(kDisplayClass), std::vector<std::u16string>{u"HLXDDI.dll"});
    }
}

// GWES announced the device's driver under the class the registry gave it, ours: it leaves.
TEST_F(InternalDisplayPower, TheDeviceDriverLeavesOurClass) {
    name_driver(u"DDI.DLL");
    ASSERT_TRUE(AdvertiseInterface(&kProductClass, u"DDI.DLL", TRUE));
    display_->AnnouncePowerManagement();
    EXPECT_TRUE(cehost::advertised_interfaces(kProductClass).empty());
    EXPECT_EQ(cehost::advertised_interfaces(kDisplayClass), std::vector<std::u16string>{u"HLXDDI.dll"});
}

// A device driver that lacks one of the three requests keeps the power manager to itself; the
// questions stop at the first missing one.
TEST_F(InternalDisplayPower, AllThreeRequestsMustBeSupported) {
    struct Case {
        ULONG missing;
        std::vector<ULONG> queried;
    };
    const Case cases[] = {
        {IOCTL_POWER_CAPABILITIES, {IOCTL_POWER_CAPABILITIES}},
        {IOCTL_POWER_GET, {IOCTL_POWER_CAPABILITIES, IOCTL_POWER_GET}},
        {IOCTL_POWER_SET, {IOCTL_POWER_CAPABILITIES, IOCTL_POWER_GET, IOCTL_POWER_SET}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        delete display_;
        display_ = new PowerDisplay;
        display_->supported.erase(c.missing);
        display_->AnnouncePowerManagement();
        EXPECT_EQ(display_->queried, c.queried);
        EXPECT_TRUE(cehost::power_interface_calls().empty());
        EXPECT_FALSE(display_->PowerIoctls);
    }
}

// Without the function nothing is asked, and the next PDEV tries again; once done, it is done.
TEST_F(InternalDisplayPower, MissingFunctionIsTriedAgainAndTheAnnouncementHappensOnce) {
    power_manager(false);
    display_->AnnouncePowerManagement();
    EXPECT_TRUE(display_->queried.empty());
    EXPECT_FALSE(display_->PowerIoctls);

    power_manager(true);
    display_->AnnouncePowerManagement();
    EXPECT_EQ(display_->queried.size(), 3u);
    EXPECT_TRUE(display_->PowerIoctls);
    size_t calls = cehost::power_interface_calls().size();

    display_->AnnouncePowerManagement();
    EXPECT_EQ(display_->queried.size(), 3u);
    EXPECT_EQ(cehost::power_interface_calls().size(), calls);
}

// The platform's table: names are exact, a second advertisement adds nothing, and withdrawing
// what is not there fails.
TEST_F(InternalDisplayPower, PlatformKeepsOneEntryPerClassAndExactName) {
    EXPECT_TRUE(AdvertiseInterface(&kDisplayClass, u"A.dll", TRUE));
    EXPECT_TRUE(AdvertiseInterface(&kDisplayClass, u"A.dll", TRUE));
    EXPECT_TRUE(AdvertiseInterface(&kOtherClass, u"A.dll", TRUE));
    EXPECT_EQ(cehost::advertised_interfaces(kDisplayClass), std::vector<std::u16string>{u"A.dll"});

    SetLastError(0);
    EXPECT_FALSE(AdvertiseInterface(&kDisplayClass, u"a.dll", FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(AdvertiseInterface(&kDisplayClass, u"A.dll", FALSE));
    EXPECT_TRUE(cehost::advertised_interfaces(kDisplayClass).empty());
    EXPECT_EQ(cehost::advertised_interfaces(kOtherClass), std::vector<std::u16string>{u"A.dll"});

    struct Bad {
        const GUID* power_class;
        const char16_t* name;
    };
    const Bad bad[] = {{nullptr, u"A.dll"}, {&kDisplayClass, nullptr}, {&kDisplayClass, u""}};
    for (const Bad& b : bad) {
        SetLastError(0);
        EXPECT_FALSE(AdvertiseInterface(b.power_class, b.name, TRUE));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    // Only calls with a class and a name reach the table.
    auto calls = cehost::power_interface_calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_FALSE(calls[3].result);
    EXPECT_EQ(calls[3].name, u"a.dll");
    EXPECT_TRUE(calls[4].result);
}

// A system before 4.0 lacks the function; a profile that says so hides it from GetProcAddress.
TEST_F(InternalDisplayPower, ProfileWithoutThePowerManagerHidesTheFunction) {
    HMODULE coredll = LoadLibraryW(u"COREDLL.DLL");
    ASSERT_NE(coredll, nullptr);
    EXPECT_NE(GetProcAddressW(coredll, u"AdvertiseInterface"), nullptr);
    power_manager(false);
    EXPECT_EQ(GetProcAddressW(coredll, u"AdvertiseInterface"), nullptr);
    FreeLibrary(coredll);
}

} // namespace
