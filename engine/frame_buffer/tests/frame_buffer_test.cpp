// The virtual frame buffer and the engine's surfaces: rows, sizes, formats and masks; heap
// surfaces; and the screen GWES is handed (its one mode, its PDEV, the frame buffer over its named
// mapping) against the recording device driver, whose own panel is 4 x 3 at 16 bits.
#include "engine/exports.h"
#include "engine/frame_buffer.h"
#include "engine/video_driver.h"

#include "fake_ddi/fake_ddi_host.h"
#include "support/test_device.h"

#include <cehost/heap.h>
#include <cehost/profile.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(FrameBufferSizes, RowsTakeWholeBytesAndSizesFit32Bits) {
    struct Case {
        ULONG width, height, bpp;
        ULONG row, size;
    };
    const Case cases[] = {
        {13, 3, 1, 2, 6},
        {13, 3, 2, 4, 12},
        {13, 3, 4, 7, 21},
        {13, 3, 8, 13, 39},
        {13, 3, 16, 26, 78},
        {13, 3, 24, 39, 117},
        {240, 320, 24, 720, 230400},
        {13, 3, 32, 52, 156},
        // Nothing to hold.
        {0, 3, 16, 0, 0},
        {13, 0, 16, 26, 0},
        {13, 3, 0, 0, 0},
        // The largest that fits 32 bits, one that would wrap to 262144 in 32-bit arithmetic, a row
        // past a signed stride, and sides past a surface's signed size.
        {65535, 65535, 8, 65535, 0xFFFE0001},
        {65536, 16385, 32, 262144, 0},
        {0x40000000, 1, 16, 0, 0},
        {0x80000000, 1, 1, 0x10000000, 0},
        {1, 0x80000000, 8, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.bpp);
        EXPECT_EQ(LXRowSize(c.width, c.bpp), c.row);
        EXPECT_EQ(LXSurfaceSize(c.width, c.height, c.bpp), c.size);
    }
}

TEST(FrameBufferFormats, DepthsAndFormatCodesMapBothWays) {
    const std::pair<ULONG, ULONG> depths[] = {{1, 1}, {2, 9}, {4, 2}, {8, 3}, {16, 4}, {24, 5}, {32, 6}};
    for (auto [bpp, format] : depths) {
        EXPECT_EQ(LXFormatOfBpp(bpp), format) << bpp;
        EXPECT_EQ(LXBppOfFormat(format), bpp) << format;
    }
    for (ULONG bpp : {0u, 3u, 15u, 33u})
        EXPECT_EQ(LXFormatOfBpp(bpp), 0u) << bpp;
    for (ULONG format : {0u, 7u, 8u, 10u})
        EXPECT_EQ(LXBppOfFormat(format), 0u) << format;
}

TEST(FrameBufferMasks, FollowTheDepthUnlessTheDeviceHasAPalette) {
    struct Case {
        ULONG bpp;
        bool palette;
        LXColourMasks masks;
    };
    const LXColourMasks true_colour{0xFFFFFF, 0xFF0000, 0xFF00, 0xFF};
    const Case cases[] = {
        {1, false, {1, 1, 0, 0}},
        {2, false, {3, 3, 0, 0}},
        {4, false, {15, 15, 0, 0}},
        {8, false, true_colour},
        {16, false, {0xFFFF, 0xF800, 0x7E0, 0x1F}},
        {24, false, true_colour},
        {32, false, true_colour},
        {12, false, true_colour},
        {1, true, true_colour},
        {16, true, true_colour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << (c.palette ? " palette" : ""));
        const LXColourMasks& m = LXColourMasksOf(c.bpp, c.palette);
        EXPECT_EQ(m.Colour, c.masks.Colour);
        EXPECT_EQ(m.Red, c.masks.Red);
        EXPECT_EQ(m.Green, c.masks.Green);
        EXPECT_EQ(m.Blue, c.masks.Blue);
    }
}

// Heap surfaces and their copies, on a fresh device image.
class EngineSurfaces : public testing::Test {
  protected:
    cetest::TestImage image_;
    int owner_ = 0;
    DHPDEV pdev_ = &owner_;
    HDEV hdev_ = reinterpret_cast<HDEV>(&owner_ + 1);
};

