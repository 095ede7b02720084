// The vendor drivers driven directly with the panel driver's test engine: the mode each reads from
// its own registry key, the monitor its PDEV sets and its surface draws on, and the refusals.
#include "fake_engine.h"

#include "support/test_device.h"

#include <ce/ddi.h>
#include <ce/kernel.h>
#include <cehost/monitor.h>
#include <cehost/profile.h>
#include <cehost/registry.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

namespace fs = std::filesystem;

// The defaulted comparison lets one EXPECT_EQ check all four numbers, and lets an optional mode be
// compared with a plain one or with nullopt.
struct Mode {
    DWORD width, height, bpp, refresh;
    bool operator==(const Mode&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in Mode's own namespace; a
// failure then reads "800 x 600 x 8 at 72" instead of a dump of bytes.
void PrintTo(const Mode& m, std::ostream* os) {
    *os << m.width << " x " << m.height << " x " << m.bpp << " at " << m.refresh;
}

// Holds what a test has opened: load() fills module_ and table_, and the test itself must store
// its PDEV in pdev_ and its surface in surface_. TearDown releases whichever of them are not null,
// so a test that fails halfway still cleans up.
class VendorDriver : public testing::Test {
  protected:
    // The order is the reverse of enabling: the surface belongs to the PDEV, and table_ points
    // into the module's code, so the module can go only after the last call through the table. The
    // registry is emptied so that no key reaches the next test.
    void TearDown() override {
        if (surface_) table_.DrvDisableSurface(pdev_);
        if (pdev_) table_.DrvDisablePDEV(pdev_);
        if (module_) FreeLibrary(module_);
        cehost::stop_monitors();
        cehost::clear_registry();
    }

    // A device whose one monitor of W x H x BPP hangs on ADAPTER, with every vendor driver in its
    // \Windows and REGISTRY (REGEDIT4 lines after the header); loads FILE and enables it.
    void load(const char16_t* file, const std::string& registry, const char* adapter, int w = 1024,
              int h = 768, int bpp = 16) {
        // The image comes first because host() turns a device path into the host path that the
        // drivers are copied to.
        image_ = std::make_unique<cetest::TestImage>("ppc-421-qvga");
        for (auto& entry : fs::directory_iterator(fs::path(cetest::build_dir()) / "device/vendor"))
            fs::copy_file(entry.path(), image_->host("Windows/" + entry.path().filename().string()),
                          fs::copy_options::overwrite_existing);
        // The monitor list is replaced whole, so the device has just the one monitor that the test
        // describes.
        cehost::Profile p = cehost::current_profile();
        p.monitors = {{adapter, w, h, bpp}};
        cehost::set_current_profile(p);
        std::string error;
        ASSERT_TRUE(cehost::start_monitors(error)) << error;
        // The REGEDIT4 header is added here; a case passes only its key sections.
        ASSERT_TRUE(cehost::load_registry_text("REGEDIT4\n\n" + registry, "test", error)) << error;
        module_ = LoadDriver(file);
        ASSERT_NE(module_, nullptr) << GetLastError();
        // The one entry looked up by name. Later calls to the driver go through the table it
        // fills.
        auto enable = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(module_, "DrvEnableDriver"));
        ASSERT_NE(enable, nullptr);
        // Hands the driver the fake engine's callbacks and receives its entry points in table_,
        // which is all zero until this succeeds.
        ASSERT_TRUE(enable(DDI_ENGINE_VERSION_5, DRVENABLEDATA_SIZE_5, &table_, &callbacks_));
    }

    // The one mode DrvGetModes lists, or nothing (with the last error it set).
    std::optional<Mode> listed_mode() {
        // The driver is asked twice: a null buffer gets the size needed, then a real buffer gets
        // the mode. A size of 0 is a refusal, and returning at once leaves the last error for the
        // caller to check.
        ULONG size = table_.DrvGetModes(nullptr, 0, nullptr);
        if (size == 0) return std::nullopt;
        // The size of exactly one DEVMODEW shows that the driver lists a single mode.
        EXPECT_EQ(size, DEVMODEW_SIZE_4);
        DEVMODEW m{};
        EXPECT_EQ(table_.DrvGetModes(nullptr, sizeof m, &m), size);
        return Mode{m.dmPelsWidth, m.dmPelsHeight, m.dmBitsPerPel, m.dmDisplayFrequency};
    }

    // Asks for a mode by size and depth alone; the refresh stays 0 in the request. The driver
    // fills gdi_ and devinfo_. A null result leaves the last error for the test to read.
    DHPDEV enable_pdev(DWORD width, DWORD height, DWORD bpp) {
        DEVMODEW m{};
        m.dmSize = DEVMODEW_SIZE_4;
        m.dmPelsWidth = width;
        m.dmPelsHeight = height;
        m.dmBitsPerPel = bpp;
        // GDIINFO travels as a plain array of ULONGs in this interface, hence the cast.
        return table_.DrvEnablePDEV(&m, nullptr, 0, nullptr, sizeof gdi_, reinterpret_cast<ULONG*>(&gdi_),
                                    sizeof devinfo_, &devinfo_, nullptr, nullptr, nullptr);
    }

    std::unique_ptr<cetest::TestImage> image_;
    HMODULE module_ = nullptr;
    // Kept as a member so that the callbacks last as long as the loaded driver that was given
    // them.
    ENGCALLBACKS callbacks_ = fake::callbacks();
    DRVENABLEDATA table_{};
    GDIINFO gdi_{};
    DEVINFO devinfo_{};
    // Set by the test from enable_pdev(); a test that disables the PDEV itself must set this back
    // to null, or TearDown would disable it twice.
    DHPDEV pdev_ = nullptr;
    SURFOBJ* surface_ = nullptr;
};

// One REGEDIT4 section under Drivers\Display. Backslashes in PATH name subkeys, as in
// "Presenter-to-Go\\Status", and VALUES is one or more lines joined by newlines, without the last
// one.
std::string key(const std::string& path, const std::string& values) {
    return "[HKEY_LOCAL_MACHINE\\Drivers\\Display\\" + path + "]\n" + values + "\n";
}

struct ModeCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within its suite.
    const char* name;
    const char16_t* file;
    std::string registry;
    Mode mode;
};
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

