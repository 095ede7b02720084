// The Intel 2700G family as the external instance: the panel's registered driver is a recording
// fake (its escapes, bitmaps and PDEVs), while the second start of "DDI.DLL" is the device's own
// driver on a profile whose panel has the chip, so its descriptor is a real one.
#include "devices/adapters.h"
#include "devices/catalogue.h"

#include <ce/escape.h>
#include <cehost/gwes.h>
#include <cehost/hardware.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct DeleteDevice {
    void operator()(CLXVideoDriver* device) const { delete device; }
};
using DevicePtr = std::unique_ptr<CLXVideoDriver, DeleteDevice>;

// What the fake panel driver was asked, in order: "escape 101005 1 0 0", "bitmap 800 600",
// "delete", "modes", "pdev", "disable pdev". The chip's escapes of the second driver reach the
// device's escape log, which the fake writes to as well, so one log holds the order of both.
struct FakePanel {
    std::vector<std::string> calls;
    DWORD rotation_code = 0;
    DWORD output_state = 1; // what 101005 {1,0,0} answers
    bool take_surface = true;
    bool take_mode = true;
    SURFOBJ bitmap{};
    SURFOBJ surface{};
    BYTE pdev_memory[8] = {};
    BYTE fresh_pdev[8] = {};
};
FakePanel* gPanel = nullptr;

std::string words_of(ULONG in_size, PVOID in) {
    std::string text;
    for (ULONG i = 0; in && i + 4 <= in_size; i += 4) {
        ULONG word = 0;
        std::memcpy(&word, static_cast<BYTE*>(in) + i, 4);
        text += " " + std::to_string(word);
    }
    return text;
}

ULONG fake_escape(DHPDEV, SURFOBJ*, ULONG code, ULONG in_size, PVOID in, ULONG, PVOID out) {
    FakePanel& p = *gPanel;
    // The rotation escape carries its code in the size.
    p.calls.push_back(
        "escape " + std::to_string(code) +
        (code == DRVESC_SETSCREENROTATION ? " " + std::to_string(in_size) : words_of(in_size, in)));
    cehost::record_escape(code, code == DRVESC_SETSCREENROTATION ? 0 : int(in_size), in, 0);
    switch (code) {
    case DRVESC_CHIP_OUTPUT_POWER: {
        DWORD record[3];
        std::memcpy(record, in, sizeof record);
        record[2] = record[0] ? p.output_state : 0;
        std::memcpy(out, record, sizeof record);
        return 1;
    }
    case DRVESC_CHIP_OUTPUT_SURFACE:
        return p.take_surface;
    case DRVESC_CHIP_OUTPUT_MODE:
        return p.take_mode;
    case DRVESC_GETSCREENROTATION:
        std::memcpy(out, &p.rotation_code, 4);
        return 0;
    case DRVESC_SETSCREENROTATION:
        p.rotation_code = in_size;
        return 0;
    default:
        return 0;
    }
}

HBITMAP fake_create_bitmap(DHPDEV, SIZEL size, ULONG format) {
    gPanel->calls.push_back("bitmap " + std::to_string(size.cx) + " " + std::to_string(size.cy) + " format " +
                            std::to_string(format));
    gPanel->bitmap.dhsurf = &gPanel->bitmap;
    gPanel->bitmap.hsurf = &gPanel->bitmap;
    return reinterpret_cast<HBITMAP>(&gPanel->bitmap);
}

void fake_delete_bitmap(DHSURF surface) {
    gPanel->calls.push_back(surface == &gPanel->bitmap ? "delete" : "delete another");
}

ULONG fake_modes(HANDLE, ULONG size, DEVMODEW* modes) {
    if (!modes) return sizeof(DEVMODEW);
    gPanel->calls.push_back("modes");
    std::memset(modes, 0, size);
    return sizeof(DEVMODEW);
}

DHPDEV fake_enable_pdev(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG, DEVINFO*, HDEV, LPWSTR,
                        HANDLE) {
    gPanel->calls.push_back("pdev");
    return gPanel->fresh_pdev;
}

void fake_disable_pdev(DHPDEV pdev) {
    gPanel->calls.push_back(pdev == gPanel->fresh_pdev ? "disable fresh pdev" : "disable panel pdev");
}

struct ProfileSizes {
    const char* profile;
    LXDeviceType device;
    ULONG mode_size;
    ULONG caps_size;
    bool clears_width; // else the bits' address
};

void PrintTo(const ProfileSizes& sizes, std::ostream* out) {
    *out << sizes.profile;
}

