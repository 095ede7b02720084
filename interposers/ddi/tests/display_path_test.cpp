// A whole device whose GWES loads HLXDDI.dll: with a configuration equal to the panel's own mode
// the glass shows what the device's own driver shows for the same drawing.
#include "support/test_device.h"

#include <config/store.h>

#include <ce/gdi.h>
#include <ce/kernel.h>
#include <cehost/device.h>
#include <cehost/gwes.h>
#include <cehost/hardware.h>
#include <cehost/subsystems.h>
#include <cehost/system.h>

#include "whole_device.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr LPCWSTR kTouchKey = u"HARDWARE\\DEVICEMAP\\TOUCH";

class DisplayPath : public lxtest::WholeDevice {
  protected:
    // Rectangles in three colours, a pattern fill, a copy within the screen and a line: drawn
    // through GDI on the screen, then the glass as a person sees it.
    static std::vector<uint32_t> draw_and_look() {
        HDC screen = GetDC(nullptr);
        EXPECT_NE(screen, nullptr);
        const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 160, 64), RGB(20, 40, 250)};
        for (int i = 0; i < 3; ++i) {
            HBRUSH brush = CreateSolidBrush(colours[i]);
            RECT rect{10 + 30 * i, 20 + 10 * i, 60 + 30 * i, 90 + 10 * i};
            FillRect(screen, &rect, brush);
            DeleteObject(brush);
        }
        PatBlt(screen, 150, 200, 40, 30, 0x00FF0062); // white
        BitBlt(screen, 100, 250, 50, 40, screen, 10, 20, 0x00CC0020);
        MoveToEx(screen, 0, 300, nullptr);
        LineTo(screen, 239, 150);
        ReleaseDC(nullptr, screen);
        int width = 0, height = 0;
        return cehost::panel_rgb(width, height);
    }

    // The product registered for the next start, over DEVICE_DRIVER as the panel's own driver, with
    // a configuration equal to the panel's mode.
    static void activate(const std::u16string& device_driver) {
        WholeDevice::activate(configuration(240, 320, 0, 16), device_driver);
    }
};

TEST_F(DisplayPath, InterposedDirectModeShowsTheDevicesOwnPicture) {
    ASSERT_TRUE(device_.boot(profile_, image_.root(), error_)) << error_;
    ASSERT_EQ(cehost::display_info().driver, u"DDI.DLL");
    std::vector<uint32_t> own = draw_and_look();
    size_t coloured = 0;
    for (uint32_t pixel : own)
        coloured += pixel != 0;
    ASSERT_GT(coloured, 0u);

    activate(u"DDI.DLL");
    ASSERT_TRUE(device_.reset(error_)) << error_;

    cehost::DisplayInfo info = cehost::display_info();
    ASSERT_TRUE(info.up);
    EXPECT_EQ(info.driver, u"HLXDDI.dll");
    EXPECT_EQ(info.width, 240);
    EXPECT_EQ(info.height, 320);
    EXPECT_NE(GetModuleHandleW(u"DDI.DLL"), nullptr);
    EXPECT_FALSE(cehost::reset_requested());
    EXPECT_EQ(draw_and_look(), own);
}

// A registry that names the interposer as the display with no device driver kept aside: the panel's
// default driver runs underneath instead of the interposer loading itself without end.
TEST_F(DisplayPath, InterposerNamedWithoutTheDevicesDriverRunsOverTheDefault) {
    ASSERT_TRUE(device_.boot(profile_, image_.root(), error_)) << error_;
    std::vector<uint32_t> own = draw_and_look();
    activate(u"DDI.DLL");
    HKEY drivers = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\GDI\\Drivers", 0, KEY_ALL_ACCESS, &drivers),
              ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueW(drivers, u"OldDriverName"), ERROR_SUCCESS);
    RegCloseKey(drivers);
    ASSERT_TRUE(device_.reset(error_)) << error_;
    EXPECT_EQ(cehost::display_info().driver, u"HLXDDI.dll");
    EXPECT_FALSE(cehost::reset_requested());
    EXPECT_NE(GetModuleHandleW(u"DDI.DLL"), nullptr);
    EXPECT_EQ(draw_and_look(), own);
}