TEST_F(EngineSurfaces, HeapSurfacesAreBottomUpOrHaveNoPixelsAtAll) {
    SURFOBJ* heap = LXCreateSurface(nullptr, pdev_, hdev_, 3, 2, BMF_16BPP, LXSurfaceMemory::Heap);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(heap->dhsurf, nullptr);
    EXPECT_EQ(heap->hsurf, static_cast<HSURF>(heap));
    EXPECT_EQ(heap->dhpdev, pdev_);
    EXPECT_EQ(heap->hdev, hdev_);
    EXPECT_EQ(heap->sizlBitmap.cx, 3);
    EXPECT_EQ(heap->sizlBitmap.cy, 2);
    EXPECT_EQ(heap->cjBits, 12u);
    EXPECT_EQ(heap->pvScan0, static_cast<BYTE*>(heap->pvBits) + 6);
    EXPECT_EQ(heap->lDelta, -6);
    EXPECT_EQ(heap->iUniq, 0u);
    EXPECT_EQ(heap->iBitmapFormat, BMF_16BPP);
    EXPECT_EQ(heap->iType, 0);
    EXPECT_EQ(heap->fjBitmap, 8);
    EXPECT_GE(LocalSize(heap->pvBits), 12u);

    SURFOBJ* bare = LXCreateSurface(heap, pdev_, nullptr, 13, 5, BMF_1BPP, LXSurfaceMemory::None);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->dhsurf, static_cast<DHSURF>(heap));
    EXPECT_EQ(bare->hsurf, static_cast<HSURF>(bare));
    EXPECT_EQ(bare->sizlBitmap.cx, 13);
    EXPECT_EQ(bare->cjBits, 0u);
    EXPECT_EQ(bare->pvBits, nullptr);
    EXPECT_EQ(bare->pvScan0, nullptr);
    EXPECT_EQ(bare->lDelta, 0);
    EXPECT_EQ(bare->fjBitmap, 8);

    // Pixels need a format and a size that hold bytes.
    EXPECT_EQ(LXCreateSurface(nullptr, pdev_, hdev_, 3, 2, 7, LXSurfaceMemory::Heap), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(LXCreateSurface(nullptr, pdev_, hdev_, 0, 2, BMF_16BPP, LXSurfaceMemory::Heap), nullptr);
    EXPECT_EQ(LXCreateSurface(nullptr, pdev_, hdev_, 3, -2, BMF_16BPP, LXSurfaceMemory::Heap), nullptr);
    LXFreeSurface(heap);
    LXFreeSurface(bare);
}

TEST_F(EngineSurfaces, CopiesTakeThePixelsAndKeepWhereRowZeroLies) {
    // Rows are 6 bytes, row 0 at the highest address of the bottom-up surface.
    SURFOBJ* bottom_up = LXCreateSurface(nullptr, pdev_, hdev_, 3, 2, BMF_16BPP, LXSurfaceMemory::Heap);
    ASSERT_NE(bottom_up, nullptr);
    const BYTE bottom_up_bytes[12] = {10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5};
    std::memcpy(bottom_up->pvBits, bottom_up_bytes, sizeof bottom_up_bytes);
    BYTE top_down_bytes[12] = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    SURFOBJ top_down = *bottom_up;
    top_down.pvBits = top_down.pvScan0 = top_down_bytes;
    top_down.lDelta = 6;
    SURFOBJ* bare = LXCreateSurface(nullptr, pdev_, hdev_, 3, 2, BMF_16BPP, LXSurfaceMemory::None);

    struct Case {
        const char* name;
        const SURFOBJ* source;
        const BYTE* lowest; // the source's bytes from its lowest row, or null for none
        LONG scan0_offset;  // of the copy's row 0 from its pixels
    };
    const Case cases[] = {
        {"bottom-up", bottom_up, bottom_up_bytes, 6},
        {"top-down", &top_down, top_down_bytes, 0},
        {"no pixels", bare, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SURFOBJ* copy = LXCopySurface(c.source);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->hsurf, static_cast<HSURF>(copy));
        EXPECT_EQ(copy->dhpdev, c.source->dhpdev);
        EXPECT_EQ(copy->sizlBitmap.cy, 2);
        EXPECT_EQ(copy->lDelta, c.source->lDelta);
        EXPECT_EQ(copy->iBitmapFormat, BMF_16BPP);
        if (c.lowest) {
            ASSERT_NE(copy->pvBits, nullptr);
            EXPECT_NE(copy->pvBits, c.source->pvBits);
            EXPECT_EQ(copy->cjBits, 12u);
            EXPECT_EQ(std::memcmp(copy->pvBits, c.lowest, 12), 0);
            EXPECT_EQ(copy->pvScan0, static_cast<BYTE*>(copy->pvBits) + c.scan0_offset);
            EXPECT_EQ(static_cast<BYTE*>(copy->pvScan0)[0], static_cast<BYTE*>(c.source->pvScan0)[0]);
        } else {
            EXPECT_EQ(copy->pvBits, nullptr);
            EXPECT_EQ(copy->pvScan0, nullptr);
        }
        LXFreeSurface(copy);
        EXPECT_EQ(copy, nullptr);
    }
    EXPECT_EQ(LXCopySurface(nullptr), nullptr);
    LXFreeSurface(bottom_up);
    LXFreeSurface(bare);
}

