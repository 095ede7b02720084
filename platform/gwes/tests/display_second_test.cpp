// A second display: CreateDC on the Voyager's vendor driver of a device with its monitor, drawing
// and blits both ways between the screen (DDI.DLL) and the monitor, its escapes, DeleteDC, and the
// drivers that cannot be a second display.
#include "gwes_device.h"

#include <ce/escape.h>
#include <cehost/device.h>
#include <cehost/gwes.h>
#include <cehost/hardware.h>
#include <cehost/monitor.h>
#include <cehost/panel.h>

#include <filesystem>

namespace gwestest {
namespace {

constexpr const char16_t* kVoyager = u"PCARDVGA.DLL";

// The panel's own driver on the screen, and the Voyager's mode (CxScreen, CyScreen, Bpp).
std::string registry(int width, int height, int bpp, const std::string& extra = "") {
    char mode[200];
    std::snprintf(mode, sizeof mode,
                  "[HKEY_LOCAL_MACHINE\\Drivers\\Display\\PCARDVGA]\n\"CxScreen\"=dword:%08x\n"
                  "\"CyScreen\"=dword:%08x\n\"Bpp\"=dword:%08x\n\n",
                  width, height, bpp);
    return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"DDI.DLL\"\n\n" +
           std::string(mode) + extra;
}

class SecondDisplay : public GwesDevice {
  protected:
    void start(const std::string& text, const std::string& profile = "ppc-421-voyager") {
        ASSERT_TRUE(boot(text, profile)) << error_;
        ASSERT_TRUE(cehost::display_info().up) << testing::PrintToString(gwes_log());
        screen_ = GetDC(nullptr);
        ASSERT_NE(screen_, nullptr);
    }
    void TearDown() override {
        if (external_) DeleteDC(external_);
        if (screen_) ReleaseDC(nullptr, screen_);
        GwesDevice::TearDown();
    }

    static void fill(HDC dc, int x, int y, int w, int h, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        HGDIOBJ old = SelectObject(dc, brush);
        EXPECT_TRUE(PatBlt(dc, x, y, w, h, PATCOPY));
        SelectObject(dc, old);
        DeleteObject(brush);
    }
    static bool loaded(const char16_t* module) { return GetModuleHandleW(module) != nullptr; }
    // Monitor 0 is dark: black at the profile's 1024 x 768.
    static void expect_dark() {
        int w = 0, h = 0;
        auto rgb = cehost::monitor_rgb(0, w, h);
        EXPECT_EQ(w, 1024);
        EXPECT_EQ(h, 768);
        EXPECT_EQ(rgb, std::vector<uint32_t>(size_t(1024) * 768, 0));
        EXPECT_EQ(cehost::monitor_screen(0).pixels, nullptr);
    }