// The parameter is added here and not in VendorDriver, so the plain TEST_F tests can use the same
// fixture without one.
class VendorModes : public VendorDriver, public testing::WithParamInterface<ModeCase> {};

// Listing depends on the registry alone: the monitor hangs on SSD.DLL whichever driver is loaded,
// and the 1280 x 1024 case is listed although the monitor is only 1024 x 768.
TEST_P(VendorModes, ListTheModeTheirKeyHolds) {
    const ModeCase& c = GetParam();
    load(c.file, c.registry, "SSD.DLL");
    EXPECT_EQ(listed_mode(), c.mode);
}

// The dwords are hexadecimal: 0x320 is 800, 0x258 is 600 and 0x48 is 72. DriverFlags is no part of
// the mode and must not disturb reading it. VendorRefusals uses this key too.
const std::string kVoyager800 =
    key("PCARDVGA", "\"CxScreen\"=dword:00000320\n\"CyScreen\"=dword:00000258\n\"Bpp\"=dword:00000008\n"
                    "\"VRefresh\"=dword:00000048\n\"DriverFlags\"=dword:00000002");

// Covers both ways of keeping a mode. Without a refresh value the Voyager gets 60; PresenterToGoSD
// fills only the Status key, so the first key must fail and the second be tried. FlyPresenter's
// names give its codes in decimal and its registry lines in hexadecimal: 0x1a is 26, which stands
// for 240 x 320.
INSTANTIATE_TEST_SUITE_P(
    Registry, VendorModes,
    testing::Values(
        ModeCase{"Voyager", u"PCARDVGA.DLL", kVoyager800, {800, 600, 8, 72}},
        ModeCase{"VoyagerWithoutRefresh",
                 u"PCARDVGA.DLL",
                 key("PCARDVGA",
                     "\"CxScreen\"=dword:00000280\n\"CyScreen\"=dword:000001e0\n\"Bpp\"=dword:00000010"),
                 {640, 480, 16, 60}},
        ModeCase{"PresenterToGoCF",
                 u"PresenterToGo.DLL",
                 key("Presenter-to-Go", "\"CxScreen\"=dword:00000400\n\"CyScreen\"=dword:00000300\n"
                                        "\"Bpp\"=dword:00000010\n\"Refresh\"=dword:00000055"),
                 {1024, 768, 16, 85}},
        ModeCase{"PresenterToGoSD",
                 u"PresenterToGo.DLL",
                 key("Presenter-to-Go\\Status", "\"cxScreen\"=dword:00000500\n\"cyScreen\"=dword:00000400\n"
                                                "\"Bpp\"=dword:00000008\n\"Refresh\"=dword:0000004b"),
                 {1280, 1024, 8, 75}},
        ModeCase{"Icuiti",
                 u"SSD.DLL",
                 key("SSD",
                     "\"CxScreen\"=dword:00000280\n\"CyScreen\"=dword:000001e0\n\"BPP\"=dword:00000010\n"
                     "\"Freq\"=dword:0000003c"),
                 {640, 480, 16, 60}},
        ModeCase{"ToshibaE800",
                 u"TOSEXVGA.DLL",
                 key("TOSEXVGA",
                     "\"width\"=dword:00000320\n\"height\"=dword:00000258\n\"bpp\"=dword:00000010\n"
                     "\"frequency\"=dword:0000003c"),
                 {800, 600, 16, 60}},
        ModeCase{"FlyPresenter17",
                 u"DDI_FlyPresenter.DLL",
                 key("FlyPresenter_CF", "\"Action\"=dword:00000011"),
                 {640, 480, 16, 60}},
        ModeCase{"FlyPresenter19",
                 u"DDI_FlyPresenter.DLL",
                 key("FlyPresenter_CF", "\"Action\"=dword:00000013"),
                 {1024, 768, 16, 60}},
        ModeCase{"FlyPresenter26",
                 u"DDI_FlyPresenter.DLL",
                 key("FlyPresenter_CF", "\"Action\"=dword:0000001a"),
                 {240, 320, 16, 60}},
        ModeCase{"FlyPresenter33",
                 u"DDI_FlyPresenter.DLL",
                 key("FlyPresenter_CF", "\"Action\"=dword:00000021"),
                 {640, 480, 16, 30}},
        ModeCase{"FlyPresenter49",
                 u"DDI_FlyPresenter.DLL",
                 key("FlyPresenter_CF", "\"Action\"=dword:00000031"),
                 {640, 480, 16, 25}},
        ModeCase{"ToshibaE740Code0",
                 u"ATIVGA.DLL",
                 key("ati", "\"CurrentMode\"=dword:00000000"),
                 {640, 480, 8, 60}},
        ModeCase{"ToshibaE740Code1",
                 u"ATIVGA.DLL",
                 key("ati", "\"CurrentMode\"=dword:00000001"),
                 {640, 480, 16, 60}},
        ModeCase{"ToshibaE740Code2",
                 u"ATIVGA.DLL",
                 key("ati", "\"CurrentMode\"=dword:00000002"),
                 {800, 600, 8, 75}}),
    [](const auto& info) { return std::string(info.param.name); });