TEST_F(EngineSurfaces, FreeingGivesBackEveryByteAndTakesAnEmptyHolder) {
    ULONGLONG before = cehost::device_memory_in_use();
    SURFOBJ* heap = LXCreateSurface(nullptr, pdev_, hdev_, 40, 30, BMF_24BPP, LXSurfaceMemory::Heap);
    SURFOBJ* copy = LXCopySurface(heap);
    ASSERT_NE(copy, nullptr);
    EXPECT_GT(cehost::device_memory_in_use(), before + 2 * 3600);
    LXFreeSurface(heap);
    LXFreeSurface(copy);
    EXPECT_EQ(heap, nullptr);
    EXPECT_EQ(cehost::device_memory_in_use(), before);
    SURFOBJ* empty = nullptr;
    LXFreeSurface(empty);
    EXPECT_EQ(empty, nullptr);
}

// GWES's colour reads for DrvSetPalette: each call and the colours it hands out (0xC00 + index).
std::vector<std::vector<UINT_PTR>>* g_colour_reads = nullptr;

ULONG read_colours(PALOBJ* palette, ULONG start, ULONG count, ULONG* colours) {
    g_colour_reads->push_back({reinterpret_cast<UINT_PTR>(palette), start, count});
    for (ULONG i = 0; i < count; ++i)
        colours[i] = 0xC00 + start + i;
    return count;
}

// A virtual screen on the fake's 4 x 3 16-bit panel.
LXConfiguration virtual_screen(DWORD width, DWORD height, DWORD orientation = 0, DWORD bpp = 16) {
    LXConfiguration config = fakeddi::direct_configuration();
    config.Width = width;
    config.Height = height;
    config.Orientation = orientation;
    config.Bpp = bpp;
    config.LogicalPixelsX = config.LogicalPixelsY = 192;
    return config;
}

class FrameBufferTest : public testing::Test {
  protected:
    void SetUp() override {
        g_colour_reads = &colour_reads_;
        callbacks_.PALOBJ_cGetColors = read_colours;
    }
    void TearDown() override {
        finish();
        cehost::set_device_memory(0);
        g_colour_reads = nullptr;
    }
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

