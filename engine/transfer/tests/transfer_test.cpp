// The pixel transfers: pixel access per depth with the palette and its cache, the choice of the
// routines, the plain copy, block averaging and darkening on hand-checkable blocks, the turning of
// whole surfaces, and the engine's routines against the literal reference on random frame buffers.
#include "config/configuration.h"
#include "engine/engine_callbacks.h"
#include "engine/exports.h"
#include "engine/frame_buffer.h"
#include "engine/pixel_access.h"
#include "engine/transfer/transfer.h"
#include "engine/transfer/transfer_colours.h"
#include "engine/transfer/transfer_scale_avx2.h"
#include "engine/transfer/transfer_scale_blocks.h"
#include "engine/transfer/transfer_scale_general.h"
#include "engine/transfer/transfer_reverse.h"
#include "engine/transfer/transfer_transpose.h"
#include "engine/video_driver.h"

#include "support/test_device.h"
#include "test_pixels.h"

#include <cehost/heap.h>
#include <ce/kernel.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using enginetest::Pixels;

// The device's colour lookup: a fixed function of the colour, counted.
int g_realize_calls = 0;
std::vector<ULONG> g_realize_args;
ULONG fake_realize(USHORT type, ULONG entries, ULONG* palette, ULONG rgb) {
    ++g_realize_calls;
    g_realize_args = {type, entries, ULONG(reinterpret_cast<UINT_PTR>(palette)), rgb};
    return entries ? (rgb ^ (rgb >> 8) ^ (rgb >> 16)) % entries : 0;
}

struct BlitRecord {
    SURFOBJ* target;
    SURFOBJ* source;
    SURFOBJ* mask;
    CLIPOBJ* clip;
    RECTL target_rect;
    RECTL source_rect;
    ROP4 rop4;
};
std::vector<BlitRecord> g_blits;
BOOL fake_any_blt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ*, POINTL*,
                  RECTL* target_rect, RECTL* source_rect, POINTL*, BRUSHOBJ*, POINTL*, ROP4 rop4, ULONG,
                  ULONG) {
    g_blits.push_back({target, source, mask, clip, *target_rect, *source_rect, rop4});
    return TRUE;
}

struct View {
    ULONG bpp;
    DWORD width, height, orientation;
    DWORD panel_width, panel_height, panel_orientation;
    LONG zoom_x, zoom_y;
};

class TransferTest : public testing::Test {
  protected:
    void SetUp() override {
        driver_ = LXGetVideoDriver(1);
        ASSERT_NE(driver_, nullptr);
        driver_->DeviceTable.Table.DrvRealizeColor = fake_realize;
        driver_->DeviceTable.Table.DrvAnyBlt = fake_any_blt;
        g_realize_calls = 0;
        g_blits.clear();
    }
    void TearDown() override {
        // The test's own surfaces and palette are not the object's to free.
        driver_->VirtualFrameBuffer = nullptr;
        driver_->DeviceSurface = nullptr;
        driver_->RenderTarget = nullptr;
        driver_->PaletteCopy = nullptr;
        LXFreeSurface(driver_->ScaleSurface);
        LXReleaseVideoDriver(driver_);
    }

    // The configuration of VIEW, its transforms and view, and the frame buffer's masks as the PDEV
    // sets them. With PALETTE the device has a palette of ENTRIES colours (0: one for each pixel
    // value of the view's depth).
    void configure(const View& view, bool palette = false, ULONG entries = 0) {
        LXConfiguration& c = driver_->Config;
        c.Bpp = view.bpp;
        c.Width = view.width;
        c.Height = view.height;
        c.Orientation = view.orientation;
        c.ZoomX = view.zoom_x;
        c.ZoomY = view.zoom_y;
        c.PhysicalMode.Width = view.panel_width;
        c.PhysicalMode.Height = view.panel_height;
        c.PhysicalMode.Orientation = view.panel_orientation;
        c.PhysicalMode.Bpp = view.bpp;
        driver_->PaletteCopy = palette ? palette_.data() : nullptr;
        driver_->PaletteSize = !palette ? 0 : entries ? entries : view.bpp >= 8 ? 256 : 1u << view.bpp;
        LXSetColourMasks(*driver_, LXScreenUsesDevicePalette(*driver_));
        driver_->InitializeView();
        // A frame buffer that holds the screen, as the PDEV maps it; cases with pixels put their own.
        frame_ = std::make_unique<Pixels>(LONG(view.width), LONG(view.height), view.bpp);
        driver_->VirtualFrameBuffer = &frame_->surface;
    }

    // A 1:2 view of a W x H virtual screen onto a W/2 x H/2 panel, identity rotation.
    void half_view(ULONG bpp, LONG width, LONG height) {
        configure({bpp, DWORD(width), DWORD(height), 0, DWORD(width / 2), DWORD(height / 2), 0, 50, 50});
    }

    CLXVideoDriver* driver_ = nullptr;
    std::unique_ptr<Pixels> frame_;
    std::vector<ULONG> palette_ = std::vector<ULONG>(256);
    cetest::TestImage image_{"ppc-421-qvga"};
};

