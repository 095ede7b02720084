// The VGA output of the panel's graphics chip: its escapes on a panel with the chip, the output's
// surface in the monitor's memory, and a SURFOBJ drawn through the descriptor its hsurf names.
#include "driver_fixture.h"

#include <ce/escape.h>
#include <cehost/hardware.h>
#include <cehost/monitor.h>
#include <cehost/profile.h>

#include <cstring>

namespace {

struct PowerRecord {
    DWORD On;
    DWORD Off;
    DWORD State;
};
constexpr DWORD kOn[13] = {1, 1, 1, 1, 2, 1, 1, 0, 6, 1, 0, 60, 0};
constexpr DWORD kOff[13] = {1, 1, 1, 0, 6, 1, 0, 2, 6, 0, 0, 60, 0};

class Chip : public DriverTest {
  protected:
    // The profile's panel and monitors, DDI.DLL enabled on the panel.
    bool start(const std::string& profile) {
        if (!enable_all(profile)) return false;
        std::string reason;
        EXPECT_TRUE(cehost::start_monitors(reason)) << reason;
        return true;
    }
    void TearDown() override {
        cehost::stop_monitors();
        DriverTest::TearDown();
    }
    DWORD power(DWORD on, DWORD off) {
        PowerRecord r{on, off, 7};
        EXPECT_EQ(escape(DRVESC_CHIP_OUTPUT_POWER, sizeof r, &r, sizeof r, &r), 1u);
        return r.State;
    }
    ULONG reserve(DWORD width, DWORD height) {
        DWORD size = width | height << 16;
        return escape(DRVESC_CHIP_OUTPUT_SURFACE, sizeof size, &size, 0, nullptr);
    }
    ULONG mode(const DWORD (&record)[13]) {
        return escape(DRVESC_CHIP_OUTPUT_MODE, sizeof record, record, 0, nullptr);
    }
    SURFOBJ* bitmap(LONG width, LONG height) {
        return reinterpret_cast<SURFOBJ*>(table_.DrvCreateDeviceBitmap(pdev_, {width, height}, BMF_16BPP));
    }
};

TEST_F(Chip, TheOutputLightsTheMonitorFromTheBitmapInItsMemory) {
    ASSERT_TRUE(start("ppc-51-x51v"));
    int monitor = cehost::chip_monitor();
    ASSERT_EQ(monitor, 0);
    size_t bytes = 0;
    BYTE* memory = cehost::monitor_memory(monitor, bytes);

    // Nothing is reserved while the output is off, nor beyond what the monitor takes.
    EXPECT_EQ(reserve(800, 600), 0u);
    EXPECT_EQ(power(1, 0), 1u);
    EXPECT_EQ(reserve(1281, 1024), 0u);
    EXPECT_EQ(reserve(1280, 1025), 0u);
    ASSERT_EQ(reserve(800, 600), 1u);

    // Only a 16-bit bitmap of the reserved size lies in the output's memory, and only one.
    SURFOBJ* other = bitmap(640, 480);
    ASSERT_TRUE(other);
    EXPECT_NE(other->pvScan0, memory);
    SURFOBJ* output = bitmap(800, 600);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->pvScan0, memory);
    EXPECT_EQ(output->lDelta, 1600);
    SURFOBJ* second = bitmap(800, 600);
    ASSERT_TRUE(second);
    EXPECT_NE(second->pvScan0, memory);

    ASSERT_EQ(mode(kOn), 1u);
    cehost::MonitorScreen screen = cehost::monitor_screen(monitor);
    EXPECT_EQ(screen.width, 800);
    EXPECT_EQ(screen.height, 600);
    EXPECT_EQ(screen.bpp, 16);
    // Drawing into the bitmap is what the monitor shows.
    fake::Brush red(0xF800);
    RECTL rect{10, 20, 11, 21};
    ASSERT_TRUE(table_.DrvAnyBlt(output, nullptr, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr,
                                 &red.bo, nullptr, 0xF0F0, 0, 0));
    EXPECT_EQ(cehost::monitor_pixel(monitor, 10, 20), 0xFF0000u);

    // Dark again, then off: the bitmap's record goes, the memory stays the monitor's.
    EXPECT_EQ(mode(kOff), 1u);
    EXPECT_EQ(cehost::monitor_screen(monitor).width, 0);
    table_.DrvDeleteDeviceBitmap(output->dhsurf);
    table_.DrvDeleteDeviceBitmap(second->dhsurf);
    table_.DrvDeleteDeviceBitmap(other->dhsurf);
    EXPECT_EQ(power(0, 1), 0u);
    EXPECT_EQ(reserve(800, 600), 0u);
    // Without a bitmap there is nothing to scan out.
    EXPECT_EQ(power(1, 0), 1u);
    EXPECT_EQ(reserve(800, 600), 1u);
    EXPECT_EQ(mode(kOn), 0u);
}