    // A driver object of the panel with its device driver loaded and enabled, on CONFIG.
    void start(const LXConfiguration& config) {
        ASSERT_TRUE(host_.save_configuration(config));
        driver_ = LXGetVideoDriver(1);
        ASSERT_NE(driver_, nullptr);
        ASSERT_TRUE(LXDisplayInit(driver_, nullptr, 1));
        ASSERT_TRUE(LXDrvEnableDriver(driver_, DDI_ENGINE_VERSION_5, DRVENABLEDATA_SIZE_5, &gwes_table_,
                                      &callbacks_));
    }
    // GWES's modes and PDEV, as at boot or after a mode change, on the stored configuration.
    bool enable_pdev() {
        if (LXDrvGetModes(driver_, &gwes_handle_, 0, nullptr) != sizeof(DEVMODEW)) return false;
        if (LXDrvGetModes(driver_, &gwes_handle_, sizeof mode_, &mode_) != sizeof(DEVMODEW)) return false;
        gdi_info_ = {};
        dev_info_ = {};
        pdev_ = LXDrvEnablePDEV(driver_, &mode_, nullptr, 0, nullptr, sizeof gdi_info_,
                                reinterpret_cast<ULONG*>(&gdi_info_), sizeof dev_info_, &dev_info_,
                                gwes_device(), nullptr, &gwes_handle_);
        return pdev_ != nullptr;
    }
    // The whole chain on CONFIG; the fake's record starts after it.
    bool enable(const LXConfiguration& config) {
        start(config);
        if (!driver_ || !enable_pdev()) return false;
        screen_ = static_cast<SURFOBJ*>(LXDrvEnableSurface(driver_, pdev_));
        host_.clear_calls();
        return screen_ != nullptr;
    }
    HDEV gwes_device() { return reinterpret_cast<HDEV>(&gwes_device_); }
    SURFOBJ* frame_buffer() const { return driver_->VirtualFrameBuffer; }

    cetest::TestImage image_{"ppc-421-qvga"};
    fakeddi::Host host_;
    std::vector<std::vector<UINT_PTR>> colour_reads_;
    ENGCALLBACKS callbacks_{};
    DRVENABLEDATA gwes_table_{};
    int gwes_handle_ = 0;
    int gwes_device_ = 0;
    DEVMODEW mode_{};
    GDIINFO gdi_info_{};
    DEVINFO dev_info_{};
    CLXVideoDriver* driver_ = nullptr;
    DHPDEV pdev_ = nullptr;
    SURFOBJ* screen_ = nullptr;
};

// The size of the one mode follows the running system's version, and asking for it alone reads
// nothing and loads nothing.
TEST_F(FrameBufferTest, ModeSizeAloneLoadsNothing) {
    struct Case {
        const char* profile;
        ULONG size;
    };
    const Case cases[] = {
        {"hpc-30-wide", 188}, {"ppc-420-qvga", 192}, {"ppc-421-qvga", 192}, {"ppc-51-vga", 192}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        std::string error;
        auto profile = cehost::find_profile(c.profile, error);
        ASSERT_TRUE(profile) << error;
        cehost::set_current_profile(*profile);
        host_.delete_configuration();
        CLXVideoDriver* driver = LXGetVideoDriver(1);
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(LXDrvGetModes(driver, &gwes_handle_, 0, nullptr), c.size);
        EXPECT_EQ(host_.state().loads, 0u);
        EXPECT_EQ(GetModuleHandleW(kFakeDdiFile), nullptr);
        EXPECT_FALSE(cehost::reset_requested());
        LXReleaseVideoDriver(driver);
        host_.reset();
    }
}

// A buffer one byte short of a mode is the chain's failure: the panel goes back to the device's
// own drivers and resets, an external display only fails. Neither loads anything for it.
TEST_F(FrameBufferTest, ABufferOneByteShortFailsAndOnThePanelDeactivates) {
    struct Case {
        DWORD device_type;
        bool deactivates;
    };
    for (const Case& c : {Case{1, true}, Case{2000, false}}) {
        SCOPED_TRACE(c.device_type);
        host_.reset();
        CLXVideoDriver* driver = LXGetVideoDriver(1);
        ASSERT_NE(driver, nullptr);
        driver->DeviceType = c.device_type;
        DEVMODEW mode{};
        EXPECT_EQ(LXDrvGetModes(driver, &gwes_handle_, sizeof mode - 1, &mode), 0u);
        EXPECT_EQ(fakeddi::drivers_deactivated(), c.deactivates);
        EXPECT_EQ(cehost::reset_requested(), c.deactivates);
        EXPECT_EQ(host_.state().loads, 0u);
        LXReleaseVideoDriver(driver);
    }
}

