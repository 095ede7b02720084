// Display power through the client exports on a booted device: which escapes each kind of driver
// is spoken to with, and that a toggle twice leaves the glass as it was.
#include "devices/display_power.h"

#include "whole_device.h"

#include <ce/escape.h>
#include <cehost/gwes.h>
#include <cehost/hardware.h>

#include <vector>

namespace {

constexpr DWORD kScreen = 1;

class DisplayPower : public lxtest::WholeDevice {
  protected:
    // Boots with DRIVER as the display (under HLXDDI when INTERPOSED), TESTDDI's switch SWITCH on.
    void run_on(LPCWSTR driver, bool interposed, LPCWSTR test_switch) {
        ASSERT_TRUE(boot()) << error_;
        if (test_switch) {
            HKEY key = nullptr;
            ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\TestDDI", 0, nullptr, 0, KEY_ALL_ACCESS,
                                      nullptr, &key, nullptr),
                      ERROR_SUCCESS);
            DWORD on = 1;
            RegSetValueExW(key, test_switch, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
            RegCloseKey(key);
        }
        if (interposed) {
            LXConfiguration record = configuration(240, 320, 0, 16);
            record.Options = LX_OPTION_PRESERVEONSOFTRESET;
            activate(record, driver);
        } else {
            set_driver_value(u"Display", driver);
        }
        ASSERT_TRUE(device_.reset(error_)) << error_;
    }
    // The escapes the screen's driver was sent since the last call, by code and input.
    static std::vector<cehost::EscapeSent> sent() {
        auto all = cehost::escapes_sent();
        cehost::clear_escapes_sent();
        std::vector<cehost::EscapeSent> power;
        for (auto& e : all)
            if (e.code != QUERYESCSUPPORT) power.push_back(e);
        return power;
    }
};

TEST_F(DisplayPower, EachDriverIsSpokenToInItsOwnRequestsAndATogglePairRestores) {
    struct Case {
        const char* what;
        LPCWSTR driver;
        bool interposed;
        LPCWSTR test_switch;
        DWORD support;
        ULONG get, set;
        std::vector<ULONG> off_input; // the set request's input words switching off
    } cases[] = {
        {"own driver", u"DDI.DLL", false, nullptr, 2, IOCTL_POWER_GET, IOCTL_POWER_SET, {}},
        {"under HLXDDI", u"DDI.DLL", true, nullptr, 2, IOCTL_POWER_GET, IOCTL_POWER_SET, {}},
        {"no power-set request",
         u"TESTDDI.DLL",
         false,
         u"NoPowerSetRequest",
         1,
         GETPOWERMANAGEMENT,
         SETPOWERMANAGEMENT,
         {12, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run_on(c.driver, c.interposed, c.test_switch);
        ASSERT_EQ(cehost::display_info().driver, c.interposed ? u"HLXDDI.dll" : c.driver);
        EXPECT_EQ(LXGetDisplayPowerManagementSupport(kScreen), c.support);
        BOOL on = FALSE;
        sent();
        ASSERT_TRUE(LXGetDisplayPower(kScreen, &on));
        EXPECT_TRUE(on);
        auto reads = sent();
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].code, c.get);

        ASSERT_TRUE(LXToggleDisplayPower(kScreen));
        auto writes = sent();
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[1].code, c.set);
        EXPECT_EQ(writes[1].in, c.off_input) << "a DWORD output, no input, for the power-manager request";
        EXPECT_FALSE(cehost::panel_powered());
        ASSERT_TRUE(LXGetDisplayPower(kScreen, &on));
        EXPECT_FALSE(on);

        ASSERT_TRUE(LXToggleDisplayPower(kScreen));
        EXPECT_TRUE(cehost::panel_powered());
        device_.shutdown();
    }
}

TEST_F(DisplayPower, WithoutAnOutPointerNothingIsRead) {
    ASSERT_TRUE(boot()) << error_;
    cehost::clear_escapes_sent();
    EXPECT_FALSE(LXGetDisplayPower(kScreen, nullptr));
    EXPECT_TRUE(cehost::escapes_sent().empty());
}

} // namespace
