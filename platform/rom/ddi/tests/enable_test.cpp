// Enabling DDI.DLL: engine versions and table sizes, the mode list, GDIINFO and DEVINFO, the
// primary surface over the panel, device bitmaps, palettes, masks, contrast and power.
#include "driver_fixture.h"

#include <cehost/hardware.h>

#include <cstring>

namespace {

// Adds nothing to the fixture. The tests call load or enable_all themselves, because they differ
// in profile, registry text and panel depth.
class Enable : public DriverTest {};

// One call of DrvEnableDriver and its outcome. When taken is false, filled is 0, so the whole
// table must keep its fill pattern.
struct VersionCase {
    ULONG version;
    ULONG size;
    bool taken;
    ULONG filled; // bytes of the table written
};
const VersionCase kVersionCases[] = {
    {DDI_ENGINE_VERSION_5, DRVENABLEDATA_SIZE_5, true, 116},
    {DDI_ENGINE_VERSION_4, DRVENABLEDATA_SIZE_4, true, 112},
    {DDI_ENGINE_VERSION_2, DRVENABLEDATA_SIZE_2, true, 108},
    {DDI_ENGINE_VERSION_2, DRVENABLEDATA_SIZE_5, true, 108}, // a version never gets more than its table
    {0x30001, DRVENABLEDATA_SIZE_5, false, 0},
    {DDI_ENGINE_VERSION_5, 100, false, 0},
};

// enable_driver refills the table with 0xEE before every call, so no case sees entries left by the
// one before.
TEST_F(Enable, TakesEachEngineVersionWithItsTableSize) {
    ASSERT_TRUE(load());
    for (const VersionCase& c : kVersionCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.version << " " << std::dec << c.size);
        EXPECT_EQ(enable_driver(c.version, c.size), c.taken ? TRUE : FALSE);
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&table_);
        // The scan starts at the first byte the driver may not touch. For version 4 that is byte
        // 112, so bytes 112 to 115, where version 5 has one more entry, must still be 0xEE.
        for (ULONG at = c.filled; at < sizeof(table_); ++at)
            ASSERT_EQ(bytes[at], 0xEE) << "byte " << at << " written";
        // A refused table holds 0xEE bytes, not pointers. The non-null checks below would pass on
        // them without proving anything.
        if (!c.taken) continue;
        EXPECT_NE(table_.DrvEnablePDEV, nullptr);
        EXPECT_NE(table_.DrvAnyBlt, nullptr);
        EXPECT_NE(table_.DrvEscape, nullptr);
        EXPECT_EQ(table_.DrvStartDoc, nullptr);
        // Below 112 bytes this entry is still 0xEE fill, which is also non-null, so it is checked
        // only where the driver wrote it.
        if (c.filled >= 112) {
            EXPECT_NE(table_.DrvGradientFill, nullptr);
        }
        if (c.filled >= 116) {
            EXPECT_NE(table_.DrvAlphaBlend, nullptr);
        }
    }
    // DisplayInit is found by its export name, since it is not an entry of the driver table.
    auto init = reinterpret_cast<PFN_DisplayInit>(GetProcAddress(module_, "DisplayInit"));
    ASSERT_NE(init, nullptr);
    EXPECT_TRUE(init(nullptr, 1));
}