class Intel2700G : public testing::TestWithParam<ProfileSizes> {
  protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(cehost::start_panel(reason)) << reason;
        gPanel = &fake_;
        panel_.reset(new CLXVideoDriver(nullptr));
        ASSERT_TRUE(panel_);
        DRVENABLEDATA& t = panel_->DeviceTable.Table;
        t.DrvEscape = fake_escape;
        t.DrvCreateDeviceBitmap = fake_create_bitmap;
        t.DrvDeleteDeviceBitmap = fake_delete_bitmap;
        t.DrvGetModes = fake_modes;
        t.DrvEnablePDEV = fake_enable_pdev;
        t.DrvDisablePDEV = fake_disable_pdev;
        panel_->DevicePdev = fake_.pdev_memory;
        fake_.surface.dhsurf = &fake_.surface;
        fake_.surface.hsurf = &fake_.surface;
        fake_.surface.sizlBitmap = {480, 640};
        fake_.surface.pvBits = fake_.surface.pvScan0 = fake_.pdev_memory;
        fake_.surface.lDelta = 960;
        fake_.surface.iBitmapFormat = BMF_16BPP;
        panel_->DeviceSurface = &fake_.surface;
        panel_->GdiInfoCopy = static_cast<GDIINFO*>(LocalAlloc(LPTR, sizeof(GDIINFO)));
        ASSERT_TRUE(panel_->GdiInfoCopy);
        panel_->GdiInfoCopy->ulHorzRes = 480;
        panel_->GdiInfoCopy->ulVertRes = 640;
        panel_->GdiInfoCopy->cBitsPixel = 16;
        panel_->GdiInfoCopy->flShadeBlend = 0x13; // in the record from 5.0 on
        panel_->DevInfoCopy[0] = 0x5A;
        panel_->DeviceLock.Init();
        CLXVideoDriver::Registered = panel_.get();

        chip_.reset(CreateDisplayDevice(GetParam().device));
        ASSERT_TRUE(chip_);
        chip_->Config.PhysicalMode = {sizeof(LXVideoMode), LX_OUTPUT_VGA, 800, 600, 0, 16, 60};
        cehost::clear_escapes_sent();
    }
    void TearDown() override {
        CLXVideoDriver::Registered = nullptr;
        if (panel_) {
            panel_->DeviceLock.Delete();
            LocalFree(panel_->GdiInfoCopy);
            panel_->GdiInfoCopy = nullptr;
        }
        chip_.reset();
        panel_.reset();
        gPanel = nullptr;
        cehost::stop_panel();
    }
    // Enables the external instance's PDEV as the engine does; its result.
    DHPDEV enable_pdev() {
        DRVENABLEDATA table{};
        EXPECT_TRUE(chip_->DeviceEnableDriver(DDI_ENGINE_VERSION_5, sizeof table, &table, nullptr));
        std::vector<BYTE> gdi(sizeof(GDIINFO), 0xEE);
        DEVINFO info{};
        DHPDEV pdev = chip_->DeviceEnablePDEV(nullptr, nullptr, 0, nullptr, GetParam().caps_size,
                                              reinterpret_cast<ULONG*>(gdi.data()), DEVINFO_COPY_SIZE, &info,
                                              nullptr, nullptr, nullptr);
        gdi_ = gdi;
        return pdev;
    }
    static std::vector<ULONG> codes_sent() {
        std::vector<ULONG> codes;
        for (const auto& e : cehost::escapes_sent())
            codes.push_back(e.code);
        return codes;
    }

    cetest::TestImage image_{GetParam().profile};
    FakePanel fake_;
    DevicePtr panel_;
    DevicePtr chip_;
    std::vector<BYTE> gdi_;
};