    HDC screen_ = nullptr;
    HDC external_ = nullptr;
};

// The same picture at both depths the Voyager's VGA offers: the colours are ones 3-3-2 holds.
struct DepthCase {
    int bpp;
    int width, height;
};
void PrintTo(const DepthCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height << " x " << c.bpp;
}
class SecondDisplayDepth : public SecondDisplay, public testing::WithParamInterface<DepthCase> {};

TEST_P(SecondDisplayDepth, DrawsAndCopiesBothWaysWithTheScreen) {
    const DepthCase& c = GetParam();
    start(registry(c.width, c.height, c.bpp));
    EXPECT_EQ(cehost::monitor_count(), 1);
    expect_dark();
    EXPECT_FALSE(loaded(kVoyager));

    external_ = CreateDCW(kVoyager, nullptr, nullptr, nullptr);
    ASSERT_NE(external_, nullptr) << GetLastError() << testing::PrintToString(gwes_log());
    EXPECT_TRUE(loaded(kVoyager));
    EXPECT_EQ(GetDeviceCaps(external_, HORZRES), c.width);
    EXPECT_EQ(GetDeviceCaps(external_, VERTRES), c.height);
    EXPECT_EQ(GetDeviceCaps(external_, BITSPIXEL), c.bpp);
    EXPECT_EQ(GetDeviceCaps(screen_, HORZRES), 240); // the screen's DC is still the panel's
    int w = 0, h = 0;
    auto rgb = cehost::monitor_rgb(0, w, h);
    ASSERT_EQ(w, c.width);
    ASSERT_EQ(h, c.height);
    EXPECT_EQ(rgb, std::vector<uint32_t>(size_t(w) * size_t(h), 0));

    // Drawn on the monitor itself, nowhere else.
    fill(external_, 100, 50, 20, 10, RGB(255, 0, 0));
    EXPECT_EQ(cehost::monitor_pixel(0, 100, 50), 0xFF0000u);
    EXPECT_EQ(cehost::monitor_pixel(0, 119, 59), 0xFF0000u);
    EXPECT_EQ(cehost::monitor_pixel(0, 120, 59), 0u);
    EXPECT_EQ(cehost::monitor_pixel(0, 119, 60), 0u);
    EXPECT_NE(cehost::panel_pixel(100, 50), 0xFF0000u);

    // Screen to monitor: a green block with a blue pixel, moved to (300, 200).
    fill(screen_, 10, 10, 4, 3, RGB(0, 255, 0));
    fill(screen_, 11, 11, 1, 1, RGB(0, 0, 255));
    ASSERT_TRUE(BitBlt(external_, 300, 200, 4, 3, screen_, 10, 10, SRCCOPY));
    EXPECT_EQ(cehost::monitor_pixel(0, 300, 200), 0x00FF00u);
    EXPECT_EQ(cehost::monitor_pixel(0, 301, 201), 0x0000FFu);
    EXPECT_EQ(cehost::monitor_pixel(0, 303, 202), 0x00FF00u);
    EXPECT_EQ(cehost::monitor_pixel(0, 304, 202), 0u);
    EXPECT_EQ(cehost::monitor_pixel(0, 299, 200), 0u);

    // Monitor to screen: the red block back onto the glass at (50, 60).
    ASSERT_TRUE(BitBlt(screen_, 50, 60, 3, 2, external_, 117, 58, SRCCOPY));
    EXPECT_EQ(cehost::panel_pixel(50, 60), 0xFF0000u);
    EXPECT_EQ(cehost::panel_pixel(52, 61), 0xFF0000u);
    EXPECT_EQ(cehost::panel_pixel(52, 62), cehost::panel_pixel(52, 63)); // below: untouched

    ASSERT_TRUE(DeleteDC(external_));
    external_ = nullptr;
    EXPECT_FALSE(loaded(kVoyager));
    expect_dark();
}

INSTANTIATE_TEST_SUITE_P(Voyager, SecondDisplayDepth,
                         testing::Values(DepthCase{16, 640, 480}, DepthCase{8, 1024, 768}),
                         [](const auto& info) { return "Bpp" + std::to_string(info.param.bpp); });

TEST_F(SecondDisplay, EscapesReachTheVendorDriver) {
    start(registry(800, 600, 16));
    external_ = CreateDCW(kVoyager, nullptr, nullptr, nullptr);
    ASSERT_NE(external_, nullptr) << GetLastError();
    DWORD code = GETGXINFO;
    // The panel's driver has game-API information; the monitor's has none.
    EXPECT_EQ(ExtEscape(screen_, QUERYESCSUPPORT, 4, reinterpret_cast<LPCSTR>(&code), 0, nullptr), 1);
    EXPECT_EQ(ExtEscape(external_, QUERYESCSUPPORT, 4, reinterpret_cast<LPCSTR>(&code), 0, nullptr), 0);
    fill(external_, 0, 0, 800, 600, RGB(255, 255, 255));
    DWORD off = DEVICE_POWER_D4, on = DEVICE_POWER_D0;
    EXPECT_EQ(ExtEscape(external_, IOCTL_POWER_SET, 4, reinterpret_cast<LPCSTR>(&off), 0, nullptr), 1);
    EXPECT_EQ(cehost::monitor_pixel(0, 5, 5), 0u);
    EXPECT_EQ(cehost::panel_powered(), true); // the panel stays on
    EXPECT_EQ(ExtEscape(external_, IOCTL_POWER_SET, 4, reinterpret_cast<LPCSTR>(&on), 0, nullptr), 1);
    EXPECT_EQ(cehost::monitor_pixel(0, 5, 5), 0xFFFFFFu);
}

// Each failure leaves nothing loaded and the monitor dark.
struct FailureCase {
    const char* name;
    std::string registry;
    const char16_t* driver;
    DWORD error;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class SecondDisplayFailure : public SecondDisplay, public testing::WithParamInterface<FailureCase> {};

TEST_P(SecondDisplayFailure, ReturnsNullAndLeavesNothingLoaded) {
    const FailureCase& c = GetParam();
    start(c.registry);
    SetLastError(0);
    EXPECT_EQ(CreateDCW(c.driver, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_FALSE(loaded(c.driver));
    expect_dark();
}

const std::string kNoBpp =
    "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"DDI.DLL\"\n\n"
    "[HKEY_LOCAL_MACHINE\\Drivers\\Display\\PCARDVGA]\n\"CxScreen\"=dword:00000280\n\"CyScreen\"=dword:"
    "000001e0\n";

INSTANTIATE_TEST_SUITE_P(
    Voyager, SecondDisplayFailure,
    testing::Values(
        FailureCase{"UnknownDriver", registry(640, 480, 16), u"NoSuchDriver.dll", ERROR_MOD_NOT_FOUND},
        FailureCase{"NoMode", kNoBpp, kVoyager, ERROR_INVALID_DATA},
        FailureCase{"ModeBeyondTheMonitor", registry(1280, 1024, 16), kVoyager, ERROR_NOT_SUPPORTED},
        FailureCase{"DepthBeyondTheMonitor", registry(640, 480, 32), kVoyager, ERROR_NOT_SUPPORTED},
        FailureCase{"NoDriver", registry(640, 480, 16), nullptr, ERROR_INVALID_PARAMETER}),
    [](const auto& info) { return std::string(info.param.name); });

// The vendor driver laid into a device that has no monitor on that adapter.
TEST_F(SecondDisplay, AVendorDriverWithoutItsMonitorFails) {
    start(registry(640, 480, 16), "ppc-421-qvga");
    EXPECT_EQ(cehost::monitor_count(), 0);
    std::filesystem::copy_file(std::filesystem::path(cetest::build_dir()) / "device/vendor/PCARDVGA.DLL",
                               image_->host("Windows/PCARDVGA.DLL"));
    SetLastError(0);
    EXPECT_EQ(CreateDCW(kVoyager, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_READY));
    EXPECT_FALSE(loaded(kVoyager));
}

} // namespace
} // namespace gwestest
