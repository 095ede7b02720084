// A whole device running the product with a touch driver of the test's choice: the registry
// names it before boot and the display interposer swaps in HLXTouch.dll over it.
#pragma once

#include "whole_device.h"

#include <ce/modules.h>
#include <ce/registry.h>
#include <ce/touch.h>

#include <string>

namespace lxtest {

class TouchDevice : public WholeDevice {
  protected:
    static void set_touch_driver(const std::u16string& name) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TOUCH_REGISTRY_KEY, 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, u"DriverName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                       DWORD((name.size() + 1) * sizeof(WCHAR)));
        RegCloseKey(key);
    }
    static void set_keyboard_driver(const std::u16string& name, const std::u16string& old_name) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\KEYBD", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        for (auto [value, text] : {std::pair{u"DriverName", name}, std::pair{u"OldDriverName", old_name}})
            RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           DWORD((text.size() + 1) * sizeof(WCHAR)));
        RegCloseKey(key);
    }
    // Boots, then starts again with CONFIG over the panel's own display driver and the touch driver
    // TOUCH_DRIVER.
    void boot_with(const LXConfiguration& config, const std::u16string& touch_driver) {
        device_.set_log([this](const std::string& line) { log_ += line + "\n"; });
        ASSERT_TRUE(boot()) << error_;
        activate(config);
        set_touch_driver(touch_driver);
        log_.clear();
        ASSERT_TRUE(device_.reset(error_)) << error_ << "\n" << log_;
    }
    // The first drawing activates the virtual screen, as GWES's desktop does on a device.
    static void draw_desktop() {
        HDC screen = GetDC(nullptr);
        ASSERT_NE(screen, nullptr);
        fill(screen, RECT{0, 0, 8, 8}, RGB(0, 0, 255));
        ReleaseDC(nullptr, screen);
    }

    std::string log_; // the device's log since boot_with

    // HLXTouch.dll as GWES loaded it.
    template <class F> F interposer(const char* name) {
        HMODULE module = GetModuleHandleW(u"HLXTouch.dll");
        return module ? reinterpret_cast<F>(GetProcAddress(module, name)) : nullptr;
    }
};

} // namespace lxtest
