// A whole device whose virtual screen is deeper than its panel: HLXDDI.dll passes on the panel
// driver's 16-bit colour format with a 32-bit screen, and GWES still draws the screen's own
// 32-bit pixels into the frame buffer.
#include "whole_device.h"

#include <ce/gdi.h>
#include <ce/kernel.h>
#include <cehost/gwes.h>

#include <gtest/gtest.h>

namespace {

constexpr LPCWSTR kFrameBuffer = u"LXVirtualFrameBuffer";
constexpr LONG kWidth = 320, kHeight = 240;

class VirtualDepthDevice : public lxtest::WholeDevice {
  protected:
    void SetUp() override {
        WholeDevice::SetUp();
        ASSERT_TRUE(boot()) << error_;
    }
};

// A fill and the 32-bit value it leaves at a pixel inside it, and one just outside.
struct Fill {
    RECT area;
    COLORREF colour;
    DWORD stored;
    POINT inside, outside;
};

TEST_F(VirtualDepthDevice, AThirtyTwoBitScreenOverASixteenBitPanelStoresEightBitChannels) {
    activate(configuration(DWORD(kWidth), DWORD(kHeight), 90, 32));
    ASSERT_TRUE(device_.reset(error_)) << error_;
    cehost::DisplayInfo info = cehost::display_info();
    ASSERT_TRUE(info.up);
    EXPECT_EQ(info.driver, u"HLXDDI.dll");
    EXPECT_EQ(info.bpp, 32);

    const Fill fills[] = {
        {{0, 0, 4, 4}, RGB(255, 0, 0), 0x00FF0000, {3, 3}, {4, 4}},
        {{300, 200, 320, 240}, RGB(0, 255, 0), 0x0000FF00, {319, 239}, {299, 199}},
        {{100, 0, 110, 2}, RGB(0, 0, 255), 0x000000FF, {105, 1}, {105, 2}},
        // A colour no 5-6-5 pixel holds keeps its low bits.
        {{200, 100, 210, 110}, RGB(0x12, 0x34, 0x56), 0x00123456, {205, 105}, {210, 105}},
    };
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    for (const Fill& f : fills)
        fill(screen, f.area, f.colour);
    ReleaseDC(nullptr, screen);

    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, kFrameBuffer);
    ASSERT_NE(mapping, nullptr) << GetLastError();
    constexpr SIZE_T kBytes = SIZE_T(kWidth) * kHeight * 4;
    auto* pixels = static_cast<const DWORD*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, kBytes));
    ASSERT_NE(pixels, nullptr) << GetLastError();
    auto at = [&](POINT p) { return pixels[p.y * kWidth + p.x]; };
    for (const Fill& f : fills) {
        SCOPED_TRACE(testing::Message() << "colour 0x" << std::hex << f.colour);
        EXPECT_EQ(at(f.inside), f.stored);
        EXPECT_NE(at(f.outside), f.stored);
    }
    UnmapViewOfFile(pixels);
    CloseHandle(mapping);
}

} // namespace
