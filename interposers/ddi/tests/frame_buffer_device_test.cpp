// A whole device whose GWES loads HLXDDI.dll with a virtual screen unlike the panel: GWES draws at
// the virtual size into the frame buffer any process can open by name, and a virtual screen too
// large for the device's memory, or of a depth without a format, falls back to the device's own
// display driver after one reset.
#include "support/test_device.h"

#include <config/store.h>

#include <ce/gdi.h>
#include <ce/kernel.h>
#include <cehost/device.h>
#include <cehost/gwes.h>
#include <cehost/hardware.h>
#include <cehost/heap.h>
#include <cehost/subsystems.h>
#include <cehost/system.h>

#include "whole_device.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr LPCWSTR kFrameBuffer = u"LXVirtualFrameBuffer";
constexpr ULONGLONG kProgramMemory = 32ull << 20; // ppc-421-qvga: 64 MB, 32 of them the object store's

class FrameBufferDevice : public lxtest::WholeDevice {
  protected:
    void SetUp() override {
        WholeDevice::SetUp();
        ASSERT_TRUE(boot()) << error_;
    }
    static void activate(DWORD width, DWORD height, DWORD orientation, DWORD bpp, DWORD options = 0) {
        LXConfiguration record = configuration(width, height, orientation, bpp);
        record.Options = options;
        WholeDevice::activate(record);
    }
    // A start with the product fails inside the enable chain: the device's own drivers are put
    // back and the device reset once, and that start has the panel's own picture.
    void expect_the_start_fails_and_the_device_comes_back() {
        int boots = device_.boot_count();
        ASSERT_TRUE(device_.reset(error_)) << error_;
        EXPECT_FALSE(cehost::display_info().up);
        EXPECT_TRUE(cehost::reset_requested());
        EXPECT_EQ(driver_value(u"Display"), u"DDI.DLL");
        EXPECT_EQ(driver_value(u"OldDriverName"), u"<none>");

        // The reset the failure asked for, and no other.
        ASSERT_TRUE(device_.poll_reset(error_)) << error_;
        EXPECT_EQ(device_.boot_count(), boots + 2);
        EXPECT_FALSE(cehost::reset_requested());
        ASSERT_TRUE(device_.poll_reset(error_)) << error_;
        EXPECT_EQ(device_.boot_count(), boots + 2);

        cehost::DisplayInfo info = cehost::display_info();
        ASSERT_TRUE(info.up);
        EXPECT_EQ(info.driver, u"DDI.DLL");
        EXPECT_EQ(info.width, 240);
        EXPECT_EQ(GetModuleHandleW(u"HLXDDI.dll"), nullptr);
        EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, kFrameBuffer), nullptr);
        HDC screen = GetDC(nullptr);
        ASSERT_NE(screen, nullptr);
        fill(screen, {100, 200, 120, 210}, RGB(255, 0, 0));
        ReleaseDC(nullptr, screen);
        EXPECT_EQ(cehost::panel_pixel(110, 205), 0xFF0000u);
        EXPECT_NE(cehost::panel_pixel(99, 205), 0xFF0000u);
    }
};

TEST_F(FrameBufferDevice, GwesDrawsAtTheVirtualSizeIntoTheNamedFrameBuffer) {
    // Nothing maps the frame buffer while the device's own driver runs.
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, kFrameBuffer), nullptr);

    activate(640, 480, 90, 16);
    ASSERT_TRUE(device_.reset(error_)) << error_;
    cehost::DisplayInfo info = cehost::display_info();
    ASSERT_TRUE(info.up);
    EXPECT_EQ(info.driver, u"HLXDDI.dll");
    EXPECT_FALSE(cehost::reset_requested());

    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 640);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 480);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 16);
    // Corners of the virtual screen, both far outside the 240 x 320 panel in one direction.
    fill(screen, {0, 0, 4, 4}, RGB(0, 0, 255));
    fill(screen, {600, 440, 640, 480}, RGB(255, 0, 0));
    fill(screen, {300, 0, 340, 4}, RGB(0, 255, 0));
    ReleaseDC(nullptr, screen);

    // Any process reaches the 640 x 480 16-bit rows, top-down, by the mapping's name alone.
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, kFrameBuffer);
    ASSERT_NE(mapping, nullptr) << GetLastError();
    constexpr SIZE_T kBytes = 640 * 480 * 2;
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, kBytes + 1), nullptr);
    auto* pixels = static_cast<const WORD*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, kBytes));
    ASSERT_NE(pixels, nullptr);
    auto at = [&](int x, int y) { return pixels[y * 640 + x]; };
    EXPECT_EQ(at(0, 0), 0x001F);
    EXPECT_EQ(at(3, 3), 0x001F);
    EXPECT_NE(at(4, 4), 0x001F);
    EXPECT_EQ(at(639, 479), 0xF800);
    EXPECT_EQ(at(600, 440), 0xF800);
    EXPECT_NE(at(599, 439), 0xF800);
    EXPECT_EQ(at(320, 2), 0x07E0);
    UnmapViewOfFile(pixels);
    CloseHandle(mapping);
}

// The frame buffer is shared memory of the device: 2000 x 1500 at 32 bits (12 MB) fits in the 32 MB
// of program memory of a 64 MB device, 4000 x 3000 (48 MB) does not, and neither do sizes whose
// bytes pass 32 bits (65536 x 16385 x 4 would wrap to a small 262144 bytes in 32-bit arithmetic).
TEST_F(FrameBufferDevice, AFrameBufferTooLargeFailsTheStartAndTheDeviceComesBackOnItsOwnDriver) {
    EXPECT_EQ(cehost::device_memory(), kProgramMemory);
    activate(2000, 1500, 0, 32);
    ASSERT_TRUE(device_.reset(error_)) << error_;
    EXPECT_EQ(cehost::display_info().width, 2000);
    EXPECT_FALSE(cehost::reset_requested());

    struct Case {
        DWORD width, height, bpp;
    };
    const Case cases[] = {{4000, 3000, 32}, {65536, 16385, 32}, {100000, 100000, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.bpp);
        activate(c.width, c.height, 0, c.bpp);
        expect_the_start_fails_and_the_device_comes_back();
    }
}

// A depth GWES has no format for fails inside the chain too, so the fail-safe runs even when the
// drivers are kept over soft resets: one failed start, never one after another.
TEST_F(FrameBufferDevice, ADepthWithoutAFormatFailsTheStartAndTheDeviceComesBackOnItsOwnDriver) {
    for (DWORD bpp : {12u, 15u}) {
        SCOPED_TRACE(bpp);
        activate(640, 480, 0, bpp, LX_OPTION_PRESERVEONSOFTRESET);
        expect_the_start_fails_and_the_device_comes_back();
    }
}

} // namespace