// Has no expected mode, since each of these registries must be refused in the same way.
struct UnreadableCase {
    const char* name;
    const char16_t* file;
    std::string registry;
};
void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

class VendorUnreadable : public VendorDriver, public testing::WithParamInterface<UnreadableCase> {};

// Both entries have to refuse by themselves: DrvEnablePDEV must fail on an unreadable mode even
// when the caller has ignored what DrvGetModes said.
TEST_P(VendorUnreadable, ListNoModeAndEnableNoPdev) {
    const UnreadableCase& c = GetParam();
    load(c.file, c.registry, "PCARDVGA.DLL");
    SetLastError(0);
    EXPECT_EQ(listed_mode(), std::nullopt);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    // Cleared again so that the error checked below comes from DrvEnablePDEV and is not left over
    // from the listing.
    SetLastError(0);
    // Stored in pdev_ even though null is expected; if the driver did enable one, TearDown would
    // disable it.
    pdev_ = enable_pdev(640, 480, 16);
    EXPECT_EQ(pdev_, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    // Null pixels mean that the monitor was given no screen.
    EXPECT_EQ(cehost::monitor_screen(0).pixels, nullptr);
}

// Action 0x14 is 20, which is not in the code table, and the sizes beside it must not be used
// instead. The e740 knows codes 0 to 2, so 3 fails. Depth is required, unlike the refresh, and a
// width kept as text is no DWORD even though it reads "640".
INSTANTIATE_TEST_SUITE_P(
    Registry, VendorUnreadable,
    testing::Values(
        UnreadableCase{"FlyPresenterUnknownAction", u"DDI_FlyPresenter.DLL",
                       key("FlyPresenter_CF", "\"Action\"=dword:00000014\n\"CxScreen\"=dword:00000280\n"
                                              "\"CyScreen\"=dword:000001e0")},
        UnreadableCase{"FlyPresenterNoAction", u"DDI_FlyPresenter.DLL", ""},
        UnreadableCase{"ToshibaE740UnknownCode", u"ATIVGA.DLL", key("ati", "\"CurrentMode\"=dword:00000003")},
        UnreadableCase{"ToshibaE740NoCode", u"ATIVGA.DLL", ""},
        UnreadableCase{"VoyagerWithoutDepth", u"PCARDVGA.DLL",
                       key("PCARDVGA", "\"CxScreen\"=dword:00000280\n\"CyScreen\"=dword:000001e0")},
        UnreadableCase{
            "VoyagerWidthAsText", u"PCARDVGA.DLL",
            key("PCARDVGA", "\"CxScreen\"=\"640\"\n\"CyScreen\"=dword:000001e0\n\"Bpp\"=dword:00000010")}),
    [](const auto& info) { return std::string(info.param.name); });

// Action 0x12 is 18, which stands for 800 x 600 x 16, smaller than the 1024 x 768 monitor. The
// test follows that mode from the PDEV to the surface, to a drawn pixel and back to a dark
// monitor.
TEST_F(VendorDriver, EnablesTheModeOnItsMonitorAndDrawsThere) {
    load(u"DDI_FlyPresenter.DLL", key("FlyPresenter_CF", "\"Action\"=dword:00000012"),
         "DDI_FlyPresenter.DLL");
    pdev_ = enable_pdev(800, 600, 16);
    ASSERT_NE(pdev_, nullptr) << GetLastError();
    EXPECT_EQ(gdi_.ulHorzRes, 800u);
    EXPECT_EQ(gdi_.ulVertRes, 600u);
    EXPECT_EQ(gdi_.cBitsPixel, 16u);
    // At 16 bits a pixel holds its colour directly, so the device must not claim a palette.
    EXPECT_EQ(gdi_.flRaster & RC_PALETTE, 0u);
    // The screen takes the size of the mode, not that of the monitor.
    cehost::MonitorScreen screen = cehost::monitor_screen(0);
    EXPECT_EQ(screen.width, 800);
    EXPECT_EQ(screen.height, 600);
    EXPECT_EQ(screen.bpp, 16);
    // The fake engine's surface handle is the address of its SURFOBJ, which is why the cast works.
    surface_ = reinterpret_cast<SURFOBJ*>(table_.DrvEnableSurface(pdev_));
    ASSERT_NE(surface_, nullptr);
    // The surface lies directly on the monitor's pixels, so drawing needs no copy to become
    // visible.
    EXPECT_EQ(surface_->pvScan0, screen.pixels);
    EXPECT_EQ(surface_->sizlBitmap.cx, 800);
    // 800 pixels of 2 bytes each.
    EXPECT_EQ(surface_->lDelta, 1600);

    // All five red bits of a 5-6-5 pixel, which the monitor shows as 0xFF0000.
    fake::Brush red(0xF800);
    // The right and bottom edges are excluded, so this covers columns 798 and 799 of rows 0 and 1,
    // up against the screen's right edge.
    RECTL area{798, 0, 800, 2};
    // 0xF0F0 copies the brush alone, so source, mask and colour translation can be null.
    ASSERT_TRUE(table_.DrvAnyBlt(surface_, nullptr, nullptr, nullptr, nullptr, nullptr, &area, nullptr,
                                 nullptr, &red.bo, nullptr, 0xF0F0, 0, 0));
    // The last pixel inside the area, then its neighbours just outside: one column to the left and
    // one row below.
    EXPECT_EQ(cehost::monitor_pixel(0, 799, 1), 0xFF0000u);
    EXPECT_EQ(cehost::monitor_pixel(0, 797, 1), 0u);
    EXPECT_EQ(cehost::monitor_pixel(0, 799, 2), 0u);

    // Disabled here, not in TearDown, because the monitor is checked afterwards; the fields are
    // set to null so that TearDown does not do it again.
    table_.DrvDisableSurface(pdev_);
    surface_ = nullptr;
    table_.DrvDisablePDEV(pdev_);
    pdev_ = nullptr;
    int w = 0, h = 0;
    // With the PDEV gone the monitor is back at its own 1024 x 768 and wholly black.
    EXPECT_EQ(cehost::monitor_rgb(0, w, h), std::vector<uint32_t>(size_t(1024) * 768, 0));
    EXPECT_EQ(cehost::monitor_screen(0).pixels, nullptr);
}

// CurrentMode 0 is 640 x 480 x 8, where a pixel is an index and its colour depends on the palette.
TEST_F(VendorDriver, SetsTheMonitorsPaletteAtEightBits) {
    load(u"ATIVGA.DLL", key("ati", "\"CurrentMode\"=dword:00000000"), "ATIVGA.DLL", 640, 480, 8);
    pdev_ = enable_pdev(640, 480, 8);
    ASSERT_NE(pdev_, nullptr) << GetLastError();
    EXPECT_NE(gdi_.flRaster & RC_PALETTE, 0u);
    EXPECT_EQ(fake::last_palette().mode, PAL_INDEXED);
    surface_ = reinterpret_cast<SURFOBJ*>(table_.DrvEnableSurface(pdev_));
    ASSERT_NE(surface_, nullptr);
    // Writes index 2 into the fourth pixel of the top row, past the driver's drawing. In 3-3-2 the
    // low two bits are blue, and 2 of 3 gives 170, or 0xAA.
    static_cast<BYTE*>(surface_->pvScan0)[3] = 2;
    EXPECT_EQ(cehost::monitor_pixel(0, 3, 0), 0x0000AAu);  // the default 3-3-2 palette: blue 2 of 3
    fake::Palette palette({0x000000, 0x00FF00, 0x123456}); // COLORREFs: 0x00BBGGRR
    // Replaces entries 0 to 2. The pixel itself is not written again, so its new colour can come
    // only from the palette: entry 2, 0x123456, has blue 0x12, green 0x34 and red 0x56, which
    // reads 0x563412 as RGB.
    ASSERT_TRUE(table_.DrvSetPalette(pdev_, &palette.po, 0, 0, 3));
    EXPECT_EQ(cehost::monitor_pixel(0, 3, 0), 0x563412u);
}

struct RefusalCase {
    const char* name;
    int monitor_width, monitor_height, monitor_bpp;
    const char* adapter;      // the monitor's
    DWORD width, height, bpp; // asked of DrvEnablePDEV
    // The last error expected, which tells the reasons for refusing apart.
    DWORD error;
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case reads a good mode from the registry, so a refusal here comes from the monitor or from
// the mode asked for.
class VendorRefusals : public VendorDriver, public testing::WithParamInterface<RefusalCase> {};

// The Voyager's registry holds 800 x 600 x 8.
TEST_P(VendorRefusals, EnableNoPdevAndLeaveTheMonitorDark) {
    const RefusalCase& c = GetParam();
    load(u"PCARDVGA.DLL", kVoyager800, c.adapter, c.monitor_width, c.monitor_height, c.monitor_bpp);
    // Cleared so that an error left by loading cannot pass for the refusal's own.
    SetLastError(0);
    pdev_ = enable_pdev(c.width, c.height, c.bpp);
    EXPECT_EQ(pdev_, nullptr);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(cehost::monitor_screen(0).pixels, nullptr);
}

// Each case breaks one condition and keeps the others: the adapter's name, the width (640 under
// 800), the height (480 under 600), the depth (4 under 8), and last a request that differs from
// the registry's mode on a monitor that could show it.
INSTANTIATE_TEST_SUITE_P(
    Monitors, VendorRefusals,
    testing::Values(
        RefusalCase{"NoMonitorOnItsAdapter", 1024, 768, 16, "SSD.DLL", 800, 600, 8, ERROR_NOT_READY},
        RefusalCase{"MonitorTooNarrow", 640, 768, 16, "PCARDVGA.DLL", 800, 600, 8, ERROR_NOT_SUPPORTED},
        RefusalCase{"MonitorTooShort", 1024, 480, 16, "PCARDVGA.DLL", 800, 600, 8, ERROR_NOT_SUPPORTED},
        RefusalCase{"MonitorTooShallow", 1024, 768, 4, "PCARDVGA.DLL", 800, 600, 8, ERROR_NOT_SUPPORTED},
        RefusalCase{"AnotherModeAskedFor", 1024, 768, 16, "PCARDVGA.DLL", 640, 480, 8,
                    ERROR_INVALID_PARAMETER}),
    [](const auto& info) { return std::string(info.param.name); });

// Only its file name tells the driver which key is its own.
TEST_F(VendorDriver, RefusesToLoadUnderAFileNameNoVendorHas) {
    // Sets up its own image because load() expects the driver to load. The file is a copy of a
    // working driver, so only its name can be the cause.
    image_ = std::make_unique<cetest::TestImage>("ppc-421-qvga");
    fs::copy_file(fs::path(cetest::build_dir()) / "device/vendor/PCARDVGA.DLL",
                  image_->host("Windows/OTHER.DLL"));
    EXPECT_EQ(LoadDriver(u"OTHER.DLL"), nullptr);
    // The error Windows gives when a module's DllMain returns FALSE.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DLL_INIT_FAILED));
}

} // namespace