// GWES sees one mode, the virtual screen, and a PDEV that says the same; the device's own answers
// are kept. Across the panel (90, 270) GWES's rotation capability is the device's turned over.
TEST_F(FrameBufferTest, GwesSeesOneModeOfTheVirtualScreen) {
    struct Case {
        DWORD orientation;
        DWORD code;
        ULONG gwes_caps;
    };
    const Case cases[] = {{0, 0, GCAPS_CAN_ROTATE}, {90, 1, 0}, {180, 2, GCAPS_CAN_ROTATE}, {270, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        host_.reset();
        ASSERT_TRUE(enable(virtual_screen(8, 6, c.orientation)));

        DEVMODEW expected{};
        std::memcpy(expected.dmDeviceName, u"HLX", sizeof u"HLX");
        expected.dmSize = 192;
        expected.dmFields = 0x7E0000;
        expected.dmLogPixels = 192;
        expected.dmBitsPerPel = 16;
        expected.dmPelsWidth = 8;
        expected.dmPelsHeight = 6;
        expected.dmDisplayFrequency = 60;
        expected.dmDisplayOrientation = c.code;
        EXPECT_EQ(std::memcmp(&mode_, &expected, sizeof expected), 0);

        EXPECT_EQ(dev_info_.flGraphicsCaps, c.gwes_caps);
        EXPECT_EQ(reinterpret_cast<const DEVINFO*>(driver_->DevInfoCopy)->flGraphicsCaps, GCAPS_CAN_ROTATE);
        EXPECT_EQ(gdi_info_.ulHorzRes, 8u);
        EXPECT_EQ(gdi_info_.ulVertRes, 6u);
        EXPECT_EQ(gdi_info_.ulLogPixelsX, 192u);
        EXPECT_EQ(gdi_info_.ulLogPixelsY, 192u);
        EXPECT_EQ(gdi_info_.cBitsPixel, 16u); // the rest is the device's answer
        ASSERT_NE(driver_->GdiInfoCopy, nullptr);
        EXPECT_EQ(driver_->GdiInfoCopy->ulHorzRes, static_cast<ULONG>(kFakeWidth));
        EXPECT_EQ(driver_->GdiInfoCopy->ulLogPixelsX, 0u);
        // 65536 colours without a palette: no copy, 5-6-5 masks.
        EXPECT_EQ(driver_->PaletteSize, 65536u);
        EXPECT_EQ(driver_->PaletteCopy, nullptr);
        EXPECT_EQ(driver_->RedMask, 0xF800u);
        EXPECT_EQ(driver_->GreenMask, 0x7E0u);
        EXPECT_EQ(driver_->BlueMask, 0x1Fu);
        EXPECT_EQ(driver_->ColorMask, 0xFFFFu);
        EXPECT_EQ(pdev_, static_cast<DHPDEV>(driver_));
        finish();
    }
}

TEST_F(FrameBufferTest, TheFrameBufferIsTopDownOverItsNamedMappingAndTakesTheDrawing) {
    ASSERT_TRUE(enable(virtual_screen(8, 6)));
    SURFOBJ* fb = frame_buffer();
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->dhsurf, nullptr);
    EXPECT_EQ(fb->hsurf, static_cast<HSURF>(fb));
    EXPECT_EQ(fb->dhpdev, static_cast<DHPDEV>(driver_));
    EXPECT_EQ(fb->hdev, gwes_device());
    EXPECT_EQ(fb->sizlBitmap.cx, 8);
    EXPECT_EQ(fb->sizlBitmap.cy, 6);
    EXPECT_EQ(fb->cjBits, 96u);
    EXPECT_EQ(fb->lDelta, 16);
    EXPECT_EQ(fb->pvScan0, fb->pvBits);
    EXPECT_EQ(fb->iBitmapFormat, BMF_16BPP);
    EXPECT_EQ(fb->fjBitmap, 8);

    // Another process reaches the same bytes by the name, and exactly 96 of them.
    HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, u"LXVirtualFrameBuffer");
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 97), nullptr);
    auto* view = static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 96));
    ASSERT_NE(view, nullptr);
    static_cast<BYTE*>(fb->pvBits)[95] = 0x5A;
    EXPECT_EQ(view[95], 0x5A);
    UnmapViewOfFile(view);
    CloseHandle(mapping);

    // The screen carries the object and nothing else; drawing on it goes into the frame buffer
    // with the device's PDEV.
    EXPECT_EQ(screen_->dhsurf, static_cast<DHSURF>(driver_));
    EXPECT_EQ(screen_->dhpdev, static_cast<DHPDEV>(driver_));
    EXPECT_EQ(screen_->sizlBitmap.cx, 0);
    EXPECT_EQ(screen_->sizlBitmap.cy, 0);
    EXPECT_EQ(screen_->pvBits, nullptr);
    EXPECT_EQ(screen_->pvScan0, nullptr);
    EXPECT_EQ(screen_->lDelta, 0);
    CLIPOBJ clip{};
    BRUSHOBJ brush{0x1F, nullptr, 0};
    ASSERT_TRUE(LXDrvPaint(driver_, screen_, &clip, &brush, nullptr, 0x0D0D));
    auto paints = host_.calls(FakeCall::Paint);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].target, reinterpret_cast<UINT_PTR>(fb));
    EXPECT_EQ(paints[0].target_pdev, reinterpret_cast<UINT_PTR>(driver_->DevicePdev));
    EXPECT_EQ(fb->dhpdev, static_cast<DHPDEV>(driver_));
}

