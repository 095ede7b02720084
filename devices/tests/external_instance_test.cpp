// An adapter as the external display's driver object: the configuration's external fields in
// force, its vendor driver's mode stored before the library loads, and a missing library failing
// only this instance.
#include "devices/adapters.h"
#include "devices/catalogue.h"
#include "util/registry_helpers.h"

#include "config/store.h"

#include <cehost/registry.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The Voyager driver's own key, where its mode is expected after a load attempt.
constexpr LPCWSTR kVoyagerKey = u"Drivers\\Display\\PCARDVGA";
// Its Display value names the panel's driver, which an external instance must leave alone.
constexpr LPCWSTR kGdiDrivers = u"System\\GDI\\Drivers";

// Owns what CreateDisplayDevice returns and is skipped for null, so an early ASSERT does not leak
// the device.
struct DeleteDevice {
    void operator()(CLXVideoDriver* device) const { delete device; }
};
using DevicePtr = std::unique_ptr<CLXVideoDriver, DeleteDevice>;

// A panel configuration with an external block that differs from it in every field.
LXConfiguration mirrored_configuration() {
    LXConfiguration c{};
    c.Size = sizeof c;
    c.Width = 640;
    c.Height = 480;
    c.Orientation = 0;
    c.ZoomX = c.ZoomY = 100;
    c.LogicalPixelsX = c.LogicalPixelsY = 96;
    c.Options = 0xC80;
    c.Darken = 0;
    c.Bpp = 16;
    c.DisplayDevice = 1;
    c.PhysicalMode = {sizeof(LXVideoMode), LX_OUTPUT_INTERNAL, 240, 320, 0, 16, 60};
    // Each external field differs from its panel counterpart, such as 90 against 0 and 8 bpp
    // against 16, so a field that was not taken over shows. The two zooms also differ from each
    // other, 150 and 75, which would reveal swapped axes.
    c.ExtOrientation = 90;
    c.ExtZoomX = 150;
    c.ExtZoomY = 75;
    c.ExtDarken = 20;
    c.ExtBpp = 8;
    c.ExtDisplayDevice = LX_DEVICE_VOYAGER;
    c.ExtPhysicalMode = {sizeof(LXVideoMode), LX_OUTPUT_COMPOSITE, 800, 572, 0, 8, 25};
    return c;
}

DWORD dword_of(LPCWSTR key, LPCWSTR name) {
    // Stays in place when the read stores nothing, so a missing value does not pass for a real
    // one.
    DWORD value = 0xDEAD;
    RegGetValue(HKEY_LOCAL_MACHINE, key, name, nullptr, &value, sizeof value);
    return value;
}

class ExternalInstance : public testing::Test {
  protected:
    void SetUp() override { cehost::clear_registry(); }
    cetest::TestImage image_;
};

TEST_F(ExternalInstance, ReadConfigurationPutsTheExternalFieldsInForce) {
    LXConfiguration stored = mirrored_configuration();
    // Saved under the special name for the current configuration. ReadConfiguration takes no
    // arguments and has to find this record by itself.
    ASSERT_TRUE(LXSaveConfiguration(1, LXSpecialName(LX_NAME_CURRENT), &stored));
    DevicePtr voyager(CreateDisplayDevice(LX_DEVICE_VOYAGER));
    ASSERT_TRUE(voyager);
    ASSERT_TRUE(voyager->ReadConfiguration());
    const LXConfiguration& c = voyager->Config;
    EXPECT_EQ(c.Orientation, 90u);
    EXPECT_EQ(c.ZoomX, 150);
    EXPECT_EQ(c.ZoomY, 75);
    EXPECT_EQ(c.Darken, 20u);
    EXPECT_EQ(c.Bpp, 8u);
    // The record says 1, the panel; in the instance it must become the adapter's own type.
    EXPECT_EQ(c.DisplayDevice, DWORD(LX_DEVICE_VOYAGER));
    EXPECT_EQ(std::memcmp(&c.PhysicalMode, &stored.ExtPhysicalMode, sizeof(LXVideoMode)), 0);
    // The virtual screen and everything else stay the record's.
    EXPECT_EQ(c.Width, 640u);
    EXPECT_EQ(c.Height, 480u);
    EXPECT_EQ(c.Options, 0xC80u);
    // Compares sizeof(LXExternalOutput) bytes from ExtOrientation on, so the external fields must
    // stay contiguous and in that order. They are copied into force, not swapped with the panel's
    // values.
    EXPECT_EQ(std::memcmp(&c.ExtOrientation, &stored.ExtOrientation, sizeof(LXExternalOutput)), 0);
}

