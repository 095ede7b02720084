// The tests' side of LXFakeDDI.dll: its shared state, and a device registry that names it as
// the panel's own driver while the interposers are registered.
#pragma once

#include "fake_ddi.h"

#include <config/activation.h>
#include <config/store.h>

#include <ce/kernel.h>
#include <cehost/registry.h>
#include <cehost/system.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fakeddi {

// HLXDDI is GWES's display driver, the fake is the device's own, the input interposers are
// registered too.
inline const char* const kActivatedRegistry = R"(REGEDIT4

[HKEY_LOCAL_MACHINE\System\GDI\Drivers]
"Display"="HLXDDI.dll"
"OldDriverName"="LXFakeDDI.dll"

[HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\TOUCH]
"DriverName"="TOUCH.DLL"

[HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\KEYBD]
"DriverName"="HLXKeyboard.dll"
"OldDriverName"="keybddr.dll"
)";

// A registry string value, or "<none>".
inline std::u16string reg_text(LPCWSTR key, LPCWSTR name) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return u"<none>";
    WCHAR text[128] = {};
    DWORD bytes = sizeof text - sizeof(WCHAR);
    LONG result = RegQueryValueExW(k, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &bytes);
    RegCloseKey(k);
    return result == ERROR_SUCCESS ? std::u16string(text) : u"<none>";
}

// The device's own display driver is back in place: what deactivation leaves.
inline bool drivers_deactivated() {
    return reg_text(u"System\\GDI\\Drivers", u"Display") == kFakeDdiFile &&
           reg_text(u"System\\GDI\\Drivers", u"OldDriverName") == u"<none>";
}

// The current configuration: the fake's own 4 x 3 16-bit mode, so the screen renders direct.
inline LXConfiguration direct_configuration() {
    LXConfiguration config{};
    config.Size = sizeof config;
    config.Width = kFakeWidth;
    config.Height = kFakeHeight;
    config.ZoomX = config.ZoomY = 100;
    config.LogicalPixelsX = config.LogicalPixelsY = 96;
    config.Bpp = 16;
    config.DisplayDevice = 1;
    config.PhysicalMode = {sizeof(LXVideoMode), LX_OUTPUT_INTERNAL, kFakeWidth, kFakeHeight, 0, 16, 60};
    // Kept over soft resets, so only a failing start puts the device's own driver back.
    config.Options = LX_OPTION_PRESERVEONSOFTRESET;
    return config;
}

// Owns the fake's shared state for one test, and the device registry it runs with.
class Host {
  public:
    Host() {
        mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(FakeDdiState),
                                      kFakeDdiMapping);
        EXPECT_NE(mapping_, nullptr) << GetLastError();
        state_ = static_cast<FakeDdiState*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        EXPECT_NE(state_, nullptr) << GetLastError();
        reset();
    }
    // The activated registry with the direct configuration, no reset requested, no API set
    // ready, a fake without steering or record.
    void reset() {
        // A fake an earlier object left loaded goes, so the next load starts it afresh.
        while (HMODULE left = GetModuleHandleW(kFakeDdiFile))
            if (!FreeLibrary(left)) break;
        std::string error;
        EXPECT_TRUE(cehost::load_registry_text(kActivatedRegistry, "fake-ddi", error)) << error;
        EXPECT_TRUE(save_configuration(direct_configuration()));
        cehost::clear_reset_request();
        cehost::clear_api_sets();
        *state_ = {};
    }
    ~Host() {
        UnmapViewOfFile(state_);
        CloseHandle(mapping_);
        cehost::clear_api_sets();
        cehost::clear_reset_request();
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    FakeDdiState& state() { return *state_; }
    bool save_configuration(const LXConfiguration& config) {
        return LXSaveConfiguration(LX_DISPLAY_INTERNAL, LXSpecialName(LX_NAME_CURRENT), &config);
    }
    void delete_configuration() {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\Display\\Lumaxis", 0, KEY_ALL_ACCESS, &key),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegDeleteValueW(key, u"CurrentConfiguration"), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // The calls of one kind the fake received, in order.
    std::vector<FakeCallRecord> calls(FakeCall kind) const {
        std::vector<FakeCallRecord> found;
        for (ULONG i = 0; i < state_->count; ++i)
            if (state_->calls[i].call == kind) found.push_back(state_->calls[i]);
        return found;
    }
    // Forgets what was recorded so far.
    void clear_calls() { state_->count = 0; }

  private:
    HANDLE mapping_ = nullptr;
    FakeDdiState* state_ = nullptr;
};

} // namespace fakeddi