// A virtual screen equal to the panel's mode draws on the device's surface; the frame buffer exists
// all the same.
TEST_F(FrameBufferTest, DirectModeDrawsOnTheDevicesSurface) {
    ASSERT_TRUE(enable(fakeddi::direct_configuration()));
    ASSERT_NE(frame_buffer(), nullptr);
    EXPECT_EQ(frame_buffer()->cjBits, static_cast<ULONG>(kFakeWidth * kFakeHeight * 2));
    CLIPOBJ clip{};
    BRUSHOBJ brush{0x1F, nullptr, 0};
    ASSERT_TRUE(LXDrvPaint(driver_, screen_, &clip, &brush, nullptr, 0x0D0D));
    auto paints = host_.calls(FakeCall::Paint);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].target, reinterpret_cast<UINT_PTR>(driver_->DeviceSurface));
    EXPECT_EQ(driver_->RenderTarget, driver_->DeviceSurface);
}

// GWES re-enables after a mode change: the surface object stays; the mapping and its contents stay
// while the size in bytes does, and only the size fields change.
TEST_F(FrameBufferTest, ReenablingAtTheSameByteSizeKeepsTheMapping) {
    ASSERT_TRUE(enable(virtual_screen(8, 6)));
    SURFOBJ* fb = frame_buffer();
    HANDLE mapping = driver_->FrameBufferMapping;
    PVOID bits = fb->pvBits;
    static_cast<BYTE*>(bits)[0] = 0xA5;
    struct Case {
        DWORD width, height, bpp;
        LONG stride;
    };
    const Case cases[] = {{6, 8, 16, 12}, {12, 4, 16, 24}, {16, 6, 8, 16}, {48, 4, 4, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.bpp);
        ASSERT_TRUE(host_.save_configuration(virtual_screen(c.width, c.height, 0, c.bpp)));
        ASSERT_TRUE(enable_pdev());
        EXPECT_EQ(frame_buffer(), fb);
        EXPECT_EQ(driver_->FrameBufferMapping, mapping);
        EXPECT_EQ(fb->pvBits, bits);
        EXPECT_EQ(fb->pvScan0, bits);
        EXPECT_EQ(fb->sizlBitmap.cx, static_cast<LONG>(c.width));
        EXPECT_EQ(fb->sizlBitmap.cy, static_cast<LONG>(c.height));
        EXPECT_EQ(fb->lDelta, c.stride);
        EXPECT_EQ(fb->cjBits, 96u);
        EXPECT_EQ(fb->iBitmapFormat, BMF_16BPP); // as the object was made
        EXPECT_EQ(static_cast<BYTE*>(bits)[0], 0xA5);
    }
    HANDLE named = OpenFileMappingW(FILE_MAP_READ, FALSE, u"LXVirtualFrameBuffer");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(MapViewOfFile(named, FILE_MAP_READ, 0, 0, 0), bits);
    UnmapViewOfFile(bits);
    CloseHandle(named);
}