// The whole life of the output: the records, their order and sizes, the redirected panel surface
// and its return, and the panel's rotation kept.
TEST_P(Intel2700G, RunsTheOutputAndGivesThePanelBack) {
    const ProfileSizes& sizes = GetParam();
    EXPECT_TRUE(chip_->LoadDeviceDriver());
    EXPECT_EQ(chip_->DeviceModule, nullptr);
    EXPECT_TRUE(chip_->DeviceDisplayInit(nullptr, 0));

    // One mode record named after the chip's driver, at the system's record size.
    EXPECT_EQ(chip_->DeviceGetModes(nullptr, 0, nullptr), sizes.mode_size);
    DEVMODEW mode{};
    EXPECT_EQ(chip_->DeviceGetModes(nullptr, sizes.mode_size - 1, &mode), 0u);
    ASSERT_EQ(chip_->DeviceGetModes(nullptr, sizeof mode, &mode), sizes.mode_size);
    EXPECT_EQ(std::u16string(mode.dmDeviceName), u"ddi_2700g.DLL");
    EXPECT_EQ(mode.dmSize, sizes.mode_size);
    EXPECT_EQ(mode.dmFields, 0x7C0000u);
    EXPECT_EQ(mode.dmPelsWidth, 800u);
    EXPECT_EQ(mode.dmPelsHeight, 600u);
    EXPECT_EQ(mode.dmBitsPerPel, 16u);
    EXPECT_EQ(mode.dmDisplayFrequency, 60u);

    // The PDEV is the panel's; the capabilities are the panel's at the output's size.
    EXPECT_EQ(enable_pdev(), static_cast<DHPDEV>(fake_.pdev_memory));
    const auto* caps = reinterpret_cast<const GDIINFO*>(gdi_.data());
    EXPECT_EQ(caps->ulHorzRes, 800u);
    EXPECT_EQ(caps->ulVertRes, 600u);
    EXPECT_EQ(caps->cBitsPixel, 16u);
    // The whole record of the system, and nothing past it.
    if (sizes.caps_size < sizeof(GDIINFO)) {
        EXPECT_EQ(gdi_[sizes.caps_size], 0xEE);
    } else {
        EXPECT_EQ(caps->flShadeBlend, 0x13u);
    }

    SURFOBJ before = fake_.surface;
    SURFOBJ* surface = chip_->DeviceEnableSurface();
    ASSERT_EQ(surface, &fake_.bitmap);
    EXPECT_EQ(surface->dhpdev, static_cast<DHPDEV>(fake_.pdev_memory));
    EXPECT_EQ(codes_sent(), (std::vector<ULONG>{DRVESC_CHIP_DESCRIPTOR, DRVESC_CHIP_DESCRIPTOR_SIZE,
                                                DRVESC_CHIP_OUTPUT_POWER, DRVESC_CHIP_OUTPUT_SURFACE,
                                                DRVESC_CHIP_OUTPUT_MODE}));
    EXPECT_EQ(fake_.calls, (std::vector<std::string>{"escape 101005 1 0 0", "escape 101001 39322400",
                                                     "bitmap 800 600 format 4",
                                                     "escape 101000 1 1 1 1 2 1 1 0 6 1 0 60 0"}));

    // The panel's surface names the second PDEV's descriptor, which holds the panel's description.
    auto* descriptor = static_cast<SURFOBJ*>(fake_.surface.hsurf);
    ASSERT_NE(descriptor, &fake_.surface);
    EXPECT_EQ(std::memcmp(descriptor, &before, sizeof before), 0);
    EXPECT_EQ(fake_.surface.sizlBitmap.cx, sizes.clears_width ? 0 : 480);
    EXPECT_EQ(fake_.surface.pvBits, sizes.clears_width ? before.pvBits : nullptr);

    // The output goes off at rotation 0, and the panel comes back turned as it was.
    fake_.rotation_code = DMDO_90;
    fake_.calls.clear();
    chip_->DeviceDisableSurface();
    EXPECT_EQ(fake_.calls,
              (std::vector<std::string>{"escape 6302", "escape 6301 0", "modes", "pdev", "disable fresh pdev",
                                        "escape 101000 1 1 1 0 6 1 0 2 6 0 0 60 0", "delete", "escape 6301 1",
                                        "modes", "pdev", "disable fresh pdev"}));
    EXPECT_EQ(fake_.rotation_code, DWORD(DMDO_90));
    EXPECT_EQ(std::memcmp(&fake_.surface, &before, sizeof before), 0);

    fake_.calls.clear();
    chip_->DeviceDisablePDEV();
    EXPECT_EQ(fake_.calls, (std::vector<std::string>{"escape 101005 0 1 0"}));
    EXPECT_EQ(chip_->DevicePdev, nullptr);
}

// What fails: an output without a monitor, a size the monitor does not take, a mode it refuses.
TEST_P(Intel2700G, FailuresLeaveNoBitmapAndThePanelAlone) {
    struct Case {
        const char* what;
        DWORD output_state;
        bool take_surface;
        bool take_mode;
        bool pdev;
        std::vector<std::string> surface_calls;
    };
    const Case cases[] = {
        {"no monitor", 0, true, true, false, {}},
        {"size refused", 1, false, true, true, {"escape 101001 39322400"}},
        {"mode refused",
         1,
         true,
         false,
         true,
         {"escape 101001 39322400", "bitmap 800 600 format 4", "escape 101000 1 1 1 1 2 1 1 0 6 1 0 60 0",
          "delete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_.output_state = c.output_state;
        fake_.take_surface = c.take_surface;
        fake_.take_mode = c.take_mode;
        SURFOBJ before = fake_.surface;
        DHPDEV pdev = enable_pdev();
        EXPECT_EQ(pdev != nullptr, c.pdev);
        if (pdev) {
            fake_.calls.clear();
            EXPECT_EQ(chip_->DeviceEnableSurface(), nullptr);
            EXPECT_EQ(fake_.calls, c.surface_calls);
        }
        EXPECT_EQ(std::memcmp(&fake_.surface, &before, sizeof before), 0);
        chip_->DeviceDisablePDEV();
        fake_.calls.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Axims, Intel2700G,
                         testing::Values(ProfileSizes{"ppc-51-x51v", LX_DEVICE_AXIM_X51V, 192, 148, false},
                                         ProfileSizes{"ppc-421-x50v", LX_DEVICE_AXIM_X50V, 192, 144, true}),
                         [](const auto& info) {
                             return std::string(info.param.device == LX_DEVICE_AXIM_X51V ? "X51v" : "X50v");
                         });

} // namespace
