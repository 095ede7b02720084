// The driver object against a recording device driver: the enable chain and its failures, the
// device-call pattern, the drawing wrapper with its conversions and captures, and the exports.
#include "engine/exports.h"
#include "engine/video_driver.h"

#include "fake_ddi/fake_ddi_host.h"
#include "support/test_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using fakeddi::Host;

// GWES's side of the calls: its callbacks record what the engine asks of them.
struct GwesRecord {
    std::vector<std::vector<UINT_PTR>> clip_starts;     // clip, all, type, direction, limit
    std::vector<std::vector<UINT_PTR>> palette_queries; // xlate, which, count, buffer given
    ULONG source_palette_size = 2;
};
GwesRecord* g_gwes = nullptr;

ULONG gwes_clip_start(CLIPOBJ* clip, BOOL all, ULONG type, ULONG direction, ULONG limit) {
    g_gwes->clip_starts.push_back(
        {reinterpret_cast<UINT_PTR>(clip), static_cast<UINT_PTR>(all), type, direction, limit});
    return 0;
}

// The source palette holds 100, 101, ... and has SOURCE_PALETTE_SIZE entries; the destination's
// has 16.
ULONG gwes_palette(XLATEOBJ* xlate, ULONG which, ULONG count, ULONG* palette) {
    g_gwes->palette_queries.push_back({reinterpret_cast<UINT_PTR>(xlate), which, count, palette != nullptr});
    ULONG size = which == XO_SRCPALETTE ? g_gwes->source_palette_size : 16;
    if (!palette) return size;
    for (ULONG i = 0; i < count && i < size; ++i)
        palette[i] = 100 + i;
    return count < size ? count : size;
}

enum class Step { DisplayInit, EnableDriver, GetModes, EnablePDEV, EnableSurface, Done };

class VideoDriverTest : public testing::Test {
  protected:
    void SetUp() override {
        g_gwes = &gwes_;
        callbacks_.CLIPOBJ_cEnumStart = gwes_clip_start;
        callbacks_.XLATEOBJ_cGetPalette = gwes_palette;
        ASSERT_TRUE(host_.save_configuration(fakeddi::direct_configuration()));
    }
    void TearDown() override {
        finish();
        g_gwes = nullptr;
    }
    // GWES's teardown of whatever the chain enabled, and the object gone.
    void finish() {
        if (driver_ && pdev_) {
            LXDrvDisableSurface(driver_, pdev_);
            LXDrvDisablePDEV(driver_, pdev_);
        }
        LXReleaseVideoDriver(driver_);
        driver_ = nullptr;
        pdev_ = nullptr;
        screen_ = nullptr;
    }

    // GWES's enable chain, as far as it goes: the step that failed, or Done.
    Step enable(ULONG engine_version = DDI_ENGINE_VERSION_5, ULONG table_size = DRVENABLEDATA_SIZE_5) {
        if (!driver_) driver_ = LXGetVideoDriver(1);
        if (!driver_) return Step::DisplayInit;
        if (!LXDisplayInit(driver_, nullptr, 1)) return Step::DisplayInit;
        if (!LXDrvEnableDriver(driver_, engine_version, table_size, &gwes_table_, &callbacks_))
            return Step::EnableDriver;
        ULONG bytes = LXDrvGetModes(driver_, &gwes_handle_, 0, nullptr);
        if (bytes == 0) return Step::GetModes;
        modes_.assign(bytes / sizeof(DEVMODEW) + 1, DEVMODEW{});
        if (LXDrvGetModes(driver_, &gwes_handle_, bytes, modes_.data()) != bytes) return Step::GetModes;
        pdev_ = LXDrvEnablePDEV(driver_, &modes_[0], nullptr, 0, nullptr, sizeof gdi_info_,
                                reinterpret_cast<ULONG*>(&gdi_info_), sizeof dev_info_, &dev_info_,
                                reinterpret_cast<HDEV>(&gwes_device_), nullptr, &gwes_handle_);
        if (!pdev_) return Step::EnablePDEV;
        screen_ = static_cast<SURFOBJ*>(LXDrvEnableSurface(driver_, pdev_));
        if (!screen_) return Step::EnableSurface;
        host_.clear_calls();
        return Step::Done;
    }

