// A whole device for the display path's tests: booted from a profile into a throw-away image with
// every standard subsystem, and the few registry and drawing steps the tests share.
#pragma once

#include "support/test_device.h"

#include <config/store.h>

#include <ce/gdi.h>
#include <ce/kernel.h>
#include <cehost/device.h>
#include <cehost/subsystems.h>

#include <gtest/gtest.h>

#include <string>

namespace lxtest {

inline constexpr LPCWSTR kDriversKey = u"System\\GDI\\Drivers";

class WholeDevice : public testing::Test {
  protected:
    void SetUp() override {
        cehost::install_device_subsystems();
        auto found = cehost::find_profile(image_profile_, error_);
        ASSERT_TRUE(found) << error_;
        profile_ = *found;
        device_.set_clock(cehost::ClockMode::Manual);
    }
    // The device outlives the test: a log a test set must not call into the test once it is gone.
    void TearDown() override {
        device_.shutdown();
        device_.set_log(nullptr);
    }

    bool boot() { return device_.boot(profile_, image_.root(), error_); }

    static void set_driver_value(LPCWSTR name, const std::u16string& text) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDriversKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
        RegCloseKey(key);
    }
    // The value under "System\GDI\Drivers", or "<none>".
    static std::u16string driver_value(LPCWSTR name) { return reg_value(kDriversKey, name); }
    // The text value NAME under HKLM KEY_NAME, or "<none>".
    static std::u16string reg_value(LPCWSTR key_name, LPCWSTR name) {
        HKEY key = nullptr;
        WCHAR text[64] = {};
        DWORD bytes = sizeof text - sizeof(WCHAR);
        LONG result = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_name, 0, KEY_READ, &key);
        if (result == ERROR_SUCCESS) {
            result = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &bytes);
            RegCloseKey(key);
        }
        return result == ERROR_SUCCESS ? std::u16string(text) : u"<none>";
    }

    // A virtual screen of WIDTH x HEIGHT at ORIENTATION and BPP over the 240 x 320 16-bit panel.
    static LXConfiguration configuration(DWORD width, DWORD height, DWORD orientation, DWORD bpp) {
        LXConfiguration config{};
        config.Size = sizeof config;
        config.Width = width;
        config.Height = height;
        config.Orientation = orientation;
        config.ZoomX = config.ZoomY = 100;
        config.LogicalPixelsX = config.LogicalPixelsY = 96;
        config.Bpp = bpp;
        config.DisplayDevice = 1;
        config.PhysicalMode = {sizeof(LXVideoMode), LX_OUTPUT_INTERNAL, 240, 320, 0, 16, 60};
        return config;
    }
    // The product registered for the next start with CONFIG as its current configuration, over
    // DEVICE_DRIVER kept aside as the panel's own driver, as activation leaves it.
    static void activate(const LXConfiguration& config, const std::u16string& device_driver = u"DDI.DLL") {
        ASSERT_TRUE(LXSaveConfiguration(1, LXSpecialName(LX_NAME_CURRENT), &config));
        set_driver_value(u"Display", u"HLXDDI.dll");
        set_driver_value(u"OldDriverName", device_driver);
    }

    static void fill(HDC dc, const RECT& rect, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }

    std::string image_profile_ = "ppc-421-qvga";
    cetest::TestImage image_{image_profile_};
    cehost::Device& device_ = cehost::device();
    cehost::Profile profile_;
    std::string error_;
};

} // namespace lxtest