// The stored angle 0x5A is 90 degrees. That mode leads the list and the remaining orientations
// follow in ascending order: 0, 180, 270.
TEST_F(Enable, ListsTheCurrentRotationFirstThenTheOthers) {
    ASSERT_TRUE(
        load("ppc-421-qvga", "[HKEY_LOCAL_MACHINE\\System\\GDI\\Rotation]\n\"Angle\"=dword:0000005a\n"));
    ASSERT_TRUE(enable_driver());
    // A null buffer asks only for the size needed, here four records.
    ULONG size = table_.DrvGetModes(nullptr, 0, nullptr);
    ASSERT_EQ(size, 4 * DEVMODEW_SIZE_4);
    std::vector<DEVMODEW> modes(4);
    EXPECT_EQ(table_.DrvGetModes(nullptr, size, modes.data()), size);
    // Width, height and orientation of each mode. 90 and 270 degrees swap the panel's 240 x 320 to
    // 320 x 240.
    const DWORD expect[4][3] = {
        {320, 240, DMDO_90}, {240, 320, DMDO_0}, {240, 320, DMDO_180}, {320, 240, DMDO_270}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(modes[i].dmSize, DEVMODEW_SIZE_4);
        EXPECT_EQ(modes[i].dmPelsWidth, expect[i][0]);
        EXPECT_EQ(modes[i].dmPelsHeight, expect[i][1]);
        EXPECT_EQ(modes[i].dmDisplayOrientation, expect[i][2]);
        EXPECT_EQ(modes[i].dmBitsPerPel, 16u);
        EXPECT_TRUE(modes[i].dmFields & DM_DISPLAYORIENTATION);
    }
    // A buffer for one mode gets one.
    EXPECT_EQ(table_.DrvGetModes(nullptr, DEVMODEW_SIZE_4 + 10, modes.data()), DEVMODEW_SIZE_4);
    // Ten bytes cannot hold even one record, so the result is 0, not a partial record.
    EXPECT_EQ(table_.DrvGetModes(nullptr, 10, modes.data()), 0u);
}

TEST_F(Enable, OlderSystemsGetTheShortModeRecord) {
    ASSERT_TRUE(load("hpc-30-wide"));
    ASSERT_TRUE(enable_driver());
    ASSERT_EQ(table_.DrvGetModes(nullptr, 0, nullptr), DEVMODEW_SIZE_3);
    // Four guard bytes of 0xAB follow the record, to show a write that runs past its end.
    std::vector<BYTE> bytes(DEVMODEW_SIZE_3 + 4, 0xAB);
    EXPECT_EQ(table_.DrvGetModes(nullptr, DEVMODEW_SIZE_3, reinterpret_cast<DEVMODEW*>(bytes.data())),
              DEVMODEW_SIZE_3);
    DEVMODEW m{};
    // The short record is copied into a zeroed full-size structure, so its fields can be read
    // without reaching beyond the bytes the driver supplied.
    std::memcpy(&m, bytes.data(), DEVMODEW_SIZE_3);
    EXPECT_EQ(m.dmSize, DEVMODEW_SIZE_3);
    EXPECT_EQ(m.dmPelsWidth, 640u);
    EXPECT_EQ(m.dmPelsHeight, 240u);
    EXPECT_EQ(bytes[DEVMODEW_SIZE_3], 0xAB); // nothing past the record
}

TEST_F(Enable, PdevDescribesThePanel) {
    ASSERT_TRUE(enable_all());
    GDIINFO g{};
    // gdi_ is a plain ULONG array, so its bytes are copied into a GDIINFO before the fields are
    // read by name.
    std::memcpy(&g, gdi_, sizeof(g));
    EXPECT_EQ(g.ulHorzRes, 240u);
    EXPECT_EQ(g.ulVertRes, 320u);
    EXPECT_EQ(g.cBitsPixel, 16u);
    EXPECT_EQ(g.ulNumColors, 65536u);
    EXPECT_EQ(g.flRaster & RC_PALETTE, 0u);
    EXPECT_EQ(g.ulLogPixelsX, 96u);
    EXPECT_EQ(g.ulLogPixelsY, 96u);
    EXPECT_NE(g.flShadeBlend, 0u);
    EXPECT_TRUE(devinfo_.flGraphicsCaps & GCAPS_CAN_ROTATE);
    // The fake engine keeps the arguments of the latest EngCreatePalette call, which shows what
    // palette the driver asked for while it was being enabled.
    EXPECT_EQ(fake::last_palette().mode, PAL_BITFIELDS);
    EXPECT_EQ(fake::last_palette().red, 0xF800u);
    ULONG* masks = table_.DrvGetMasks(pdev_);
    ASSERT_NE(masks, nullptr);
    // RGB565 masks: five bits of red from bit 11, six of green from bit 5 and five of blue from
    // bit 0. They must agree with the palette masks above.
    EXPECT_EQ(masks[0], 0xF800u);
    EXPECT_EQ(masks[1], 0x07E0u);
    EXPECT_EQ(masks[2], 0x001Fu);
}