    FakeCallRecord only(FakeCall kind) {
        auto found = host_.calls(kind);
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? FakeCallRecord{} : found[0];
    }
    UINT_PTR device_surface() const { return reinterpret_cast<UINT_PTR>(driver_->DeviceSurface); }
    UINT_PTR device_pdev() const { return reinterpret_cast<UINT_PTR>(driver_->DevicePdev); }

    cetest::TestImage image_{"ppc-421-qvga"};
    Host host_;
    GwesRecord gwes_;
    ENGCALLBACKS callbacks_{};
    DRVENABLEDATA gwes_table_{};
    int gwes_handle_ = 0;
    int gwes_device_ = 0;
    std::vector<DEVMODEW> modes_;
    GDIINFO gdi_info_{};
    DEVINFO dev_info_{};
    CLXVideoDriver* driver_ = nullptr;
    DHPDEV pdev_ = nullptr;
    SURFOBJ* screen_ = nullptr;
};

// A GWES bitmap of 2 x 2 16-bit pixels that carries the driver object as its PDEV.
struct Bitmap {
    explicit Bitmap(CLXVideoDriver* driver) {
        surface.dhpdev = driver;
        surface.sizlBitmap = {2, 2};
        surface.pvBits = surface.pvScan0 = pixels;
        surface.lDelta = 4;
        surface.cjBits = sizeof pixels;
        surface.iBitmapFormat = BMF_16BPP;
    }
    WORD pixels[4] = {0x1111, 0x2222, 0x3333, 0x4444};
    SURFOBJ surface{};
};