TEST_F(ExternalInstance, AnExternalDepthOfZeroIsTheModesDepth) {
    LXConfiguration stored = mirrored_configuration();
    // With no depth of its own the external block falls back to ExtPhysicalMode, which has 8 bpp.
    // The panel's Bpp of 16 would be the wrong result.
    stored.ExtBpp = 0;
    ASSERT_TRUE(LXSaveConfiguration(1, LXSpecialName(LX_NAME_CURRENT), &stored));
    DevicePtr voyager(CreateDisplayDevice(LX_DEVICE_VOYAGER));
    ASSERT_TRUE(voyager && voyager->ReadConfiguration());
    EXPECT_EQ(voyager->Config.Bpp, 8u);
}

TEST_F(ExternalInstance, WithoutAStoredConfigurationNothingIsInForce) {
    DevicePtr voyager(CreateDisplayDevice(LX_DEVICE_VOYAGER));
    ASSERT_TRUE(voyager);
    // SetUp emptied the registry and nothing was saved, so the read must report failure instead of
    // leaving the caller with defaults.
    EXPECT_FALSE(voyager->ReadConfiguration());
}

// The image has no "\Windows\PCARDVGA.DLL": the mode is stored for it, the load fails, and the
// panel's drivers in the registry stay as they were.
TEST_F(ExternalInstance, MissingVendorLibraryFailsOnlyThisInstance) {
    LXConfiguration stored = mirrored_configuration();
    ASSERT_TRUE(LXSaveConfiguration(1, LXSpecialName(LX_NAME_CURRENT), &stored));
    const WCHAR display[] = u"HLXDDI.dll";
    // The size is in bytes and includes the terminator: 11 characters of 2 bytes make 22.
    ASSERT_TRUE(RegSetValue(HKEY_LOCAL_MACHINE, kGdiDrivers, u"Display", REG_SZ, display, sizeof display));
    DevicePtr voyager(CreateDisplayDevice(LX_DEVICE_VOYAGER));
    // The configuration has to be read before the load, because the mode stored for the vendor
    // driver comes from it.
    ASSERT_TRUE(voyager && voyager->ReadConfiguration());
    EXPECT_FALSE(voyager->Present);
    EXPECT_FALSE(voyager->LoadDeviceDriver());
    EXPECT_EQ(voyager->DeviceModule, nullptr);
    // Present although the load failed: the mode is written before the library is tried and is not
    // taken back. The values are those of ExtPhysicalMode, 800 x 572 at 8 bpp and 25 Hz, with
    // DriverFlags 2 for composite.
    EXPECT_EQ(dword_of(kVoyagerKey, u"CxScreen"), 800u);
    EXPECT_EQ(dword_of(kVoyagerKey, u"CyScreen"), 572u);
    EXPECT_EQ(dword_of(kVoyagerKey, u"Bpp"), 8u);
    EXPECT_EQ(dword_of(kVoyagerKey, u"VRefresh"), 25u);
    EXPECT_EQ(dword_of(kVoyagerKey, u"DriverFlags"), 2u);
    WCHAR now[32] = {};
    ASSERT_TRUE(RegGetValue(HKEY_LOCAL_MACHINE, kGdiDrivers, u"Display", nullptr, now, sizeof now));
    // Still the text seeded above, so the failed load did not replace the panel's driver.
    EXPECT_EQ(std::u16string(now), std::u16string(display));
}

} // namespace