TEST_F(Chip, EachPdevHasItsDescriptorAndASurfaceNamingOneIsDrawnThroughIt) {
    ASSERT_TRUE(start("ppc-421-x50v"));
    DWORD size = 0;
    UINT_PTR panel_descriptor = 0, second_descriptor = 0;
    ASSERT_EQ(escape(DRVESC_CHIP_DESCRIPTOR_SIZE, 0, nullptr, sizeof size, &size), 1u);
    EXPECT_EQ(size, sizeof(SURFOBJ));
    ASSERT_EQ(escape(DRVESC_CHIP_DESCRIPTOR, 0, nullptr, sizeof panel_descriptor, &panel_descriptor), 1u);
    DHPDEV second =
        table_.DrvEnablePDEV(reinterpret_cast<DEVMODEW*>(modes_.data()), nullptr, 0, nullptr, sizeof(gdi_),
                             gdi_, sizeof(devinfo_), &devinfo_, nullptr, nullptr, nullptr);
    ASSERT_TRUE(second);
    ASSERT_EQ(table_.DrvEscape(second, nullptr, DRVESC_CHIP_DESCRIPTOR, 0, nullptr, sizeof second_descriptor,
                               &second_descriptor),
              1u);
    EXPECT_NE(second_descriptor, panel_descriptor);

    // The panel's surface with its width cleared and the second descriptor holding its description
    // still draws on the glass.
    auto* descriptor = reinterpret_cast<SURFOBJ*>(second_descriptor);
    SURFOBJ own = *surface_;
    std::memcpy(descriptor, surface_, size);
    surface_->hsurf = descriptor;
    surface_->sizlBitmap.cx = 0;
    fill({3, 4, 4, 5}, 0x07E0);
    EXPECT_EQ(cehost::panel_pixel(3, 4), 0x00FF00u);
    // A copy that merely keeps another surface's hsurf is not drawn through it.
    SURFOBJ copy = own;
    copy.iBitmapFormat = 77;
    RECTL r{0, 0, 1, 1};
    EXPECT_FALSE(table_.DrvAnyBlt(&copy, nullptr, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr,
                                  nullptr, nullptr, 0, 0, 0));
    *surface_ = own;
    table_.DrvDisablePDEV(second);
}

// The output's second start of the driver finds the panel turned and leaves it so, whatever the
// registry says by then.
TEST_F(Chip, ASecondEnableLeavesThePanelTurned) {
    ASSERT_TRUE(
        enable_all("ppc-51-x51v", "[HKEY_LOCAL_MACHINE\\System\\GDI\\Rotation]\n\"Angle\"=dword:0000005a\n"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\GDI\\Rotation", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    DWORD angle = 0;
    RegSetValueExW(key, u"Angle", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&angle), sizeof angle);
    RegCloseKey(key);
    DRVENABLEDATA second{};
    auto enable = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(module_, "DrvEnableDriver"));
    ASSERT_TRUE(enable && enable(DDI_ENGINE_VERSION_5, sizeof second, &second, &callbacks_));
    DWORD word = 0;
    ASSERT_EQ(escape(DRVESC_GETSCREENROTATION, 0, nullptr, sizeof word, &word), 0u);
    EXPECT_EQ(word & 0xFF, DWORD(DMDO_90));
}

TEST_F(Chip, OnlyAPanelWithTheChipAnswers) {
    ASSERT_TRUE(start("ppc-51-vga"));
    DWORD word = 0;
    EXPECT_EQ(escape(DRVESC_CHIP_DESCRIPTOR, 0, nullptr, 4, &word), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    PowerRecord r{1, 0, 7};
    EXPECT_EQ(escape(DRVESC_CHIP_OUTPUT_POWER, sizeof r, &r, sizeof r, &r), 0u);
}

TEST_F(Chip, WithoutAMonitorOnItsOutputTheOutputStaysOff) {
    ASSERT_TRUE(enable_all("ppc-51-x51v"));
    cehost::Profile bare = cehost::current_profile();
    bare.monitors.clear();
    cehost::set_current_profile(bare);
    std::string reason;
    ASSERT_TRUE(cehost::start_monitors(reason)) << reason;
    EXPECT_EQ(power(1, 0), 0u);
    EXPECT_EQ(reserve(640, 480), 0u);
}

} // namespace