// Where pixel 0, 1 and the last of a byte lie, per depth; 24 bits least significant byte first.
TEST_F(TransferTest, PixelsArePackedFromTheHighBitsAndWideOnesLittleEndian) {
    struct Case {
        ULONG bpp;
        LONG x;
        ULONG value;
        std::vector<BYTE> bytes; // the row after storing VALUE at X into zeros
    } cases[] = {
        {1, 0, 1, {0x80, 0x00}},
        {1, 9, 1, {0x00, 0x40}},
        {2, 0, 2, {0x80}},
        {2, 3, 3, {0x03}},
        {4, 0, 0xA, {0xA0}},
        {4, 1, 0x5, {0x05}},
        {8, 1, 0x7E, {0x00, 0x7E}},
        {16, 1, 0xBEEF, {0, 0, 0xEF, 0xBE}},
        {24, 1, 0x123456, {0, 0, 0, 0x56, 0x34, 0x12}},
        {32, 0, 0xCAFEF00D, {0x0D, 0xF0, 0xFE, 0xCA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bpp at " << c.x);
        std::vector<BYTE> row(c.bytes.size());
        const LXPlainPixels* pair = LXPlainPixelsOf(LXFormatOfBpp(c.bpp));
        ASSERT_NE(pair, nullptr);
        pair->Put(row.data(), c.x, c.value);
        EXPECT_EQ(row, c.bytes);
        EXPECT_EQ(pair->Get(row.data(), c.x), c.value);
        // A neighbour written later keeps this pixel (in a row with room for both).
        std::vector<BYTE> wide(c.bytes.size() + 4);
        pair->Put(wide.data(), c.x, c.value);
        pair->Put(wide.data(), c.x ^ 1, ~0u);
        EXPECT_EQ(pair->Get(wide.data(), c.x), c.value);
    }
    EXPECT_EQ(LXPlainPixelsOf(0), nullptr);
    EXPECT_EQ(LXPlainPixelsOf(7), nullptr);
}

// Only a device palette of the screen's own depth says what its pixels are; under a screen of
// another depth the values are the screen's own.
TEST_F(TransferTest, ReadPixelGivesPaletteColoursWherePixelsIndexTheDevicePalette) {
    for (ULONG i = 0; i < 256; ++i)
        palette_[i] = 0x10000 + i;
    struct Case {
        ULONG bpp;
        bool palette;
        ULONG entries; // 0: one for each pixel value
        ULONG stored, read;
    } cases[] = {
        {2, true, 0, 3, 0x10003}, {4, true, 0, 3, 0x10003},       {8, true, 0, 200, 0x100C8},
        {2, true, 256, 3, 3},     {4, true, 256, 3, 3},           {16, true, 256, 0xABCD, 0xABCD},
        {8, false, 0, 200, 200},  {16, false, 0, 0xABCD, 0xABCD}, {24, false, 0, 0xABCDEF, 0xABCDEF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bpp, palette " << c.palette << " of " << c.entries);
        configure({c.bpp, 4, 4, 0, 2, 2, 0, 50, 50}, c.palette, c.entries);
        ASSERT_TRUE(driver_->SelectTransferRoutines());
        Pixels row(4, 1, c.bpp);
        row.put(1, 0, c.stored);
        EXPECT_EQ(driver_->ReadPixel(driver_, row.bytes.data(), 1), c.read);
    }
}

TEST_F(TransferTest, WritePixelRealizesPaletteColoursThroughAOneEntryCache) {
    configure({8, 4, 4, 0, 2, 2, 0, 50, 50}, true);
    ASSERT_TRUE(driver_->SelectTransferRoutines());
    Pixels row(4, 1, 8);
    driver_->WritePixel(driver_, row.bytes.data(), 0, 0x123456);
    driver_->WritePixel(driver_, row.bytes.data(), 1, 0x123456);
    EXPECT_EQ(g_realize_calls, 1);
    EXPECT_EQ(g_realize_args,
              (std::vector<ULONG>{1, 256, ULONG(reinterpret_cast<UINT_PTR>(palette_.data())), 0x123456}));
    ULONG index = fake_realize(1, 256, nullptr, 0x123456);
    EXPECT_EQ(row.get(0, 0), index);
    EXPECT_EQ(row.get(1, 0), index);
    driver_->WritePixel(driver_, row.bytes.data(), 2, 0x654321);
    EXPECT_EQ(g_realize_calls, 3);
    EXPECT_EQ(row.get(2, 0), fake_realize(1, 256, nullptr, 0x654321));

    // One bit stores whether the colour is non-zero; 16 bits store it as it is.
    configure({1, 16, 4, 0, 8, 2, 0, 50, 50});
    ASSERT_TRUE(driver_->SelectTransferRoutines());
    Pixels mono(16, 1, 1);
    driver_->WritePixel(driver_, mono.bytes.data(), 3, 0x100);
    driver_->WritePixel(driver_, mono.bytes.data(), 4, 0);
    EXPECT_EQ(mono.bytes, (std::vector<BYTE>{0x10, 0x00}));
}

// Random cases print their seed; LX_TRANSFER_SEED replays one.
unsigned test_seed() {
    if (const char* fixed = std::getenv("LX_TRANSFER_SEED"))
        return unsigned(std::strtoul(fixed, nullptr, 10));
    return std::random_device{}();
}

// The kernels' forms this processor runs, each to be forced in turn.
std::vector<LXScaleKernels> kernel_forms() {
    std::vector<LXScaleKernels> forms{LXScaleKernels::Sse2};
    if (LXBestScaleKernels() == LXScaleKernels::Avx2) forms.push_back(LXScaleKernels::Avx2);
    return forms;
}

const char* form_name(LXScaleKernels form) {
    return form == LXScaleKernels::Avx2 ? "AVX2 kernels" : "SSE2 kernels";
}

// The device's answer depends on the palette's first entry, so that a kept answer is seen to be
// stale after the palette changes.
ULONG palette_realize(USHORT, ULONG entries, ULONG* palette, ULONG rgb) {
    ++g_realize_calls;
    return entries ? (rgb * 7 + rgb / 1021 + palette[0]) % entries : 0;
}

// The colours met are kept per colour: each written pixel is the device's answer for its colour,
// whatever colours met the same entry before, and each colour is asked only once until the
// palette changes.
TEST_F(TransferTest, WritePixelKeepsTheDevicesAnswersUntilThePaletteChanges) {
    unsigned seed = test_seed();
    SCOPED_TRACE(testing::Message() << "LX_TRANSFER_SEED=" << seed);
    std::mt19937 random(seed);
    driver_->DeviceTable.Table.DrvRealizeColor = palette_realize;
    configure({8, 64, 4, 0, 32, 2, 0, 50, 50}, true);
    ASSERT_TRUE(driver_->SelectTransferRoutines());
    ASSERT_NE(driver_->RealizedColours, nullptr);
    // Pairs of colours sharing an entry, and colours of every kind around them.
    std::vector<ULONG> colours;
    while (colours.size() < 200) {
        const ULONG colour = ULONG(random()) & (colours.size() % 2 ? 0xFFFFFFFFu : 0xFFFFFFu);
        ULONG other = colour + 1;
        while (LXRealizedSlot(other) != LXRealizedSlot(colour))
            ++other;
        colours.push_back(colour);
        colours.push_back(other);
    }
    colours.push_back(0);
    Pixels row(64, 1, 8);
    auto expect_answers = [&](int rounds) {
        for (int round = 0; round < rounds; ++round) {
            for (size_t i = 0; i < colours.size(); ++i) {
                const ULONG colour = colours[random() % colours.size()];
                const LONG x = LONG(i % 64);
                driver_->WritePixel(driver_, row.bytes.data(), x, colour);
                const int calls = g_realize_calls;
                ASSERT_EQ(row.get(x, 0), palette_realize(1, 256, palette_.data(), colour))
                    << std::hex << colour;
                g_realize_calls = calls;
            }
        }
    };
    expect_answers(4);
    // Without collisions every colour would be asked once; each collision costs one more.
    g_realize_calls = 0;
    for (int i = 0; i < 3; ++i)
        driver_->WritePixel(driver_, row.bytes.data(), 0, 0x5A5A5A);
    driver_->WritePixel(driver_, row.bytes.data(), 1, 0x010203);
    driver_->WritePixel(driver_, row.bytes.data(), 0, 0x5A5A5A);
    EXPECT_EQ(g_realize_calls, 2);
    // Colours of one pair of entries: two are kept side by side, a third makes the earliest go.
    ULONG same_pair[3] = {0x123456, 0, 0};
    for (ULONG i = 1, other = 0x123457; i < 3; ++other)
        if ((LXRealizedSlot(other) & ~1u) == (LXRealizedSlot(same_pair[0]) & ~1u)) same_pair[i++] = other;
    g_realize_calls = 0;
    for (ULONG colour : {same_pair[0], same_pair[1], same_pair[0], same_pair[1]})
        driver_->WritePixel(driver_, row.bytes.data(), 0, colour);
    EXPECT_EQ(g_realize_calls, 2);
    for (ULONG colour : {same_pair[2], same_pair[1], same_pair[0]})
        driver_->WritePixel(driver_, row.bytes.data(), 0, colour);
    EXPECT_EQ(g_realize_calls, 4);

    // A new palette from GWES: the device is asked again, and its new answers are written.
    static ULONG s_first_colour;
    s_first_colour = palette_[0] + 1;
    ENGCALLBACKS callbacks{};
    callbacks.PALOBJ_cGetColors = [](PALOBJ*, ULONG, ULONG count, ULONG* colours) {
        for (ULONG i = 0; i < count; ++i)
            colours[i] = s_first_colour;
        return count;
    };
    LXTakeEngineCallbacks(&callbacks);
    PALOBJ gwes_palette{};
    driver_->SetPalette(&gwes_palette, 0, 0, 1);
    ASSERT_EQ(palette_[0], s_first_colour);
    g_realize_calls = 0;
    driver_->WritePixel(driver_, row.bytes.data(), 1, 0x010203);
    EXPECT_EQ(g_realize_calls, 1);
    expect_answers(2);
    // So does a new activation.
    palette_[0] += 1;
    ASSERT_TRUE(driver_->SelectTransferRoutines());
    expect_answers(2);
}

// The largest block area whose quotients come from the reciprocals is the largest with
// (channel maximum) * area^2 below 2^32, for channels of every width.
TEST_F(TransferTest, BlocksUseReciprocalsExactlyWhereTheyHold) {
    for (ULONG width = 1; width <= 32; ++width) {
        const ULONG channel = width == 32 ? ~0u : (1u << width) - 1;
        driver_->RedMask = channel << (32 - width);
        driver_->GreenMask = width < 8 ? 1 : 0;
        driver_->BlueMask = 0;
        const lxscale::Blocks blocks(*driver_);
        ULONG expected = 0;
        while (expected < lxscale::kLargestReciprocal &&
               ULONGLONG(channel) * (expected + 1) * (expected + 1) < (ULONGLONG(1) << 32))
            ++expected;
        EXPECT_EQ(blocks.exact_area, expected) << width << " bits";
    }
}

using D = CLXVideoDriver;

// The routine and ScaleSurface each configuration gets; the panel is 4 x 6 at 0 degrees.
// The blocks' 16-bit multipliers give the quotient of every sum a block of their area can have
// wherever they are given; a single pixel has none.
TEST(TransferKernels, BlockMultipliersAreExactWhereGiven) {
    for (ULONG largest : {1u, 31u, 63u, 255u}) {
        for (ULONG area = 1; area <= 0xFFFF / largest; ++area) {
            const ULONGLONG lanes = lxscale::multiplier_of(area, largest);
            if (area == 1) EXPECT_EQ(lanes, 0u);
            if (lanes == 0) continue;
            const ULONG m = ULONG(lanes & 0xFFFF);
            ASSERT_EQ(lanes, m * 0x0001000100010001ULL);
            for (ULONG sum = 0; sum <= largest * area; ++sum)
                ASSERT_EQ(sum * m >> 16, sum / area) << "area " << area << ", sum " << sum;
        }
    }
}

TEST_F(TransferTest, SelectionFollowsTheFastPathTableAndFitsScaleSurface) {
    struct Case {
        const char* name;
        View view;
        LXTransferRoutine routine;
        bool scale_surface;
    } cases[] = {
        {"0 degrees plain copy", {32, 8, 8, 0, 4, 6, 0, 100, 100}, D::PlainCopy, false},
        {"90 degrees 32 bits", {32, 6, 4, 90, 4, 6, 0, 100, 100}, D::Rotate90<32>, true},
        {"180 degrees 16 bits", {16, 4, 6, 180, 4, 6, 0, 100, 100}, D::Rotate180<16>, true},
        {"270 degrees 1 bit", {1, 6, 4, 270, 4, 6, 0, 100, 100}, D::Rotate270<1>, true},
        {"panel turned further", {8, 6, 4, 0, 4, 6, 90, 100, 100}, D::Rotate270<8>, true},
        {"scaled", {16, 8, 12, 0, 4, 6, 0, 50, 50}, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure(c.view);
        Pixels frame(LONG(c.view.width), LONG(c.view.height), c.view.bpp);
        driver_->VirtualFrameBuffer = &frame.surface;
        driver_->ScaleSurface =
            LXCreateSurface(nullptr, nullptr, nullptr, 1, 1, BMF_8BPP, LXSurfaceMemory::Heap);
        ASSERT_TRUE(driver_->SelectTransferRoutines());
        EXPECT_EQ(driver_->FastTransfer, c.routine);
        EXPECT_EQ(driver_->RenderTarget, &frame.surface);
        ASSERT_EQ(driver_->ScaleSurface != nullptr, c.scale_surface);
        if (c.scale_surface) {
            const SURFOBJ& s = *driver_->ScaleSurface;
            ULONG row = LXRowSize(4, c.view.bpp);
            EXPECT_EQ(s.sizlBitmap.cx, 4);
            EXPECT_EQ(s.sizlBitmap.cy, 6);
            EXPECT_EQ(s.iBitmapFormat, LXFormatOfBpp(c.view.bpp));
            EXPECT_EQ(s.lDelta, -LONG(row));
            EXPECT_EQ(s.pvScan0, static_cast<BYTE*>(s.pvBits) + 5 * row);
        }
        LXFreeSurface(driver_->ScaleSurface);
    }
}

TEST_F(TransferTest, SelectionRendersDirectOrRefusesADepthWithoutRoutines) {
    SURFOBJ device{};
    driver_->DeviceSurface = &device;
    configure({16, 4, 6, 90, 4, 6, 90, 100, 100});
    driver_->ScaleSurface = LXCreateSurface(nullptr, nullptr, nullptr, 1, 1, BMF_8BPP, LXSurfaceMemory::Heap);
    ASSERT_TRUE(driver_->SelectTransferRoutines());
    EXPECT_EQ(driver_->RenderTarget, &device);
    EXPECT_EQ(driver_->ScaleSurface, nullptr);
    EXPECT_EQ(driver_->FastTransfer, nullptr);
    EXPECT_EQ(driver_->ReadPixel, nullptr);

    // An external display beside a turned panel needs the frame buffer: unturned, the plain copy.
    driver_->Config.ExtDisplayDevice = 2000;
    driver_->ScaleSurface = LXCreateSurface(nullptr, nullptr, nullptr, 1, 1, BMF_8BPP, LXSurfaceMemory::Heap);
    ASSERT_TRUE(driver_->SelectTransferRoutines());
    EXPECT_EQ(driver_->FastTransfer, D::PlainCopy);
    EXPECT_EQ(driver_->ScaleSurface, nullptr);
    EXPECT_NE(driver_->ReadPixel, nullptr);

    configure({12, 8, 8, 0, 4, 6, 0, 50, 50});
    SetLastError(0);
    EXPECT_FALSE(driver_->SelectTransferRoutines());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
}

TEST_F(TransferTest, ScaleSurfaceOfTheSameSizeIsKept) {
    configure({16, 6, 4, 90, 4, 6, 0, 100, 100});
    ASSERT_TRUE(driver_->SelectTransferRoutines());
    SURFOBJ* first = driver_->ScaleSurface;
    ASSERT_NE(first, nullptr);
    // The same bytes laid out for a 6 x 4 panel.
    configure({16, 4, 6, 270, 6, 4, 0, 100, 100});
    ASSERT_TRUE(driver_->SelectTransferRoutines());
    EXPECT_EQ(driver_->ScaleSurface, first);
    EXPECT_EQ(first->sizlBitmap.cx, 6);
    EXPECT_EQ(first->lDelta, -12);
    EXPECT_EQ(first->pvScan0, static_cast<BYTE*>(first->pvBits) + 3 * 12);
}

TEST_F(TransferTest, PlainCopyPansThroughTheDevice) {
    configure({16, 8, 8, 0, 4, 6, 0, 100, 100});
    driver_->ViewRect = {2, 1, 6, 7};
    Pixels frame(8, 8, 16), panel(4, 6, 16, true);
    RECTL rect{3, 2, 5, 6};
    D::PlainCopy(driver_, &panel.surface, &frame.surface, &rect);
    ASSERT_EQ(g_blits.size(), 1u);
    const BlitRecord& blit = g_blits[0];
    EXPECT_EQ(blit.target, &panel.surface);
    EXPECT_EQ(blit.source, &frame.surface);
    EXPECT_EQ(blit.mask, nullptr);
    EXPECT_EQ(blit.clip, nullptr);
    EXPECT_EQ(blit.rop4, 0xCCCCu);
    EXPECT_EQ((std::vector<LONG>{blit.source_rect.left, blit.source_rect.top, blit.source_rect.right,
                                 blit.source_rect.bottom}),
              (std::vector<LONG>{3, 2, 5, 6}));
    EXPECT_EQ((std::vector<LONG>{blit.target_rect.left, blit.target_rect.top, blit.target_rect.right,
                                 blit.target_rect.bottom}),
              (std::vector<LONG>{1, 1, 3, 5}));
}

// One 2 x 2 block onto one panel pixel at 50/50 on 16 bits.
TEST_F(TransferTest, BlocksAverageAndOnlyBlackAndWhiteGreyDarkens) {
    struct Case {
        const char* name;
        ULONG pixels[4];
        DWORD darken;
        ULONG expected;
    } cases[] = {
        // Channels 31, 63, 31 three times over four: 23, 47, 23.
        {"grey", {0x0000, 0xFFFF, 0xFFFF, 0xFFFF}, 0, 0xBDF7},
        {"grey darkened by half", {0x0000, 0xFFFF, 0xFFFF, 0xFFFF}, 50, (11u << 11) | (23u << 5) | 11u},
        {"grey darkened to black", {0x0000, 0xFFFF, 0xFFFF, 0xFFFF}, 100, 0},
        {"all white stays", {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 100, 0xFFFF},
        {"two colours never darken", {0xF800, 0xF800, 0x001F, 0x001F}, 100, (15u << 11) | 15u},
        {"a colour among black and white",
         {0x0000, 0xFFFF, 0xF800, 0xFFFF},
         100,
         (23u << 11) | (31u << 5) | 15u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        half_view(16, 2, 2);
        driver_->Config.Darken = c.darken;
        Pixels frame(2, 2, 16), panel(1, 1, 16, true);
        for (LONG i = 0; i < 4; ++i)
            frame.put(i % 2, i / 2, c.pixels[i]);
        driver_->VirtualFrameBuffer = &frame.surface;
        ASSERT_TRUE(driver_->SelectTransferRoutines());
        RECTL all{0, 0, 2, 2};
        driver_->ScaleTransfer(&panel.surface, &all);
        EXPECT_EQ(panel.get(0, 0), c.expected);
    }
}

// Under an 8-bit palette device a screen of another depth is averaged in its own values, which the
// device's final blit turns into its colours; at 8 bits the palette colours are averaged and the
// device's index for the average stored.
TEST_F(TransferTest, APaletteDeviceAveragesOnlyItsOwnDepthInPaletteColours) {
    for (ULONG i = 0; i < 256; ++i)
        palette_[i] = 0x10000 + i;
    struct Case {
        ULONG bpp;
        ULONG pixels[4];
        ULONG expected;
        int realized; // lookups of the device's colours
    } cases[] = {
        {2, {3, 3, 3, 0}, 2, 0},
        {4, {15, 15, 0, 0}, 7, 0},
        {16, {0xF800, 0xF800, 0x0000, 0x0000}, 15u << 11, 0}, // red 31 twice over four
        {8, {10, 10, 20, 20}, fake_realize(1, 256, nullptr, 0x1000F), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bpp");
        configure({c.bpp, 2, 2, 0, 1, 1, 0, 50, 50}, true, 256);
        Pixels frame(2, 2, c.bpp), panel(1, 1, c.bpp, true);
        for (LONG i = 0; i < 4; ++i)
            frame.put(i % 2, i / 2, c.pixels[i]);
        driver_->VirtualFrameBuffer = &frame.surface;
        ASSERT_TRUE(driver_->SelectTransferRoutines());
        g_realize_calls = 0;
        RECTL all{0, 0, 2, 2};
        driver_->ScaleTransfer(&panel.surface, &all);
        EXPECT_EQ(panel.get(0, 0), c.expected);
        EXPECT_EQ(g_realize_calls, c.realized);
    }
}

TEST_F(TransferTest, DoubleZoomCopiesEachPixelWithoutAveraging) {
    configure({32, 2, 2, 0, 4, 4, 0, 200, 200});
    Pixels frame(2, 2, 32), panel(4, 4, 32, true);
    const ULONG values[4] = {0x000000, 0xFFFFFF, 0x123456, 0xFFFFFF};
    for (LONG i = 0; i < 4; ++i)
        frame.put(i % 2, i / 2, values[i]);
    driver_->VirtualFrameBuffer = &frame.surface;
    driver_->Config.Darken = 100;
    ASSERT_TRUE(driver_->SelectTransferRoutines());
    RECTL all{0, 0, 2, 2};
    driver_->ScaleTransfer(&panel.surface, &all);
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 4; ++x)
            EXPECT_EQ(panel.get(x, y), values[(y / 2) * 2 + x / 2]) << x << ", " << y;
}

TEST_F(TransferTest, ARectangleOfNoScaledRowsDrawsNothing) {
    half_view(8, 4, 4);
    Pixels frame(4, 4, 8), panel(2, 2, 8, true);
    for (BYTE& byte : frame.bytes)
        byte = 0x55;
    driver_->VirtualFrameBuffer = &frame.surface;
    ASSERT_TRUE(driver_->SelectTransferRoutines());
    RECTL flat{0, 2, 4, 2};
    driver_->ScaleTransfer(&panel.surface, &flat);
    EXPECT_EQ(panel.bytes, std::vector<BYTE>(4, 0));
    RECTL row{0, 2, 4, 3};
    driver_->ScaleTransfer(&panel.surface, &row);
    EXPECT_EQ(panel.get(0, 1), 0x55u);
}

// A 3 x 2 surface with pixel values 1 + x + 3y.
TEST_F(TransferTest, RotateSurfaceTurnsEveryFormat) {
    struct Placement {
        LONG angle, width, height;
        POINT origin; // where source (0, 0) lands
        POINT far;    // where source (2, 1) lands
    } placements[] = {
        {0, 3, 2, {0, 0}, {2, 1}},
        {90, 2, 3, {0, 2}, {1, 0}},
        {180, 3, 2, {2, 1}, {0, 0}},
        {270, 2, 3, {1, 0}, {0, 2}},
    };
    for (ULONG bpp : {1u, 2u, 4u, 8u, 16u, 24u, 32u}) {
        Pixels source(3, 2, bpp, true);
        source.surface.dhpdev = reinterpret_cast<DHPDEV>(0x1234);
        ULONG mask = bpp == 32 ? ~0u : (1u << bpp) - 1;
        for (LONG y = 0; y < 2; ++y)
            for (LONG x = 0; x < 3; ++x)
                source.put(x, y, (1 + x + 3 * y) & mask);
        for (const Placement& p : placements) {
            SCOPED_TRACE(testing::Message() << bpp << " bpp, " << p.angle << " degrees");
            SURFOBJ* turned = D::RotateSurface(&source.surface, p.angle);
            ASSERT_NE(turned, nullptr);
            EXPECT_EQ(turned->sizlBitmap.cx, p.width);
            EXPECT_EQ(turned->sizlBitmap.cy, p.height);
            EXPECT_EQ(turned->iBitmapFormat, source.surface.iBitmapFormat);
            EXPECT_EQ(turned->dhpdev, source.surface.dhpdev);
            auto at = [&](POINT q) {
                return LXPlainPixelsOf(turned->iBitmapFormat)->Get(LXSurfaceRow(turned, q.y), q.x);
            };
            EXPECT_EQ(at(p.origin), 1u & mask);
            EXPECT_EQ(at(p.far), 6u & mask);
            LXFreeSurface(turned);
        }
    }
    Pixels odd(3, 2, 8);
    odd.surface.iBitmapFormat = 7;
    EXPECT_EQ(D::RotateSurface(&odd.surface, 90), nullptr);
    EXPECT_EQ(D::RotateSurface(nullptr, 90), nullptr);
}

// The transfers run for every changed rectangle: they must not touch the heap. The fault injector
// is armed for the next allocation; if the transfer allocated, it would have fired there, and the
// allocation after the transfer would succeed.
TEST_F(TransferTest, TransfersAllocateNothing) {
    struct Case {
        View view;
        bool palette;
    } cases[] = {
        {{8, 16, 12, 90, 12, 16, 0, 100, 100}, false},   {{16, 16, 12, 90, 12, 16, 0, 100, 100}, false},
        {{32, 16, 12, 270, 12, 16, 0, 100, 100}, false}, {{4, 12, 16, 180, 12, 16, 0, 100, 100}, false},
        {{1, 16, 12, 90, 12, 16, 0, 100, 100}, false},   {{16, 24, 32, 0, 12, 16, 0, 50, 50}, false},
        {{8, 32, 24, 90, 12, 16, 0, 75, 75}, true},      {{32, 16, 12, 0, 24, 32, 90, 200, 200}, false},
    };
    for (ULONG i = 0; i < 256; ++i)
        palette_[i] = i * 0x010101u;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view.bpp << " bpp, " << c.view.orientation << " on "
                                        << c.view.panel_orientation << ", zoom " << c.view.zoom_x);
        configure(c.view, c.palette);
        driver_->Config.Darken = 50;
        Pixels frame(LONG(c.view.width), LONG(c.view.height), c.view.bpp);
        for (size_t i = 0; i < frame.bytes.size(); ++i)
            frame.bytes[i] = BYTE(i * 37 + 11);
        driver_->VirtualFrameBuffer = &frame.surface;
        ASSERT_TRUE(driver_->SelectTransferRoutines());
        Pixels panel(LONG(c.view.panel_width), LONG(c.view.panel_height), c.view.bpp, true);
        RECTL all{driver_->ViewRect.left, driver_->ViewRect.top, driver_->ViewRect.right,
                  driver_->ViewRect.bottom};
        const ULONGLONG in_use = cehost::device_memory_in_use();
        cehost::fail_allocation(1);
        if (driver_->FastTransfer) driver_->FastTransfer(driver_, &panel.surface, &frame.surface, &all);
        driver_->ScaleTransfer(&panel.surface, &all);
        HLOCAL probe = LocalAlloc(LMEM_FIXED, 16);
        cehost::fail_allocation(0);
        EXPECT_EQ(probe, nullptr) << "a transfer allocated";
        if (probe) LocalFree(probe);
        EXPECT_EQ(cehost::device_memory_in_use(), in_use);
        // The transfer did draw something, so the check is not vacuous.
        EXPECT_NE(panel.bytes, std::vector<BYTE>(panel.bytes.size(), 0));
    }
}

// ---- The engine's routines against the reference on random frame buffers and rectangles. ----

class Random {
  public:
    explicit Random(unsigned seed) : engine_(seed) {}
    LONG in(LONG low, LONG high) { return std::uniform_int_distribution<LONG>(low, high)(engine_); }
    ULONG bits() { return ULONG(engine_()); }

  private:
    std::mt19937 engine_;
};

// Pixels mostly black, white or the colour of a neighbour, so that uniform and black-and-white
// blocks are common, and otherwise anything.
void fill_frame(Random& random, Pixels& frame, ULONG white) {
    for (LONG y = 0; y < frame.surface.sizlBitmap.cy; ++y) {
        for (LONG x = 0; x < frame.surface.sizlBitmap.cx; ++x) {
            LONG pick = random.in(0, 3);
            ULONG value = pick == 0            ? 0
                          : pick == 1          ? white
                          : pick == 2 && x > 0 ? frame.get(x - 1, y)
                                               : random.bits();
            frame.put(x, y, value);
        }
    }
}

RECTL random_rect(Random& random, const RECT& view) {
    LONG left = random.in(view.left, view.right - 1), top = random.in(view.top, view.bottom - 1);
    return {left, top, random.in(left + 1, view.right), random.in(top + 1, view.bottom)};
}

// The view moved to a random place inside the virtual screen, as scrolling does.
void pan(Random& random, CLXVideoDriver& d) {
    LONG width = d.ViewRect.right, height = d.ViewRect.bottom;
    LONG left = random.in(0, LONG(d.Config.Width) - width),
         top = random.in(0, LONG(d.Config.Height) - height);
    d.ViewRect = {left, top, left + width, top + height};
}

// A random rectangle of the view and then the whole view, scaled by the engine and by the
// reference onto the same random panel of VIEW: the same bytes after each.
void expect_scaled_as_reference(Random& random, CLXVideoDriver& d, const View& view) {
    Pixels engine(LONG(view.panel_width), LONG(view.panel_height), view.bpp, true);
    for (BYTE& byte : engine.bytes)
        byte = BYTE(random.bits());
    Pixels reference = engine;
    const RECTL all{d.ViewRect.left, d.ViewRect.top, d.ViewRect.right, d.ViewRect.bottom};
    for (const RECTL& rect : {random_rect(random, d.ViewRect), all}) {
        d.ScaleTransfer(&engine.surface, &rect);
        LXReferenceScaleTransfer(d, &reference.surface, &rect);
        ASSERT_EQ(engine.bytes, reference.bytes);
    }
}

struct Orientations {
    DWORD virtual_angle, panel_angle;
};
constexpr Orientations kOrientations[] = {{0, 0},  {90, 0},  {180, 0},  {270, 0},
                                          {0, 90}, {90, 90}, {180, 90}, {270, 90}};
constexpr ULONG kDepths[] = {1, 2, 4, 8, 16, 24, 32};

// The virtual screen's size for a panel of PW x PH: about what the view covers along the virtual
// axes at the zoom, give or take a few pixels.
DWORD extent(Random& random, DWORD target, LONG zoom) {
    LONG percent = zoom > 3 ? zoom : 100;
    return DWORD(std::max<LONG>(2, LONG(target) * 100 / percent + random.in(-3, 5)));
}

// A view of BPP for a random panel of up to LONGEST pixels a side, in orientation O at ZOOM, on a
// virtual screen of about what it covers.
View random_view(Random& random, ULONG bpp, const Orientations& o, LONG zoom_x, LONG zoom_y, LONG shortest,
                 LONG longest) {
    DWORD pw = DWORD(random.in(shortest, longest)), ph = DWORD(random.in(shortest, longest));
    bool turned = (o.virtual_angle - o.panel_angle + 360) % 180 != 0;
    return {bpp,
            extent(random, turned ? ph : pw, zoom_x),
            extent(random, turned ? pw : ph, zoom_y),
            o.virtual_angle,
            pw,
            ph,
            o.panel_angle,
            zoom_x,
            zoom_y};
}

TEST_F(TransferTest, FastRotationsMatchTheReference) {
    unsigned seed = test_seed();
    SCOPED_TRACE(testing::Message() << "LX_TRANSFER_SEED=" << seed);
    Random random(seed);
    for (ULONG bpp : kDepths) {
        for (const Orientations& o : kOrientations) {
            for (int round = 0; round < 4; ++round) {
                // The last round long enough for several strips of tiles (256 bytes of rows) and
                // unrolled row reversals.
                const LONG longest = round == 3 ? 300 : 45;
                View view = random_view(random, bpp, o, 100, 100, 3, longest);
                configure(view);
                SCOPED_TRACE(testing::Message() << bpp << " bpp, " << o.virtual_angle << " on "
                                                << o.panel_angle << ", " << view.width << " x " << view.height
                                                << " on " << view.panel_width << " x " << view.panel_height);
                Pixels frame(LONG(view.width), LONG(view.height), bpp);
                fill_frame(random, frame, bpp == 32 ? ~0u : (1u << bpp) - 1);
                driver_->VirtualFrameBuffer = &frame.surface;
                ASSERT_TRUE(driver_->SelectTransferRoutines());
                if (driver_->RelativeRotation == 0) continue; // the plain copy, through the device
                ASSERT_NE(driver_->FastTransfer, nullptr);
                pan(random, *driver_);
                for (LXScaleKernels form : kernel_forms()) {
                    SCOPED_TRACE(form_name(form));
                    driver_->ScaleTables.Kernels = form;
                    Pixels engine(LONG(view.panel_width), LONG(view.panel_height), bpp, true);
                    for (BYTE& byte : engine.bytes)
                        byte = BYTE(random.bits());
                    Pixels reference = engine, scaled = engine;
                    for (int r = 0; r < 3; ++r) {
                        RECTL rect = random_rect(random, driver_->ViewRect);
                        driver_->FastTransfer(driver_, &engine.surface, &frame.surface, &rect);
                        LXReferenceRotate(*driver_, driver_->RelativeRotation, &reference.surface,
                                          &frame.surface, &rect);
                        // Unscaled, the scaler is the same rotation.
                        driver_->ScaleTransfer(&scaled.surface, &rect);
                    }
                    ASSERT_EQ(engine.bytes, reference.bytes);
                    ASSERT_EQ(scaled.bytes, reference.bytes);
                }
            }
        }
    }
}

// The 8-bit half-size kernels against the block rule worked channel by channel, for the one
// channel of a screen without a palette and for channels in two sets (3-3-2), in each form this
// processor runs.
TEST_F(TransferTest, EightBitHalfKernelsAverageEachChannel) {
    unsigned seed = test_seed();
    SCOPED_TRACE(testing::Message() << "LX_TRANSFER_SEED=" << seed);
    Random random(seed);
    struct Split {
        ULONG low, high;
        std::vector<ULONG> channels;
    } splits[] = {{0xFF, 0, {0xFF}}, {0xE3, 0x1C, {0xE0, 0x1C, 0x03}}};
    const bool avx2 = LXBestScaleKernels() == LXScaleKernels::Avx2;
    for (const Split& split : splits) {
        lxscale::SpreadMasks spread;
        spread.low = split.low;
        spread.high = split.high;
        spread.usable = true;
        for (int round = 0; round < 20; ++round) {
            constexpr LONG kBlocks = 64, kDelta = 160;
            std::vector<BYTE> rows(2 * kDelta);
            for (BYTE& byte : rows)
                byte = BYTE(random.bits());
            std::vector<BYTE> expected(kBlocks);
            for (LONG i = 0; i < kBlocks; ++i) {
                ULONG colour = 0;
                for (ULONG channel : split.channels) {
                    const ULONG shift = ULONG(__builtin_ctz(channel));
                    ULONG sum = 0;
                    for (LONG y = 0; y < 2; ++y)
                        for (LONG x = 2 * i; x < 2 * i + 2; ++x)
                            sum += (rows[size_t(y * kDelta + x)] & channel) >> shift;
                    colour |= (sum / 4) << shift;
                }
                expected[size_t(i)] = BYTE(colour);
            }
            std::vector<std::vector<BYTE>> results;
            auto run = [&](auto kernel) {
                std::vector<BYTE> out(kBlocks + 16);
                EXPECT_EQ(kernel(out.data()), kBlocks);
                out.resize(kBlocks);
                results.push_back(out);
            };
            const lxscale::ByteSets sets(spread);
            auto forms = [&](auto both) {
                constexpr bool kBoth = decltype(both)::value;
                run([&](BYTE* out) {
                    return lxscale::halves8<kBoth>(sets, rows.data(), kDelta, 0, kBlocks, out, 0);
                });
                if (avx2)
                    run([&](BYTE* out) {
                        return lxscale::wide_halves8<kBoth>(spread, rows.data(), kDelta, 0, kBlocks, out, 0);
                    });
            };
            if (split.high)
                forms(std::true_type{});
            else
                forms(std::false_type{});
            for (const std::vector<BYTE>& result : results)
                ASSERT_EQ(result, expected)
                    << "split " << split.low << "/" << split.high << ", form " << (&result - results.data());
        }
    }
}

// Screens whose rows lie a multiple of a large power of two apart (1024 and 2048 pixels wide, and
// 640 at 16 and 32 bits), which the quarter turns take through a stage, beside widths that are not.
TEST_F(TransferTest, QuarterTurnsOfWideScreensMatchTheReference) {
    unsigned seed = test_seed();
    SCOPED_TRACE(testing::Message() << "LX_TRANSFER_SEED=" << seed);
    Random random(seed);
    for (ULONG bpp : {8u, 16u, 32u}) {
        for (DWORD width : {640u, 1024u, 1040u, 2048u}) {
            for (DWORD angle : {90u, 270u}) {
                const DWORD height = DWORD(random.in(130, 300));
                View view{bpp, width, height, angle, height, width, 0, 100, 100};
                configure(view);
                SCOPED_TRACE(testing::Message()
                             << bpp << " bpp, " << width << " x " << height << " at " << angle);
                Pixels frame(LONG(width), LONG(height), bpp);
                fill_frame(random, frame, bpp == 32 ? ~0u : (1u << bpp) - 1);
                driver_->VirtualFrameBuffer = &frame.surface;
                ASSERT_TRUE(driver_->SelectTransferRoutines());
                ASSERT_NE(driver_->FastTransfer, nullptr);
                for (LXScaleKernels form : kernel_forms()) {
                    SCOPED_TRACE(form_name(form));
                    driver_->ScaleTables.Kernels = form;
                    Pixels engine(LONG(height), LONG(width), bpp, true);
                    for (BYTE& byte : engine.bytes)
                        byte = BYTE(random.bits());
                    Pixels reference = engine;
                    const RECTL all{0, 0, LONG(width), LONG(height)};
                    for (const RECTL& rect : {random_rect(random, driver_->ViewRect), all}) {
                        driver_->FastTransfer(driver_, &engine.surface, &frame.surface, &rect);
                        LXReferenceRotate(*driver_, driver_->RelativeRotation, &reference.surface,
                                          &frame.surface, &rect);
                        ASSERT_EQ(engine.bytes, reference.bytes);
                    }
                }
            }
        }
    }
}

// The whole-register kernels under the rotations and the scaler, element by element against a
// plain loop, in buffers of random bytes: counts around whole registers and tiles, rows starting
// anywhere in a register, destinations walked down as the quarter turns walk them, and
// destinations off the element grid (single elements only there).
template <class Element> void expect_kernels_match_plain_loops(Random& random) {
    constexpr ptrdiff_t kSize = sizeof(Element);
    struct Case {
        LONG count, rows;
        ptrdiff_t source_skew, destination_skew;
        bool upward;
    };
    constexpr Case kCases[] = {{1, 1, 0, 0, false},   {7, 3, 1, 0, true},    {16, 16, 0, 0, false},
                               {17, 17, 0, 1, true},  {33, 64, 3, 0, false}, {64, 15, 0, 3, true},
                               {95, 70, 5, 2, false}, {130, 33, 2, 0, true}, {31, 2, 1, 0, false},
                               {12, 4, 0, 2, false},  {200, 3, 0, 1, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << kSize << "-byte elements, " << c.count << " x " << c.rows << ", skews "
                     << c.source_skew << " and " << c.destination_skew << (c.upward ? ", upward" : ""));
        // Source rows of COUNT elements and a little slack, the destination with margins.
        const ptrdiff_t source_row = (c.count + 5) * kSize, destination_row = (c.rows + 5) * kSize;
        std::vector<BYTE> source(size_t(source_row * c.rows + 16)),
            destination(size_t(destination_row * c.count + 64));
        for (BYTE& byte : source)
            byte = BYTE(random.bits());
        for (BYTE& byte : destination)
            byte = BYTE(random.bits());
        const BYTE* from = source.data() + c.source_skew;

        std::vector<BYTE> reversed = destination, expected = destination;
        BYTE* end = reversed.data() + 8 + c.destination_skew + c.count * kSize;
        LXReverseRow<Element>(from, c.count, end, source_row);
        for (LONG i = 0; i < c.count; ++i)
            std::memcpy(expected.data() + (end - reversed.data()) - (i + 1) * kSize, from + i * kSize, kSize);
        EXPECT_EQ(reversed, expected) << "reversal";
        // Bytes and words in every instruction set this processor has, forced one by one, on
        // C.ROWS rows walked down as the half turn walks them (or up), rows apart as the source's.
        if constexpr (kSize < 4) {
            const ptrdiff_t row = (c.count + 3) * kSize, step = c.upward ? -row : row;
            std::vector<BYTE> rows_before(size_t(row * c.rows + 64));
            for (BYTE& byte : rows_before)
                byte = BYTE(random.bits());
            std::vector<BYTE> rows_expected = rows_before;
            BYTE* rows_end = rows_expected.data() + 8 + c.destination_skew + c.count * kSize +
                             (c.upward ? (c.rows - 1) * row : 0);
            for (LONG j = 0; j < c.rows; ++j)
                for (LONG i = 0; i < c.count; ++i)
                    std::memcpy(rows_end + j * step - (i + 1) * kSize, from + j * source_row + i * kSize,
                                kSize);
            for (LXReverseSet set : kLXReverseSets)
                if (LXReverseRowsRoutine routine = LXReverseRowsIn<Element>(set)) {
                    std::vector<BYTE> shuffled = rows_before;
                    routine(from, source_row, c.count, c.rows,
                            shuffled.data() + (rows_end - rows_expected.data()), step);
                    EXPECT_EQ(shuffled, rows_expected) << "reversal of rows in set " << int(set);
                }
        }

        expected = destination;
        const ptrdiff_t step = c.upward ? -destination_row : destination_row;
        const ptrdiff_t first = 8 + c.destination_skew + (c.upward ? (c.count - 1) * destination_row : 0);
        for (LONG j = 0; j < c.rows; ++j)
            for (LONG i = 0; i < c.count; ++i)
                std::memcpy(expected.data() + first + i * step + j * kSize, from + j * source_row + i * kSize,
                            kSize);
        // Each form of the processor's, with and without fetching ahead.
        for (LXScaleKernels form : kernel_forms()) {
            for (LXTransposeBlockRoutine turn : {LXTransposeBlockOf<Element>(form),
                                                 LXTransposeBlockOf<Element, kLXTurnAhead<Element>>(form)}) {
                std::vector<BYTE> turned = destination;
                turn(from, source_row, c.rows, c.count, turned.data() + first, step);
                EXPECT_EQ(turned, expected) << "quarter turn, " << form_name(form);
            }
        }
    }
}

TEST(TransferKernels, MatchPlainLoops) {
    unsigned seed = test_seed();
    SCOPED_TRACE(testing::Message() << "LX_TRANSFER_SEED=" << seed);
    Random random(seed);
    expect_kernels_match_plain_loops<BYTE>(random);
    expect_kernels_match_plain_loops<WORD>(random);
    expect_kernels_match_plain_loops<DWORD>(random);
}

TEST_F(TransferTest, ScalerMatchesTheReference) {
    struct Zoom {
        LONG x, y;
    } zooms[] = {{50, 50}, {75, 75}, {200, 200}, {150, 120}, {33, 66}, {1, 1}, {2, 2}, {3, 3}};
    for (ULONG i = 0; i < 256; ++i)
        palette_[i] = i % 5 == 0 ? 0 : i % 5 == 1 ? 0xFFFFFF : (i * 0x9E3779B1u) & 0xFFFFFF;
    unsigned seed = test_seed();
    SCOPED_TRACE(testing::Message() << "LX_TRANSFER_SEED=" << seed);
    Random random(seed);
    for (ULONG bpp : kDepths) {
        for (bool palette : {false, true}) {
            if (palette && (bpp == 1 || bpp > 8)) continue;
            for (const Orientations& o : kOrientations) {
                for (const Zoom& zoom : zooms) {
                    View view = random_view(random, bpp, o, zoom.x, zoom.y, 3, 30);
                    configure(view, palette);
                    driver_->Config.Darken = DWORD(random.in(0, 2) * 50);
                    SCOPED_TRACE(testing::Message()
                                 << bpp << " bpp" << (palette ? " with palette, " : ", ") << o.virtual_angle
                                 << " on " << o.panel_angle << ", zoom " << zoom.x << "/" << zoom.y
                                 << ", darken " << driver_->Config.Darken << ", " << view.width << " x "
                                 << view.height << " on " << view.panel_width << " x " << view.panel_height);
                    Pixels frame(LONG(view.width), LONG(view.height), bpp);
                    fill_frame(random, frame, palette ? 1 : driver_->ColorMask);
                    driver_->VirtualFrameBuffer = &frame.surface;
                    ASSERT_TRUE(driver_->SelectTransferRoutines());
                    if (driver_->RenderTarget != &frame.surface) continue; // drawn direct
                    pan(random, *driver_);
                    Pixels engine(LONG(view.panel_width), LONG(view.panel_height), bpp, true);
                    for (BYTE& byte : engine.bytes)
                        byte = BYTE(random.bits());
                    Pixels reference = engine;
                    for (int r = 0; r < 3; ++r) {
                        RECTL rect = random_rect(random, driver_->ViewRect);
                        driver_->ScaleTransfer(&engine.surface, &rect);
                        LXReferenceScaleTransfer(*driver_, &reference.surface, &rect);
                    }
                    ASSERT_EQ(engine.bytes, reference.bytes);
                }
            }
        }
    }
}

// The scaler's sums of palette colours follow a new palette from GWES.
TEST_F(TransferTest, ScalerFollowsANewPalette) {
    unsigned seed = test_seed();
    SCOPED_TRACE(testing::Message() << "LX_TRANSFER_SEED=" << seed);
    Random random(seed);
    for (ULONG i = 0; i < 256; ++i)
        palette_[i] = random.bits() & 0xFFFFFF;
    const View view{8, 64, 48, 0, 32, 24, 0, 50, 50};
    configure(view, true);
    Pixels frame(64, 48, 8);
    fill_frame(random, frame, 0xFF);
    driver_->VirtualFrameBuffer = &frame.surface;
    ASSERT_TRUE(driver_->SelectTransferRoutines());
    ASSERT_NO_FATAL_FAILURE(expect_scaled_as_reference(random, *driver_, view));

    static ULONG s_colours[256];
    for (ULONG& colour : s_colours)
        colour = random.bits() & 0xFFFFFF;
    ENGCALLBACKS callbacks{};
    callbacks.PALOBJ_cGetColors = [](PALOBJ*, ULONG first, ULONG count, ULONG* colours) {
        for (ULONG i = 0; i < count; ++i)
            colours[i] = s_colours[first + i];
        return count;
    };
    LXTakeEngineCallbacks(&callbacks);
    PALOBJ gwes_palette{};
    driver_->SetPalette(&gwes_palette, 0, 0, 256);
    ASSERT_EQ(palette_[7], s_colours[7]);
    ASSERT_NO_FATAL_FAILURE(expect_scaled_as_reference(random, *driver_, view));
}

// Ratios in large terms, the half and three-quarter zooms unreduced: the scaled edges of a
// rectangle no longer fit 32-bit products.
TEST_F(TransferTest, ScalerMatchesTheReferenceForRatiosInLargeTerms) {
    struct Ratio {
        LONG num, den;
    } ratios[] = {{1000003, 2000006}, {3 * 999983, 4 * 999983}, {5 * 99991, 8 * 99991}};
    unsigned seed = test_seed();
    SCOPED_TRACE(testing::Message() << "LX_TRANSFER_SEED=" << seed);
    Random random(seed);
    for (ULONG bpp : {8u, 16u, 32u}) {
        for (const Orientations& o : {kOrientations[0], kOrientations[1]}) {
            for (const Ratio& ratio : ratios) {
                View view = random_view(random, bpp, o, 50, 50, 20, 60);
                configure(view);
                driver_->ScaleXNum = driver_->ScaleYNum = ratio.num;
                driver_->ScaleXDen = driver_->ScaleYDen = ratio.den;
                SCOPED_TRACE(testing::Message()
                             << bpp << " bpp at " << o.virtual_angle << ", " << ratio.num << "/" << ratio.den
                             << ", " << view.width << " x " << view.height);
                Pixels frame(LONG(view.width), LONG(view.height), bpp);
                fill_frame(random, frame, driver_->ColorMask);
                driver_->VirtualFrameBuffer = &frame.surface;
                ASSERT_TRUE(driver_->SelectTransferRoutines());
                ASSERT_NO_FATAL_FAILURE(expect_scaled_as_reference(random, *driver_, view));
            }
        }
    }
}

// Views of a few hundred pixels: long enough rows for the whole-register kernels of the half and
// three-quarter zooms, for chunks of columns and for full groups of turned rows, with the screen's
// right and bottom edges cutting blocks. Each set of kernels this processor has, forced in turn.
TEST_F(TransferTest, ScalerMatchesTheReferenceOnWideViews) {
    struct Case {
        ULONG bpp;
        bool palette;
    } depths[] = {{8, false}, {8, true}, {16, false}, {24, false}, {32, false}};
    struct Zoom {
        LONG x, y;
    } zooms[] = {{50, 50}, {75, 75}, {50, 75}, {75, 50}, {66, 66}};
    for (ULONG i = 0; i < 256; ++i)
        palette_[i] = i % 5 == 0 ? 0 : i % 5 == 1 ? 0xFFFFFF : (i * 0x9E3779B1u) & 0xFFFFFF;
    unsigned seed = test_seed();
    SCOPED_TRACE(testing::Message() << "LX_TRANSFER_SEED=" << seed);
    Random random(seed);
    for (LXScaleKernels kernel : kernel_forms()) {
        SCOPED_TRACE(form_name(kernel));
        for (const Case& depth : depths) {
            // 24 bits have no kernels; a palette's colours are averaged one block at a time.
            if (kernel == LXScaleKernels::Avx2 && (depth.bpp == 24 || depth.palette)) continue;
            for (const Orientations& o : kOrientations) {
                for (const Zoom& zoom : zooms) {
                    View view = random_view(random, depth.bpp, o, zoom.x, zoom.y, 150, 300);
                    configure(view, depth.palette);
                    // Off, halving and to black: the whole-register kernels average again the greys
                    // they cannot tell apart.
                    driver_->Config.Darken = DWORD(random.in(0, 2) * 50);
                    SCOPED_TRACE(testing::Message()
                                 << depth.bpp << " bpp" << (depth.palette ? " with palette, " : ", ")
                                 << o.virtual_angle << " on " << o.panel_angle << ", zoom " << zoom.x << "/"
                                 << zoom.y << ", darken " << driver_->Config.Darken << ", " << view.width
                                 << " x " << view.height << " on " << view.panel_width << " x "
                                 << view.panel_height);
                    Pixels frame(LONG(view.width), LONG(view.height), depth.bpp);
                    fill_frame(random, frame, depth.palette ? 1 : driver_->ColorMask);
                    driver_->VirtualFrameBuffer = &frame.surface;
                    ASSERT_TRUE(driver_->SelectTransferRoutines());
                    driver_->ScaleTables.Kernels = kernel;
                    pan(random, *driver_);
                    ASSERT_NO_FATAL_FAILURE(expect_scaled_as_reference(random, *driver_, view));
                }
            }
        }
    }
}

// Blocks of any width: the fitting zoom codes on screens larger than the panel, and random ratios
// of each axis, a random rectangle and the whole view at a time, darkening off, halving and to
// black. Each set of kernels this processor has, forced in turn.
TEST_F(TransferTest, ScalerMatchesTheReferenceAtAnyRatio) {
    unsigned seed = test_seed();
    SCOPED_TRACE(testing::Message() << "LX_TRANSFER_SEED=" << seed);
    Random random(seed);
    constexpr LONG kRandomRatio = -1;
    const LONG zooms[] = {LX_ZOOM_FIT_WIDTH, LX_ZOOM_FIT_HEIGHT, LX_ZOOM_STRETCH, kRandomRatio, kRandomRatio};
    for (LXScaleKernels kernel : kernel_forms()) {
        SCOPED_TRACE(form_name(kernel));
        for (ULONG bpp : {8u, 16u, 24u, 32u}) {
            for (const Orientations& o :
                 {kOrientations[0], kOrientations[1], kOrientations[2], kOrientations[7]}) {
                for (LONG zoom : zooms) {
                    const DWORD pw = DWORD(random.in(40, 200)), ph = DWORD(random.in(40, 200));
                    const bool turned = (o.virtual_angle - o.panel_angle + 360) % 180 != 0;
                    // Between the panel's size and four times it.
                    const DWORD w = DWORD(LONG(turned ? ph : pw) * random.in(100, 400) / 100),
                                h = DWORD(LONG(turned ? pw : ph) * random.in(100, 400) / 100);
                    const LONG code = zoom == kRandomRatio ? 100 : zoom;
                    View view{bpp, w, h, o.virtual_angle, pw, ph, o.panel_angle, code, code};
                    configure(view);
                    if (zoom == kRandomRatio) {
                        driver_->ScaleXNum = random.in(1, 12);
                        driver_->ScaleXDen = driver_->ScaleXNum + random.in(1, 30);
                        driver_->ScaleYNum = random.in(1, 12);
                        driver_->ScaleYDen = driver_->ScaleYNum + random.in(0, 30);
                    }
                    driver_->Config.Darken = DWORD(random.in(0, 2) * 50);
                    SCOPED_TRACE(testing::Message()
                                 << bpp << " bpp, " << o.virtual_angle << " on " << o.panel_angle << ", zoom "
                                 << zoom << ", " << driver_->ScaleXNum << "/" << driver_->ScaleXDen << " x "
                                 << driver_->ScaleYNum << "/" << driver_->ScaleYDen << ", darken "
                                 << driver_->Config.Darken << ", " << w << " x " << h << " on " << pw << " x "
                                 << ph);
                    Pixels frame(LONG(w), LONG(h), bpp);
                    fill_frame(random, frame, driver_->ColorMask);
                    driver_->VirtualFrameBuffer = &frame.surface;
                    ASSERT_TRUE(driver_->SelectTransferRoutines());
                    driver_->ScaleTables.Kernels = kernel;
                    ASSERT_NO_FATAL_FAILURE(expect_scaled_as_reference(random, *driver_, view));
                }
            }
        }
    }
}

} // namespace
