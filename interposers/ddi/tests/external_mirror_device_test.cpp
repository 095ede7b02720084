// A whole device mirroring its virtual screen onto an external monitor through the Voyager card:
// the retries until the system has run 20 s, the monitor's memory equal to the frame buffer, a
// later drawing following, the monitor black once a configuration without the adapter is
// applied; and a device without the card's driver that keeps trying.
#include "whole_device.h"

#include "config/escape_codes.h"

#include <ce/gdi.h>
#include <ce/kernel.h>
#include <ce/system.h>
#include <cehost/clock.h>
#include <cehost/monitor.h>
#include <cehost/system.h>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr LPCWSTR kFrameBuffer = u"LXVirtualFrameBuffer";
constexpr int kWidth = 640, kHeight = 480;
constexpr DWORD kVoyager = 2000;
constexpr DWORD kRetryMs = 3000;

// The 16-bit virtual frame buffer, read by its name as any program may.
std::vector<uint16_t> frame_buffer() {
    std::vector<uint16_t> pixels(size_t(kWidth) * kHeight);
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, kFrameBuffer);
    EXPECT_NE(mapping, nullptr) << GetLastError();
    if (!mapping) return pixels;
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, pixels.size() * 2);
    EXPECT_NE(view, nullptr) << GetLastError();
    if (view) std::memcpy(pixels.data(), view, pixels.size() * 2);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    return pixels;
}

// The external monitor's memory as its driver drew it, 16-bit rows top-down; empty without a mode.
std::vector<uint16_t> monitor_memory() {
    cehost::MonitorScreen screen = cehost::monitor_screen(0);
    if (screen.width != kWidth || screen.height != kHeight || screen.bpp != 16 || !screen.pixels) return {};
    std::vector<uint16_t> pixels(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(&pixels[size_t(y) * kWidth], screen.pixels + size_t(y) * size_t(screen.stride),
                    kWidth * 2);
    return pixels;
}

size_t differing(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n;
}

class ExternalMirror : public lxtest::WholeDevice {
  protected:
    void SetUp() override {
        image_profile_ = profile_name();
        WholeDevice::SetUp();
        if (HasFatalFailure()) return;
        device_.set_log([this](const std::string& line) {
            std::lock_guard<std::mutex> hold(log_mutex_);
            log_.push_back(line);
        });
        ASSERT_TRUE(boot()) << error_;
        activate(voyager_configuration());
        ASSERT_TRUE(device_.reset(error_)) << error_;
        // These devices start no shell; the adapters wait for its API set.
        cehost::set_api_ready(SH_SHELL, true);
    }
    void TearDown() override {
        WholeDevice::TearDown();
        device_.set_log(nullptr);
    }
    virtual const char* profile_name() const { return "ppc-421-voyager"; }
    // The Voyager's 640 x 480 sample over the panel: the panel serves as a touch pad.
    static LXConfiguration voyager_configuration() {
        LXConfiguration c = configuration(kWidth, kHeight, 0, 16);
        c.Options = 0xC80;
        c.TodayScreenZoom = c.ScrollBarZoom = 100;
        c.TouchPadSpeed = 5;
        c.ExtZoomX = c.ExtZoomY = 100;
        c.ExtBpp = 16;
        c.ExtDisplayDevice = kVoyager;
        c.ExtPhysicalMode = {sizeof(LXVideoMode), LX_OUTPUT_VGA, kWidth, kHeight, 0, 16, 60};
        return c;
    }

    // Tries at connecting the external display that failed in GWES so far.
    size_t failed_connections() {
        std::lock_guard<std::mutex> hold(log_mutex_);
        size_t n = 0;
        for (const std::string& line : log_)
            n += line.find("second display HLXDDIX.dll") != std::string::npos;
        return n;
    }
    void advance(DWORD ms) {
        ASSERT_TRUE(cehost::wait_device_idle());
        cehost::advance_clock(ms);
        ASSERT_TRUE(cehost::wait_device_idle());
    }
    // Moves the clock in retry periods until it is past MS.
    void run_past(DWORD ms) {
        while (GetTickCount() <= ms)
            advance(kRetryMs);
    }

    std::mutex log_mutex_;
    std::vector<std::string> log_;
};

class ExternalMirrorWithoutCard : public ExternalMirror {
    const char* profile_name() const override { return "ppc-421-qvga"; }
};

TEST_F(ExternalMirror, MonitorShowsTheVirtualScreenOnceTheSystemHasRun20Seconds) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    fill(screen, {0, 0, kWidth, kHeight}, RGB(0, 0, 248));
    fill(screen, {10, 20, 200, 100}, RGB(248, 0, 0));
    // Too early for the card: its monitor stays without a mode.
    advance(kRetryMs);
    EXPECT_TRUE(monitor_memory().empty());

    run_past(20000);
    std::vector<uint16_t> shown = monitor_memory();
    ASSERT_FALSE(shown.empty());
    std::vector<uint16_t> virt = frame_buffer();
    EXPECT_EQ(differing(shown, virt), 0u);
    EXPECT_EQ(shown[size_t(50) * kWidth + 100], 0xF800);
    EXPECT_EQ(shown[size_t(300) * kWidth + 400], 0x001F);

    // A later drawing reaches the monitor at once.
    fill(screen, {300, 200, 640, 480}, RGB(0, 252, 0));
    shown = monitor_memory();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[size_t(479) * kWidth + 639], 0x07E0);
    EXPECT_EQ(differing(shown, frame_buffer()), 0u);

    // A configuration without the adapter, applied on the fly, leaves the monitor black.
    LXConfiguration alone = voyager_configuration();
    alone.ExtDisplayDevice = 0;
    ASSERT_TRUE(LXSaveConfiguration(1, LXSpecialName(LX_NAME_CURRENT), &alone));
    EXPECT_EQ(ExtEscape(screen, int(LX_ESC_APPLY_CONFIGURATION), 0, nullptr, 0, nullptr), 1);
    int width = 0, height = 0;
    std::vector<uint32_t> seen = cehost::monitor_rgb(0, width, height);
    ASSERT_FALSE(seen.empty());
    size_t lit = 0;
    for (uint32_t pixel : seen)
        lit += pixel != 0;
    EXPECT_EQ(lit, 0u);
    // And nothing drawn later reaches it.
    fill(screen, {0, 0, 50, 50}, RGB(248, 252, 248));
    seen = cehost::monitor_rgb(0, width, height);
    EXPECT_EQ(seen.empty() ? 0u : seen[0], 0u);
    ReleaseDC(nullptr, screen);
}

// Without "\Windows\PCARDVGA.DLL" the external instance cannot load its driver: every try from 20 s
// on fails in GWES, one each 3000 ms, and the panel keeps running.
TEST_F(ExternalMirrorWithoutCard, NeverConnectsAndKeepsTryingEvery3000Milliseconds) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    fill(screen, {0, 0, 20, 20}, RGB(248, 0, 0));
    run_past(20000);
    const size_t first = failed_connections();
    EXPECT_GE(first, 1u);
    for (size_t i = 1; i <= 3; ++i) {
        advance(kRetryMs);
        EXPECT_EQ(failed_connections(), first + i);
    }
    EXPECT_EQ(cehost::monitor_count(), 0);
    // The screen still draws.
    fill(screen, {0, 0, 20, 20}, RGB(0, 252, 0));
    EXPECT_EQ(frame_buffer()[0], 0x07E0);
    ReleaseDC(nullptr, screen);
}

} // namespace