TEST_F(Enable, CapsOf144BytesLeaveTheRestAlone) {
    ASSERT_TRUE(load());
    ASSERT_TRUE(enable_driver());
    std::vector<DEVMODEW> modes(4);
    table_.DrvGetModes(nullptr, sizeof(DEVMODEW) * 4, modes.data());
    // 37 ULONGs are 148 bytes, one ULONG more than the 144 bytes offered to the driver. caps[36]
    // is therefore the first value it must leave at 0xCDCDCDCD.
    ULONG caps[37];
    std::memset(caps, 0xCD, sizeof(caps));
    pdev_ = table_.DrvEnablePDEV(&modes[0], nullptr, 0, nullptr, GDIINFO_SIZE_4, caps, sizeof(devinfo_),
                                 &devinfo_, nullptr, nullptr, nullptr);
    ASSERT_NE(pdev_, nullptr);
    EXPECT_EQ(caps[36], 0xCDCDCDCDu);
    EXPECT_EQ(caps[4], 240u);
    // Too small a caps record, or a mode the panel has not, gives no PDEV.
    EXPECT_EQ(table_.DrvEnablePDEV(&modes[0], nullptr, 0, nullptr, 100, caps, 0, nullptr, nullptr, nullptr,
                                   nullptr),
              nullptr);
    // Only the width differs from a mode the driver listed itself, so the refusal can come from
    // nothing but the size mismatch.
    DEVMODEW odd = modes[0];
    odd.dmPelsWidth = 200;
    EXPECT_EQ(table_.DrvEnablePDEV(&odd, nullptr, 0, nullptr, sizeof(caps), caps, 0, nullptr, nullptr,
                                   nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(Enable, PrimarySurfaceIsThePanelMemory) {
    ASSERT_TRUE(enable_all());
    const cehost::PanelGlass& g = cehost::panel_glass();
    EXPECT_EQ(surface_->pvScan0, g.pixels);
    // 240 pixels of 2 bytes each make 480 bytes a row. The delta is positive because the surface
    // is top-down.
    EXPECT_EQ(surface_->lDelta, 480);
    EXPECT_EQ(surface_->sizlBitmap.cx, 240);
    EXPECT_EQ(surface_->sizlBitmap.cy, 320);
    EXPECT_EQ(surface_->iBitmapFormat, BMF_16BPP);
    EXPECT_EQ(surface_->hsurf, surface_);
    EXPECT_EQ(surface_->dhpdev, pdev_);
    EXPECT_TRUE(surface_->fjBitmap & BMF_TOPDOWN);
    // The right and bottom edges are exclusive, so this rectangle is the single pixel (10, 20).
    // Full green in RGB565, 0x07E0, reads back from the panel as 0x00FF00, and the neighbour at x
    // = 11 stays black.
    fill({10, 20, 11, 21}, 0x07E0);
    EXPECT_EQ(cehost::panel_pixel(10, 20), 0x00FF00u);
    EXPECT_EQ(cehost::panel_pixel(11, 20), 0u);
}

// The stored angle 0x10E is 270 degrees, so the surface is 320 x 240 from the start and a row
// takes 320 * 2 = 640 bytes.
TEST_F(Enable, StartsInTheStoredRotationWhenThePanelHasIt) {
    ASSERT_TRUE(enable_all("ppc-421-qvga",
                           "[HKEY_LOCAL_MACHINE\\System\\GDI\\Rotation]\n\"Angle\"=dword:0000010e\n"));
    EXPECT_EQ(surface_->sizlBitmap.cx, 320);
    EXPECT_EQ(surface_->sizlBitmap.cy, 240);
    EXPECT_EQ(cehost::panel_glass().rotation, 270);
    EXPECT_EQ(surface_->lDelta, 640);
    // Memory (0, 0) at 270 shows at the glass's top-right corner.
    fill({0, 0, 1, 1}, 0xF800);
    // panel_pixel takes glass coordinates, which do not turn with the surface: the glass stays 240
    // wide, so x = 239 is its right edge.
    EXPECT_EQ(cehost::panel_pixel(239, 0), 0xFF0000u);
}

// This profile offers one orientation only. The stored 90 degrees must not reach the surface or
// the glass, and the mode list is a single record long.
TEST_F(Enable, AStoredRotationThePanelLacksIsIgnored) {
    ASSERT_TRUE(enable_all("ppc-420-qvga",
                           "[HKEY_LOCAL_MACHINE\\System\\GDI\\Rotation]\n\"Angle\"=dword:0000005a\n"));
    EXPECT_EQ(surface_->sizlBitmap.cx, 240);
    EXPECT_EQ(cehost::panel_glass().rotation, 0);
    EXPECT_FALSE(devinfo_.flGraphicsCaps & GCAPS_CAN_ROTATE);
    EXPECT_EQ(table_.DrvGetModes(nullptr, 0, nullptr), DEVMODEW_SIZE_4);
}

TEST_F(Enable, DeviceBitmapsAreDrawableSurfacesOfTheirFormat) {
    ASSERT_TRUE(enable_all());
    auto* bitmap = reinterpret_cast<SURFOBJ*>(table_.DrvCreateDeviceBitmap(pdev_, {3, 2}, BMF_24BPP));
    ASSERT_NE(bitmap, nullptr);
    // Three 24-bit pixels take 9 bytes, so rows are packed and not padded to a multiple of four.
    EXPECT_EQ(bitmap->lDelta, 9);
    EXPECT_EQ(bitmap->sizlBitmap.cx, 3);
    EXPECT_EQ(bitmap->hsurf, bitmap);
    fake::Brush brush(0x123456);
    // Covers just the last pixel of the last row, (2, 1), which is wrong at once if the stride or
    // the edges are.
    RECTL r{2, 1, 3, 2};
    // Rop4 0xF0F0 copies the pattern alone, so source, mask and translation can all be null.
    ASSERT_TRUE(table_.DrvAnyBlt(bitmap, nullptr, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr,
                                 &brush.bo, nullptr, 0xF0F0, 0, 0));
    EXPECT_EQ(fake::get(*bitmap, 2, 1), 0x123456u);
    EXPECT_EQ(fake::get(*bitmap, 0, 0), 0u);
    // Deletion takes the driver's own handle, dhsurf, not the surface pointer that creation
    // returned.
    table_.DrvDeleteDeviceBitmap(bitmap->dhsurf);
    // Format 0 is the panel's; nonsense is refused.
    auto* same = reinterpret_cast<SURFOBJ*>(table_.DrvCreateDeviceBitmap(pdev_, {1, 1}, 0));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->iBitmapFormat, BMF_16BPP);
    table_.DrvDeleteDeviceBitmap(same->dhsurf);
    // An empty size and an unknown format each give null.
    EXPECT_EQ(table_.DrvCreateDeviceBitmap(pdev_, {0, 1}, BMF_8BPP), nullptr);
    EXPECT_EQ(table_.DrvCreateDeviceBitmap(pdev_, {1, 1}, 42), nullptr);
}

TEST_F(Enable, EightBitPanelsTakeTheirPaletteFromSetPalette) {
    ASSERT_TRUE(enable_all("ppc-421-qvga", "", 8));
    GDIINFO g{};
    std::memcpy(&g, gdi_, sizeof(g));
    EXPECT_TRUE(g.flRaster & RC_PALETTE);
    EXPECT_EQ(g.ulNumColors, 256u);
    EXPECT_EQ(fake::last_palette().mode, PAL_INDEXED);
    EXPECT_EQ(fake::last_palette().count, 256u);
    EXPECT_EQ(table_.DrvGetMasks(pdev_), nullptr);
    // On an 8-bit panel 200 is a palette index, not a colour. The pixel is drawn before the
    // palette is set on purpose.
    fill({0, 0, 1, 1}, 200);
    std::vector<ULONG> colours(256, 0);
    colours[199] = 0x0000FF; // COLORREFs: red, green
    colours[200] = 0x00FF00;
    fake::Palette palette(colours);
    // Start 199 and count 2 replace entries 199 and 200. The pixel already drawn turns green
    // without a repaint, because the glass looks its index up when it is read.
    ASSERT_TRUE(table_.DrvSetPalette(pdev_, &palette.po, 0, 199, 2));
    EXPECT_EQ(cehost::panel_pixel(0, 0), 0x00FF00u);
    // The panel keeps red in the high byte, so COLORREF 0x0000FF is stored as 0xFF0000.
    EXPECT_EQ(cehost::panel_palette()[199], 0xFF0000u);
    // The last entry is 255, so a range starting at 256 is refused.
    EXPECT_FALSE(table_.DrvSetPalette(pdev_, &palette.po, 0, 256, 1));
}

TEST_F(Enable, RealizeColorFindsTheNearestEntryAndUnrealizeGivesItBack) {
    ASSERT_TRUE(load());
    ASSERT_TRUE(enable_driver());
    ULONG greys[] = {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF};
    // Each channel of 0x606060 is 96: 11 away from 0x55 (85) but 74 from 0xAA (170), so entry 1
    // wins.
    EXPECT_EQ(table_.DrvRealizeColor(PAL_INDEXED, 4, greys, 0x606060), 1u);
    EXPECT_EQ(table_.DrvUnrealizeColor(PAL_INDEXED, 4, greys, 2), 0xAAAAAAu);
    ULONG masks[] = {0xF800, 0x07E0, 0x001F};
    EXPECT_EQ(table_.DrvRealizeColor(PAL_BITFIELDS, 3, masks, 0x0000FF), 0xF800u); // COLORREF red
    // Five set bits of blue widen to a full 0xFF, which a COLORREF holds in its high byte.
    EXPECT_EQ(table_.DrvUnrealizeColor(PAL_BITFIELDS, 3, masks, 0x001F), 0xFF0000u);
    EXPECT_EQ(table_.DrvRealizeColor(PAL_BGR, 0, nullptr, 0x112233), 0x332211u);
    // An empty palette returns 0, which is also a valid index. Only the last error tells the two
    // apart.
    EXPECT_EQ(table_.DrvRealizeColor(PAL_INDEXED, 0, nullptr, 0x112233), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(Enable, ContrastAndPowerReachThePanel) {
    ASSERT_TRUE(enable_all());
    ULONG v = 0;
    // The second argument picks the command: 5 reads the maximum, 1 sets, 2 increases and 0 reads
    // the level. v carries the value in and the result out.
    ASSERT_TRUE(table_.DrvContrastControl(pdev_, 5, &v));
    EXPECT_EQ(v, ULONG(cehost::kPanelContrastMax));
    v = 3;
    ASSERT_TRUE(table_.DrvContrastControl(pdev_, 1, &v));
    v = 100;
    ASSERT_TRUE(table_.DrvContrastControl(pdev_, 2, &v)); // increase stops at the top
    EXPECT_EQ(v, ULONG(cehost::kPanelContrastMax));
    v = 99;
    EXPECT_FALSE(table_.DrvContrastControl(pdev_, 1, &v));
    // Reading the level back shows that the refused 99 changed nothing.
    ASSERT_TRUE(table_.DrvContrastControl(pdev_, 0, &v));
    EXPECT_EQ(v, ULONG(cehost::kPanelContrastMax));
    EXPECT_FALSE(table_.DrvContrastControl(pdev_, 9, &v));

    fill({0, 0, 1, 1}, 0xFFFF);
    // TRUE means off. The pixel returns to white after FALSE with no new drawing, so powering down
    // must leave the frame memory intact.
    table_.DrvPowerHandler(pdev_, TRUE);
    EXPECT_EQ(cehost::panel_pixel(0, 0), 0u);
    table_.DrvPowerHandler(pdev_, FALSE);
    EXPECT_EQ(cehost::panel_pixel(0, 0), 0xFFFFFFu);
}

TEST_F(Enable, DeclinesPointerShapes) {
    ASSERT_TRUE(enable_all());
    // 1 is SPS_DECLINE: the engine is to draw the pointer itself. An error would be 0.
    EXPECT_EQ(table_.DrvSetPointerShape(surface_, nullptr, nullptr, nullptr, 0, 0, 0, 0, nullptr, 0), 1u);
}

} // namespace
