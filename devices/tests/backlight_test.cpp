// The backlight settings through the client exports on a booted device: the values they read and
// write, the change event, and the service applying the level of the power source.
#include "devices/backlight.h"

#include "whole_device.h"

#include <cehost/clock.h>
#include <cehost/hardware.h>
#include <cehost/system.h>

#include <optional>

namespace {

// Drives the backlight exports against a booted device image and checks their effect in the
// registry, on a named event and on the emulated backlight. The fixture boots on battery and
// rewrites the key with nine known numbers; a test then removes some values, calls an export and
// compares. Registry checks can follow a call directly, while checks of the light itself first
// wait for the device to go idle.
constexpr LPCWSTR kKey = u"ControlPanel\\BackLight";
// The order matters: index i here is also the i-th DWORD counted from BatteryTimeout in
// LXBacklightProperties, and the tests compare both by index.
constexpr LPCWSTR kNames[] = {
    u"BatteryTimeout", u"BatteryTimeoutUnchecked", u"BacklightOnTap",   u"BacklightLuminanceLevel",
    u"ACTimeout",      u"ACTimeoutUnchecked",      u"ACBacklightOnTap", u"ACBacklightLuminanceLevel",
    u"AutoDim",
};
// Lies outside the 11 to 19 that the fixture stores, so a field still holding it was not written
// by the call.
constexpr DWORD kUnset = 0xA5A5A5A5;

class Backlight : public lxtest::WholeDevice {
  protected:
    void SetUp() override {
        WholeDevice::SetUp();
        cehost::set_power_source(cehost::PowerSource::Battery);
        ASSERT_TRUE(boot()) << error_;
        // Values 11 .. 19, so that each field shows which value it came from.
        RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
        for (DWORD i = 0; i < 9; ++i)
            set(kNames[i], i + 11);
    }
    void TearDown() override {
        cehost::set_power_source(cehost::PowerSource::Battery);
        WholeDevice::TearDown();
    }
    static void set(LPCWSTR name, DWORD value) {
        HKEY key = nullptr;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
    static void remove(LPCWSTR name) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        RegDeleteValueW(key, name);
        RegCloseKey(key);
    }
    // Gives nullopt for a missing key or value, which keeps "missing" apart from a stored 0.
    static std::optional<DWORD> value(LPCWSTR name) {
        HKEY key = nullptr;
        DWORD data = 0, size = sizeof data;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
        LONG read = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size);
        RegCloseKey(key);
        if (read != ERROR_SUCCESS) return std::nullopt;
        return data;
    }
};

TEST_F(Backlight, AMissingValueLeavesItsFieldAsTheCallerFilledIt) {
    remove(u"BacklightOnTap");
    remove(u"AutoDim");
    LXBacklightProperties p;
    DWORD* field = &p.BatteryTimeout;
    // Fills the nine fields through a pointer to the first, which relies on them lying next to
    // each other as DWORDs.
    std::fill(field, field + 9, kUnset);
    ASSERT_TRUE(LXGetBacklightProperties(&p));
    const DWORD expected[] = {11, 12, kUnset, 14, 15, 16, 17, 18, kUnset};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(field[i], expected[i]) << "field " << i;

    remove(u"ACBacklightLuminanceLevel");
    DWORD battery = kUnset, ac = kUnset;
    ASSERT_TRUE(LXGetBacklightLuminanceLevels(&battery, &ac));
    EXPECT_EQ(battery, 14u);
    EXPECT_EQ(ac, 0u) << "a missing level reads as 0";
}

TEST_F(Backlight, NewLevelsChangeTwoValuesSignalOnceAndTheServiceAppliesThem) {
    remove(u"AutoDim");
    // Only the difference counts, since the event may already have been set before this point.
    int sets = cehost::named_event_sets(u"BackLightChangeEvent");
    ASSERT_TRUE(LXSetBacklightLuminanceLevels(3, 8));
    EXPECT_EQ(cehost::named_event_sets(u"BackLightChangeEvent"), sets + 1);
    const std::optional<DWORD> expected[] = {11, 12, 13, 3, 15, 16, 17, 8, std::nullopt};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(value(kNames[i]), expected[i]) << "value " << i << " (a missing one stays missing)";

    // The service works on its own after the event, so the level is read only once the device is
    // idle.
    cehost::wait_device_idle();
    EXPECT_TRUE(cehost::backlight_on());
    EXPECT_EQ(cehost::backlight_level(), 3);
    // No new call to the export is made here: the change of power source alone must bring in the
    // stored AC level, 8 instead of 3.
    cehost::set_power_source(cehost::PowerSource::AC);
    cehost::wait_device_idle();
    EXPECT_EQ(cehost::backlight_level(), 8);
}

} // namespace