TEST_F(FrameBufferTest, ANewByteSizeReplacesTheMapping) {
    ASSERT_TRUE(enable(virtual_screen(8, 6)));
    SURFOBJ* fb = frame_buffer();
    static_cast<BYTE*>(fb->pvBits)[0] = 0xA5;
    ASSERT_TRUE(host_.save_configuration(virtual_screen(8, 8)));
    ASSERT_TRUE(enable_pdev());
    EXPECT_EQ(frame_buffer(), fb);
    EXPECT_EQ(fb->cjBits, 128u);
    EXPECT_EQ(fb->lDelta, 16);
    EXPECT_EQ(fb->pvScan0, fb->pvBits);

    // The name now reaches 128 fresh bytes, the frame buffer's own.
    HANDLE named = OpenFileMappingW(FILE_MAP_READ, FALSE, u"LXVirtualFrameBuffer");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(MapViewOfFile(named, FILE_MAP_READ, 0, 0, 129), nullptr);
    auto* view = static_cast<BYTE*>(MapViewOfFile(named, FILE_MAP_READ, 0, 0, 128));
    EXPECT_EQ(view, fb->pvBits);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[0], 0);
    UnmapViewOfFile(view);
    CloseHandle(named);
}

// Sizes the device cannot map, and depths without a format code that GWES could not draw on, fail
// the chain, as any enable failure does.
TEST_F(FrameBufferTest, AFrameBufferThatCannotBeMappedFailsTheChain) {
    struct Case {
        const char* name;
        DWORD width, height, bpp;
        ULONGLONG spare; // device memory beyond what is in use, or 0 for no limit
    };
    const Case cases[] = {
        {"past 32 bits", 65536, 16385, 32, 0},
        {"larger than the free memory", 100, 100, 16, 19999},
        {"no depth", 8, 6, 0, 0},
        {"12 bits", 8, 6, 12, 0},
        {"15 bits", 8, 6, 15, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.reset();
        start(virtual_screen(c.width, c.height, 0, c.bpp));
        cehost::set_device_memory(c.spare ? cehost::device_memory_in_use() + c.spare : 0);
        EXPECT_FALSE(enable_pdev());
        cehost::set_device_memory(0);
        EXPECT_TRUE(fakeddi::drivers_deactivated());
        EXPECT_TRUE(cehost::reset_requested());
        // The failure comes at the mapping: the surface object exists without it.
        EXPECT_NE(driver_->VirtualFrameBuffer, nullptr);
        EXPECT_EQ(driver_->FrameBufferMapping, nullptr);
        EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, u"LXVirtualFrameBuffer"), nullptr);
        // GWES disables what it enabled before the failure; the device driver goes with it.
        pdev_ = driver_;
        finish();
    }
}

// While the mode is frozen GWES is answered from the copies, and the device hears nothing.
TEST_F(FrameBufferTest, AFrozenModeIsAnsweredFromTheCopies) {
    ASSERT_TRUE(enable(virtual_screen(8, 6, 90)));
    driver_->ModeFrozen = TRUE;
    ASSERT_TRUE(host_.save_configuration(virtual_screen(2, 2)));
    EXPECT_EQ(LXDrvGetModes(driver_, &gwes_handle_, 0, nullptr), 192u);
    DEVMODEW mode{};
    EXPECT_EQ(LXDrvGetModes(driver_, &gwes_handle_, sizeof mode, &mode), 192u);
    EXPECT_EQ(mode.dmPelsWidth, 8u);
    EXPECT_EQ(mode.dmDisplayOrientation, 1u);
    DEVMODEW untouched{};
    EXPECT_EQ(LXDrvGetModes(driver_, &gwes_handle_, sizeof untouched - 1, &untouched), 192u);
    EXPECT_EQ(untouched.dmSize, 0);

    GDIINFO gdi{};
    DEVINFO dev{};
    EXPECT_EQ(LXDrvEnablePDEV(driver_, &mode, nullptr, 0, nullptr, sizeof gdi, reinterpret_cast<ULONG*>(&gdi),
                              sizeof dev, &dev, gwes_device(), nullptr, &gwes_handle_),
              static_cast<DHPDEV>(driver_));
    EXPECT_EQ(gdi.ulHorzRes, static_cast<ULONG>(kFakeWidth)); // the device's own answers
    EXPECT_EQ(dev.flGraphicsCaps, GCAPS_CAN_ROTATE);
    EXPECT_EQ(host_.state().count, 0u);
    EXPECT_FALSE(cehost::reset_requested());
}