bool same_rect(const RECTL& a, const RECTL& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// GCC's member pointer to a virtual function holds 1 + the byte offset of its table entry.
template <class F> size_t table_index(F member) {
    struct Representation {
        UINT_PTR pointer;
        ptrdiff_t adjust;
    } r;
    static_assert(sizeof(F) == sizeof(Representation));
    std::memcpy(&r, &member, sizeof r);
    return (r.pointer - 1) / sizeof(void*);
}

TEST(VideoDriverSlots, OperationsSitInSlotOrder) {
    using D = CLXVideoDriver;
    // Slot N lies at table index N + 1: the destructor takes two entries before them.
    const size_t slots[] = {
        table_index(&D::IsDeviceReady),
        table_index(&D::DisplayInit),
        table_index(&D::DrvEnableDriver),
        table_index(&D::DrvDisableDriver),
        table_index(&D::DrvGetModes),
        table_index(&D::DrvEnablePDEV),
        table_index(&D::DrvDisablePDEV),
        table_index(&D::DrvEnableSurface),
        table_index(&D::DrvDisableSurface),
        table_index(&D::DrvAnyBlt),
        table_index(&D::DrvBitBlt),
        table_index(&D::DrvTransparentBlt),
        table_index(&D::DrvCopyBits),
        table_index(&D::DrvPaint),
        table_index(&D::DrvFillPath),
        table_index(&D::DrvStrokePath),
        table_index(&D::DrvGradientFill),
        table_index(&D::DrvAlphaBlend),
        table_index(&D::DrvEscape),
        table_index(&D::GetSampleConfigurations),
        table_index(&D::GetOutputTypes),
        table_index(&D::GetSupportedPhysicalModes),
        table_index(&D::GetSupportedLogicalPixels),
        table_index(&D::DeviceDisplayInit),
        table_index(&D::DeviceEnableDriver),
        table_index(&D::DeviceGetModes),
        table_index(&D::DeviceEnablePDEV),
        table_index(&D::DeviceDisablePDEV),
        table_index(&D::DeviceEnableSurface),
        table_index(&D::DeviceDisableSurface),
        table_index(&D::DeviceAnyBlt),
        table_index(&D::DevicePaint),
        table_index(&D::DeviceFillPath),
        table_index(&D::DeviceStrokePath),
        table_index(&D::DeviceGradientFill),
        table_index(&D::DeviceAlphaBlend),
        table_index(&D::DeviceEscape),
        table_index(&D::ScrollView),
        table_index(&D::PrepareSystemSettings),
        table_index(&D::RestoreSystemSettings),
        table_index(&D::LoadDeviceDriver),
        table_index(&D::UnloadDeviceDriver),
        table_index(&D::GetCurrentPhysicalMode),
        table_index(&D::SetCurrentPhysicalMode),
        table_index(&D::ActivateVirtualScreen),
        table_index(&D::ReadConfiguration),
        table_index(&D::SetOverlayShape),
        table_index(&D::SetOverlayCursor),
        table_index(&D::SetOverlayImage),
        table_index(&D::MoveOverlay),
    };
    ASSERT_EQ(std::size(slots), 50u);
    for (size_t slot = 1; slot <= std::size(slots); ++slot)
        EXPECT_EQ(slots[slot - 1], slot + 1) << "slot " << slot;
}

TEST_F(VideoDriverTest, EngineVersionFallsBackInOrder) {
    struct Case {
        ULONG accepted;
        BOOL enabled;
        ULONG engine_version;
        std::vector<std::pair<ULONG, ULONG>> offers;
    };
    const std::pair<ULONG, ULONG> v5{DDI_ENGINE_VERSION_5, 116}, v4{DDI_ENGINE_VERSION_4, 112},
        v2{DDI_ENGINE_VERSION_2, 108};
    const Case cases[] = {
        {0, TRUE, DDI_ENGINE_VERSION_5, {v5}},
        {DDI_ENGINE_VERSION_4, TRUE, DDI_ENGINE_VERSION_4, {v5, v4}},
        {DDI_ENGINE_VERSION_2, TRUE, DDI_ENGINE_VERSION_2, {v5, v4, v2}},
        {0x10001, FALSE, 0, {v5, v4, v2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accepted);
        host_.state().accepted_version = c.accepted;
        host_.clear_calls();
        CLXVideoDriver* driver = LXGetVideoDriver(1);
        ASSERT_NE(driver, nullptr);
        ASSERT_TRUE(LXDisplayInit(driver, nullptr, 1));
        EXPECT_EQ(LXDrvEnableDriver(driver, DDI_ENGINE_VERSION_5, 116, &gwes_table_, &callbacks_), c.enabled);
        EXPECT_EQ(driver->EngineVersion, c.engine_version);
        std::vector<std::pair<ULONG, ULONG>> offers;
        for (const FakeCallRecord& r : host_.calls(FakeCall::EnableDriver))
            offers.push_back({r.version, r.table_size});
        EXPECT_EQ(offers, c.offers);
        // A refused version is no failure of the chain: nothing is deactivated.
        EXPECT_FALSE(fakeddi::drivers_deactivated());
        EXPECT_FALSE(cehost::reset_requested());
        LXReleaseVideoDriver(driver);
    }
}

TEST_F(VideoDriverTest, EnableDriverLeavesGwesTableAndHooksItsPaletteQuery) {
    gwes_table_.DrvBitBlt = reinterpret_cast<PFN_DrvBitBlt>(0x1234);
    ASSERT_EQ(enable(), Step::Done);
    DRVENABLEDATA untouched{};
    untouched.DrvBitBlt = reinterpret_cast<PFN_DrvBitBlt>(0x1234);
    EXPECT_EQ(std::memcmp(&gwes_table_, &untouched, sizeof untouched), 0);
    EXPECT_NE(driver_->DeviceTable.Table.DrvAnyBlt, nullptr);

    // The device driver got GWES's callback table with entry 8 replaced; other translations still
    // reach GWES's own entry through it.
    auto palette_query = callbacks_.XLATEOBJ_cGetPalette;
    EXPECT_NE(palette_query, gwes_palette);
    CLXVideoDriver* probe = LXGetVideoDriver(1);
    host_.clear_calls();
    // A second enable finds the hook in place and keeps GWES's own entry behind it.
    ASSERT_TRUE(LXDisplayInit(probe, nullptr, 1));
    ASSERT_TRUE(LXDrvEnableDriver(probe, DDI_ENGINE_VERSION_5, 116, &gwes_table_, &callbacks_));
    FakeCallRecord enabled = only(FakeCall::EnableDriver);
    EXPECT_EQ(enabled.callbacks, reinterpret_cast<UINT_PTR>(&callbacks_));
    EXPECT_EQ(enabled.palette_query, reinterpret_cast<UINT_PTR>(palette_query));
    LXReleaseVideoDriver(probe);

    XLATEOBJ other{};
    ULONG colours[2] = {};
    EXPECT_EQ(callbacks_.XLATEOBJ_cGetPalette(&other, XO_SRCPALETTE, 2, colours), 2u);
    EXPECT_EQ(colours[1], 101u);
    ASSERT_EQ(gwes_.palette_queries.size(), 1u);
    EXPECT_EQ(gwes_.palette_queries[0][0], reinterpret_cast<UINT_PTR>(&other));
}

// Each step of the chain that fails deactivates the drivers and resets the panel, DisplayInit's
// included (GWES goes no further), except a device driver that refuses every version.
TEST_F(VideoDriverTest, EnableChainFailsWhereItShould) {
    struct Case {
        const char* name;
        BOOL FakeDdiState::*steer;
        bool no_configuration;
        ULONG accepted_version;
        Step fails_at;
        bool deactivates;
    };
    const Case cases[] = {
        {"whole chain", nullptr, false, 0, Step::Done, false},
        {"load", &FakeDdiState::fail_load, false, 0, Step::DisplayInit, true},
        {"configuration", nullptr, true, 0, Step::DisplayInit, true},
        {"device's DisplayInit", &FakeDdiState::fail_display_init, false, 0, Step::DisplayInit, true},
        {"every version refused", nullptr, false, 0x10001, Step::EnableDriver, false},
        {"modes", &FakeDdiState::fail_get_modes, false, 0, Step::GetModes, true},
        {"PDEV", &FakeDdiState::fail_enable_pdev, false, 0, Step::EnablePDEV, true},
        {"surface", &FakeDdiState::fail_enable_surface, false, 0, Step::EnableSurface, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.reset();
        if (c.no_configuration) host_.delete_configuration();
        if (c.steer) host_.state().*c.steer = TRUE;
        host_.state().accepted_version = c.accepted_version;
        EXPECT_EQ(enable(), c.fails_at);
        EXPECT_EQ(fakeddi::drivers_deactivated(), c.deactivates);
        EXPECT_EQ(cehost::reset_requested(), c.deactivates);
        finish();
    }
}

// DrvEnableDriver reads the configuration itself, and its failure is the chain's.
TEST_F(VideoDriverTest, EnableDriverWithoutConfigurationDeactivates) {
    driver_ = LXGetVideoDriver(1);
    ASSERT_TRUE(LXDisplayInit(driver_, nullptr, 1));
    host_.delete_configuration();
    EXPECT_FALSE(LXDrvEnableDriver(driver_, DDI_ENGINE_VERSION_5, 116, &gwes_table_, &callbacks_));
    EXPECT_TRUE(fakeddi::drivers_deactivated());
    EXPECT_TRUE(cehost::reset_requested());
}

// GWES sees one mode, the configuration's, and a screen that is the object itself, without pixel
// memory: drawing on it goes wherever the object renders.
TEST_F(VideoDriverTest, EnableChainHandsGwesTheConfigurationsModeAndTheObjectsScreen) {
    ASSERT_EQ(enable(), Step::Done);
    EXPECT_EQ(modes_[0].dmSize, DEVMODEW_SIZE_4);
    EXPECT_EQ(modes_[0].dmPelsWidth, static_cast<DWORD>(kFakeWidth));
    EXPECT_EQ(modes_[0].dmPelsHeight, static_cast<DWORD>(kFakeHeight));
    EXPECT_EQ(modes_[0].dmBitsPerPel, 16u);
    EXPECT_EQ(gdi_info_.ulHorzRes, static_cast<ULONG>(kFakeWidth));
    EXPECT_EQ(dev_info_.flGraphicsCaps, GCAPS_CAN_ROTATE) << "unturned configuration: the device's caps";
    EXPECT_EQ(pdev_, static_cast<DHPDEV>(driver_));

    SURFOBJ* device = driver_->DeviceSurface;
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(screen_->dhsurf, static_cast<DHSURF>(driver_));
    EXPECT_EQ(screen_->dhpdev, static_cast<DHPDEV>(driver_));
    EXPECT_EQ(screen_->hdev, reinterpret_cast<HDEV>(&gwes_device_));
    EXPECT_EQ(screen_->sizlBitmap.cx, 0) << "the screen has no memory of its own";
    EXPECT_EQ(screen_->pvBits, nullptr);
    EXPECT_EQ(device->dhpdev, driver_->DevicePdev);
    EXPECT_NE(driver_->VirtualFrameBuffer, nullptr);

    // GWES's buffer smaller than one record is the chain's failure.
    DEVMODEW one{};
    EXPECT_EQ(LXDrvGetModes(driver_, &gwes_handle_, sizeof one - 1, &one), 0u);
    EXPECT_TRUE(fakeddi::drivers_deactivated());
}

TEST_F(VideoDriverTest, DisablingUnloadsTheDeviceDriverWithEveryReference) {
    ASSERT_EQ(enable(), Step::Done);
    HMODULE extra = LoadLibraryW(kFakeDdiFile);
    ASSERT_NE(extra, nullptr);
    LXDrvDisableSurface(driver_, pdev_);
    LXDrvDisablePDEV(driver_, pdev_);
    FakeCallRecord disabled_surface = only(FakeCall::DisableSurface);
    FakeCallRecord disabled_pdev = only(FakeCall::DisablePDEV);
    EXPECT_NE(disabled_pdev.pdev, 0u);
    EXPECT_EQ(disabled_surface.pdev, disabled_pdev.pdev);
    EXPECT_EQ(driver_->DevicePdev, nullptr);
    EXPECT_EQ(driver_->DeviceModule, nullptr);
    EXPECT_EQ(GetModuleHandleW(kFakeDdiFile), nullptr);
    EXPECT_EQ(host_.state().unloads, 1u);
    pdev_ = nullptr;
}

TEST_F(VideoDriverTest, CopyBitsIsAlwaysFalse) {
    ASSERT_EQ(enable(), Step::Done);
    Bitmap bitmap(driver_);
    RECTL rect{0, 0, 2, 2};
    POINTL point{0, 0};
    EXPECT_FALSE(LXDrvCopyBits(driver_, screen_, &bitmap.surface, nullptr, nullptr, &rect, &point));
    EXPECT_FALSE(LXDrvCopyBits(driver_, &bitmap.surface, screen_, nullptr, nullptr, &rect, nullptr));
    EXPECT_FALSE(LXDrvCopyBits(driver_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(host_.state().count, 0u);
}

TEST_F(VideoDriverTest, BitBltBecomesAnyBltFromTheSourcePointOrTheOrigin) {
    ASSERT_EQ(enable(), Step::Done);
    Bitmap bitmap(driver_);
    struct Case {
        bool with_point;
        POINTL point;
        RECTL expected_source;
    };
    const Case cases[] = {
        {false, {}, {0, 0, 2, 1}},
        {true, {1, 1}, {1, 1, 3, 2}},
    };
    for (const Case& c : cases) {
        host_.clear_calls();
        RECTL target{1, 2, 3, 3};
        POINTL point = c.point;
        ASSERT_TRUE(LXDrvBitBlt(driver_, screen_, &bitmap.surface, nullptr, nullptr, nullptr, &target,
                                c.with_point ? &point : nullptr, nullptr, nullptr, nullptr, 0xCCCC));
        FakeCallRecord blit = only(FakeCall::AnyBlt);
        ASSERT_TRUE(blit.has_source_rect);
        EXPECT_TRUE(same_rect(blit.source_rect, c.expected_source))
            << blit.source_rect.left << "," << blit.source_rect.top << "," << blit.source_rect.right << ","
            << blit.source_rect.bottom;
        EXPECT_TRUE(same_rect(blit.target_rect, target));
        EXPECT_EQ(blit.rop4, 0xCCCCu);
        EXPECT_EQ(blit.mode, 0u);
        EXPECT_EQ(blit.flags, 1u);
    }
}

TEST_F(VideoDriverTest, TransparentBltBecomesAnyBltWithTheColourAsBrush) {
    ASSERT_EQ(enable(), Step::Done);
    Bitmap bitmap(driver_);
    RECTL target{0, 0, 2, 2}, source{0, 0, 2, 2};
    ASSERT_TRUE(
        LXDrvTransparentBlt(driver_, screen_, &bitmap.surface, nullptr, nullptr, &target, &source, 0x2222));
    FakeCallRecord blit = only(FakeCall::AnyBlt);
    EXPECT_EQ(blit.mask, 0u);
    EXPECT_TRUE(blit.has_brush);
    EXPECT_EQ(blit.brush_colour, 0x2222u);
    EXPECT_EQ(blit.rop4, 0xCCCCu);
    EXPECT_EQ(blit.mode, 0u);
    EXPECT_EQ(blit.flags, 4u);
}

// The device draws on its own surface, sees its own PDEV in GWES's bitmaps during the call, and
// GWES gets its bitmaps back as they were.
TEST_F(VideoDriverTest, DeviceCallsSeeTheDevicesSurfaceAndPdev) {
    ASSERT_EQ(enable(), Step::Done);
    Bitmap bitmap(driver_);
    RECTL target{0, 0, 2, 2}, source{0, 0, 2, 2};
    ASSERT_TRUE(LXDrvAnyBlt(driver_, screen_, &bitmap.surface, nullptr, nullptr, nullptr, nullptr, &target,
                            &source, nullptr, nullptr, nullptr, 0xCCCC, 0, 0));
    FakeCallRecord blit = only(FakeCall::AnyBlt);
    EXPECT_EQ(blit.target, device_surface());
    EXPECT_EQ(blit.target_pdev, device_pdev());
    EXPECT_EQ(blit.source, reinterpret_cast<UINT_PTR>(&bitmap.surface));
    EXPECT_EQ(blit.source_pdev, device_pdev());
    EXPECT_EQ(bitmap.surface.dhpdev, static_cast<DHPDEV>(driver_));
    EXPECT_TRUE(driver_->Activated);

    // Drawing from the screen into a bitmap: the source becomes the device surface.
    host_.clear_calls();
    ASSERT_TRUE(LXDrvAnyBlt(driver_, &bitmap.surface, screen_, nullptr, nullptr, nullptr, nullptr, &target,
                            &source, nullptr, nullptr, nullptr, 0xCCCC, 0, 0));
    blit = only(FakeCall::AnyBlt);
    EXPECT_EQ(blit.target, reinterpret_cast<UINT_PTR>(&bitmap.surface));
    EXPECT_EQ(blit.source, device_surface());

    // Escapes the driver does not answer itself reach the device with its PDEV in front; the
    // private codes are the driver's own.
    host_.clear_calls();
    EXPECT_EQ(LXDrvEscape(driver_, pdev_, screen_, 0x7000, 0, nullptr, 0, nullptr), 0x7001u);
    FakeCallRecord escape = only(FakeCall::Escape);
    EXPECT_EQ(escape.pdev, device_pdev());
    EXPECT_EQ(escape.target, device_surface());
    EXPECT_EQ(escape.code, 0x7000u);
    host_.clear_calls();
    EXPECT_EQ(LXDrvEscape(driver_, pdev_, screen_, 425000, 0, nullptr, 0, nullptr), 3u);
    EXPECT_EQ(host_.state().count, 0u);
}

TEST_F(VideoDriverTest, GradientFillWithoutTheDeviceEntryIsFalseAndDrawsNothing) {
    for (BOOL missing : {TRUE, FALSE}) {
        SCOPED_TRACE(missing);
        host_.reset();
        host_.state().no_gradient_fill = missing;
        ASSERT_EQ(enable(), Step::Done);
        TRIVERTEX vertices[2] = {{0, 0, 0, 0, 0, 0}, {4, 3, 0xFF00, 0, 0, 0}};
        GRADIENT_RECT mesh{0, 1};
        RECTL bounds{0, 0, 4, 3};
        BOOL drawn = LXDrvGradientFill(driver_, screen_, nullptr, nullptr, vertices, 2, &mesh, 1, &bounds,
                                       nullptr, GRADIENT_FILL_RECT_H);
        EXPECT_EQ(drawn, !missing);
        // No device call at all: no gradient, and no overlay put back around one.
        EXPECT_EQ(host_.state().count, missing ? 0u : 1u);
        if (!missing) {
            EXPECT_EQ(only(FakeCall::GradientFill).target, device_surface());
        }
        finish();
    }
}

TEST_F(VideoDriverTest, PathsRestartTheClipEnumerationOthersDoNot) {
    ASSERT_EQ(enable(), Step::Done);
    CLIPOBJ clip{};
    clip.iDComplexity = DC_RECT;
    clip.rclBounds = {0, 0, 2, 2};
    PATHOBJ path{};
    BRUSHOBJ brush{0x1F, nullptr, 0};
    ASSERT_TRUE(LXDrvPaint(driver_, screen_, &clip, &brush, nullptr, 0x0D0D));
    EXPECT_TRUE(gwes_.clip_starts.empty());
    ASSERT_TRUE(LXDrvFillPath(driver_, screen_, &path, &clip, &brush, nullptr, 0x0D0D, 0));
    ASSERT_TRUE(LXDrvStrokePath(driver_, screen_, &path, &clip, nullptr, &brush, nullptr, nullptr, 0x0D0D));
    const std::vector<UINT_PTR> restart{reinterpret_cast<UINT_PTR>(&clip), TRUE, CT_RECTANGLES, CD_ANY, 0};
    EXPECT_EQ(gwes_.clip_starts, (std::vector<std::vector<UINT_PTR>>{restart, restart}));
    EXPECT_EQ(only(FakeCall::FillPath).target, device_surface());
    EXPECT_EQ(only(FakeCall::StrokePath).target, device_surface());
}

TEST_F(VideoDriverTest, CaptureBlitKeepsTheTranslationAndDrawsNothing) {
    ASSERT_EQ(enable(), Step::Done);
    Bitmap bitmap(driver_);
    gwes_.source_palette_size = 300; // more than a capture keeps
    XLATEOBJ xlate{};
    xlate.iSrcType = PAL_INDEXED;
    xlate.iDstType = PAL_BITFIELDS;
    RECTL target{0, 0, 1, 1}, pixel{0, 0, 1, 1};
    driver_->CaptureXlate = TRUE;
    EXPECT_TRUE(LXDrvAnyBlt(driver_, screen_, &bitmap.surface, nullptr, nullptr, &xlate, nullptr, &target,
                            &pixel, nullptr, nullptr, nullptr, 0xCCCC, 0, 0));
    EXPECT_EQ(host_.state().count, 0u);
    EXPECT_FALSE(driver_->CaptureXlate);
    // The indexed source palette: its size asked, then at most 256 entries; the bit fields: three.
    using Query = std::vector<UINT_PTR>;
    const UINT_PTR x = reinterpret_cast<UINT_PTR>(&xlate);
    EXPECT_EQ(gwes_.palette_queries,
              (std::vector<Query>{
                  {x, XO_SRCPALETTE, 0, 0}, {x, XO_SRCPALETTE, 256, 1}, {x, XO_DESTPALETTE, 3, 1}}));

    EXPECT_TRUE(LXDrvAnyBlt(driver_, screen_, &bitmap.surface, nullptr, nullptr, &xlate, nullptr, &target,
                            &pixel, nullptr, nullptr, nullptr, 0xCCCC, 0, 0));
    FakeCallRecord blit = only(FakeCall::AnyBlt);
    EXPECT_EQ(blit.xlate, x);
}

// An icon GWES draws for an overlay arrives as two blits, mask then colour; neither is drawn.
TEST_F(VideoDriverTest, PendingOverlayCapturesTwoBlits) {
    ASSERT_EQ(enable(), Step::Done);
    Bitmap mask(driver_), colour(driver_);
    RECTL rect{0, 0, 2, 2};
    driver_->PendingOverlay = 1;
    auto blit = [&](Bitmap& source) {
        return LXDrvAnyBlt(driver_, screen_, &source.surface, nullptr, nullptr, nullptr, nullptr, &rect,
                           &rect, nullptr, nullptr, nullptr, 0xCCCC, 0, 0);
    };
    EXPECT_TRUE(blit(mask));
    ASSERT_NE(driver_->PendingMask, nullptr);
    EXPECT_NE(driver_->PendingMask->pvScan0, mask.surface.pvScan0);
    EXPECT_EQ(std::memcmp(driver_->PendingMask->pvScan0, mask.pixels, sizeof mask.pixels), 0);
    EXPECT_TRUE(blit(colour));
    EXPECT_EQ(driver_->PendingMask, nullptr);
    EXPECT_EQ(driver_->PendingOverlay, -1);
    // The colour image reaches the overlay through one device blit, not the screen.
    auto captured = host_.calls(FakeCall::AnyBlt);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].target, reinterpret_cast<UINT_PTR>(driver_->Overlays[1].Image));
    EXPECT_TRUE(blit(colour));
    EXPECT_EQ(host_.calls(FakeCall::AnyBlt).size(), 2u) << "the next blit is drawn";
}

TEST_F(VideoDriverTest, HalInitReachesTheDeviceDriversExport) {
    ASSERT_EQ(enable(), Step::Done);
    int hal_info = 0;
    EXPECT_EQ(LXHALInit(driver_, &hal_info, TRUE, 7), kFakeHalResult);
    FakeCallRecord hal = only(FakeCall::HALInit);
    EXPECT_EQ(hal.pdev, reinterpret_cast<UINT_PTR>(&hal_info));
    EXPECT_EQ(hal.flags, 1u);
    EXPECT_EQ(hal.code, 7u);
}

TEST_F(VideoDriverTest, FactoryMakesTheInternalDisplayAndNothingElse) {
    EXPECT_EQ(LXGetVideoDriver(0), nullptr);
    EXPECT_EQ(LXGetVideoDriver(7000), nullptr);
    EXPECT_TRUE(LXReleaseVideoDriver(nullptr));
    EXPECT_FALSE(LXIsDeviceReady(nullptr));

    struct Case {
        const char* registry;
        const char16_t* driver_file;
    };
    const Case cases[] = {
        {fakeddi::kActivatedRegistry, kFakeDdiFile},
        {"REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"PANEL.DLL\"\n", u"PANEL.DLL"},
        {"REGEDIT4\n", u"DDI.DLL"},
    };
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(cehost::load_registry_text(c.registry, "case", error)) << error;
        CLXVideoDriver* driver = LXGetVideoDriver(1);
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(driver->DeviceType, 1u);
        EXPECT_EQ(std::u16string(driver->DeviceName), u"Internal Display");
        EXPECT_EQ(std::u16string(driver->DriverFileName), c.driver_file);
        EXPECT_TRUE(LXIsDeviceReady(driver));
        EXPECT_EQ(driver->PointerOverlay, 1u);
        EXPECT_EQ(driver->PendingOverlay, -1);
        EXPECT_TRUE(LXReleaseVideoDriver(driver));
    }
}

TEST(VideoDriverExports, VideoCallbacksNeedAWholeTable) {
    LXVideoCallbacks table;
    std::memset(&table, 0xAB, sizeof table);
    table.Size = 20;
    LXVideoCallbacks before = table;
    EXPECT_FALSE(LXGetVideoCallbacks(1, &table));
    EXPECT_EQ(std::memcmp(&table, &before, sizeof table), 0);

    table.Size = sizeof table;
    EXPECT_TRUE(LXGetVideoCallbacks(1, &table));
    EXPECT_EQ(table.Size, 24u);
    UINT key = 37, state = 0x80;
    EXPECT_FALSE(table.KeyEvent(&key, &state));
    EXPECT_EQ(key, 37u); // the key goes on to GWES unchanged
    EXPECT_TRUE(table.IsTouchMappingIdentity());
    EXPECT_NE(table.RegisterTouchDriver, nullptr);
    EXPECT_NE(table.TouchEvent, nullptr);
    EXPECT_NE(table.MapCalibrationPoints, nullptr);
}

TEST(VideoDriverExports, VersionInformationNamesTheProduct) {
    LXVersionInformation info{};
    EXPECT_TRUE(GetVersionInformation(u"anything", &info));
    EXPECT_EQ(std::u16string(info.ProductName), u"Halvorin Lumaxis");
    EXPECT_EQ(std::u16string(info.Version), u"5.02");
    EXPECT_FALSE(GetVersionInformation(nullptr, nullptr));
}

} // namespace