// The product registered without a running configuration: DisplayInit fails, and that start puts
// the device's own display and touch drivers back and asks for the reset, so the next start has a
// display.
TEST_F(DisplayPath, StartWithoutAConfigurationComesBackOnTheDevicesOwnDrivers) {
    ASSERT_TRUE(device_.boot(profile_, image_.root(), error_)) << error_;
    std::vector<uint32_t> own = draw_and_look();
    set_driver_value(u"Display", u"HLXDDI.dll");
    set_driver_value(u"OldDriverName", u"DDI.DLL");
    ASSERT_TRUE(device_.reset(error_)) << error_;

    EXPECT_FALSE(cehost::display_info().up);
    EXPECT_TRUE(cehost::reset_requested());
    EXPECT_EQ(driver_value(u"Display"), u"DDI.DLL");
    EXPECT_EQ(driver_value(u"OldDriverName"), u"<none>");
    EXPECT_EQ(reg_value(kTouchKey, u"DriverName"), u"TOUCH.DLL");
    EXPECT_EQ(reg_value(kTouchKey, u"OldDriverName"), u"<none>");

    ASSERT_TRUE(device_.reset(error_)) << error_;
    cehost::DisplayInfo info = cehost::display_info();
    ASSERT_TRUE(info.up);
    EXPECT_EQ(info.driver, u"DDI.DLL");
    EXPECT_FALSE(cehost::reset_requested());
    EXPECT_EQ(GetModuleHandleW(u"HLXTouch.dll"), nullptr);
    EXPECT_NE(GetModuleHandleW(u"TOUCH.DLL"), nullptr);
    EXPECT_EQ(draw_and_look(), own);
}

// The test driver refuses or fails one step of the chain at a time: every failing step but a
// refused engine version puts the device's own drivers back and asks for the reset.
TEST_F(DisplayPath, FailingDeviceDriverStepsDeactivateAndReset) {
    struct Case {
        const char16_t* steer; // a DWORD switch of HKLM "Drivers\\TestDDI", or null
        bool refuse_versions;
        bool display;
        bool deactivates;
    };
    const Case cases[] = {
        {nullptr, false, true, false},
        {u"FailLoad", false, false, true},
        {u"FailDisplayInit", false, false, true},
        {nullptr, true, false, false},
        {u"FailGetModes", false, false, true},
        {u"FailEnablePDEV", false, false, true},
        {u"FailEnableSurface", false, false, true},
    };
    ASSERT_TRUE(device_.boot(profile_, image_.root(), error_)) << error_;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.steer             ? "switch"
                                            : c.refuse_versions ? "versions"
                                                                : "none")
                                        << " " << (&c - cases));
        HKEY test = nullptr;
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Drivers\\TestDDI");
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\TestDDI", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &test, nullptr),
                  ERROR_SUCCESS);
        DWORD on = 1;
        if (c.steer)
            RegSetValueExW(test, c.steer, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
        if (c.refuse_versions) {
            const char16_t versions[] = u"0x50001\0"
                                        u"0x40001\0"
                                        u"0x20001\0";
            RegSetValueExW(test, u"RefuseVersions", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(versions),
                           sizeof versions);
        }
        RegCloseKey(test);
        activate(u"TESTDDI.DLL");
        ASSERT_TRUE(device_.reset(error_)) << error_;

        EXPECT_EQ(cehost::display_info().up, c.display);
        // A failing step deactivates; a start that worked names the device's own driver for the
        // next start, since the configuration does not ask to be kept over a soft reset.
        EXPECT_EQ(driver_value(u"Display"), c.deactivates || c.display ? u"TESTDDI.DLL" : u"HLXDDI.dll");
        EXPECT_EQ(cehost::reset_requested(), c.deactivates);
    }
}

} // namespace