// A palette device keeps a copy of the palette GWES sets, as far as the device's colours go.
TEST_F(FrameBufferTest, ThePaletteCopyTakesTheColoursBelowItsSize) {
    ASSERT_TRUE(enable(virtual_screen(8, 6, 0, 4)));
    GDIINFO palette_device{};
    palette_device.flRaster = RC_PALETTE;
    palette_device.ulNumColors = 16;
    ASSERT_TRUE(LXTakeDevicePalette(*driver_, palette_device));
    ASSERT_NE(driver_->PaletteCopy, nullptr);
    EXPECT_EQ(driver_->PaletteSize, 16u);
    ULONG* copy = driver_->PaletteCopy;
    EXPECT_EQ(copy[0], 0u);

    PALOBJ palette{};
    const auto p = reinterpret_cast<UINT_PTR>(&palette);
    EXPECT_TRUE(LXDrvSetPalette(driver_, pdev_, &palette, 0, 2, 3));
    EXPECT_TRUE(LXDrvSetPalette(driver_, pdev_, &palette, 0, 14, 4));
    EXPECT_TRUE(LXDrvSetPalette(driver_, pdev_, &palette, 0, 16, 2));
    using Read = std::vector<UINT_PTR>;
    EXPECT_EQ(colour_reads_, (std::vector<Read>{{p, 2, 3}, {p, 14, 2}}));
    const ULONG expected[16] = {0, 0, 0xC02, 0xC03, 0xC04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0E, 0xC0F};
    EXPECT_EQ(std::memcmp(copy, expected, sizeof expected), 0);
    // The device hears every call, with its own PDEV.
    auto sets = host_.calls(FakeCall::SetPalette);
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[2].pdev, reinterpret_cast<UINT_PTR>(driver_->DevicePdev));

    // A device without a palette has no copy, and GWES's palette reaches only the device.
    ASSERT_TRUE(LXTakeDevicePalette(*driver_, GDIINFO{}));
    EXPECT_EQ(driver_->PaletteCopy, nullptr);
    EXPECT_TRUE(LXDrvSetPalette(driver_, pdev_, &palette, 0, 0, 1));
    EXPECT_EQ(colour_reads_.size(), 2u);
    EXPECT_EQ(host_.calls(FakeCall::SetPalette).size(), 4u);
}

// Disabling gives back every byte the chain took and the frame buffer's name.
TEST_F(FrameBufferTest, DisablingFreesTheFrameBufferAndEverythingElse) {
    // A first chain makes what the engine keeps for the process.
    ASSERT_TRUE(enable(virtual_screen(8, 6)));
    finish();
    host_.reset();
    ULONGLONG before = cehost::device_memory_in_use();
    ASSERT_TRUE(enable(virtual_screen(64, 48)));
    EXPECT_GE(cehost::device_memory_in_use(), before + 64 * 48 * 2);
    LXDrvDisableSurface(driver_, pdev_);
    LXDrvDisablePDEV(driver_, pdev_);
    pdev_ = nullptr;
    EXPECT_EQ(driver_->VirtualFrameBuffer, nullptr);
    EXPECT_EQ(driver_->FrameBufferMapping, nullptr);
    EXPECT_EQ(driver_->PrimarySurface, nullptr);
    EXPECT_EQ(driver_->GdiInfoCopy, nullptr);
    EXPECT_EQ(driver_->DeviceModes, nullptr);
    EXPECT_EQ(driver_->RenderTarget, nullptr);
    EXPECT_EQ(driver_->DevicePdev, nullptr);
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, u"LXVirtualFrameBuffer"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    LXReleaseVideoDriver(driver_);
    driver_ = nullptr;
    EXPECT_EQ(cehost::device_memory_in_use(), before);
}

} // namespace
