/*
 * Takes the display driver through its life for the tests. load sets up the panel and registry and
 * loads the module, enable_driver fetches its function table, and enable_all goes on to the modes,
 * the PDEV and the surface. Each stage leaves its handle in the fixture for the next, and escape
 * and fill call through the table with those handles.
 */
#include "driver_fixture.h"

#include <cehost/hardware.h>
#include <cehost/profile.h>
#include <cehost/registry.h>

#include <cstring>

void DriverTest::TearDown() {
    // Undone in reverse order, since the table's functions live in the module; the checks allow
    // for a test that stopped partway.
    if (surface_) table_.DrvDisableSurface(pdev_);
    if (pdev_) table_.DrvDisablePDEV(pdev_);
    if (module_) FreeLibrary(module_);
    // The hook was taken from the module's table, so it must not outlast it.
    fake::set_realize_brush(nullptr);
    cehost::stop_panel();
    cehost::clear_registry();
}

bool DriverTest::load(const std::string& profile, const std::string& registry, const char16_t* module,
                      int panel_bpp) {
    image_ = std::make_unique<cetest::TestImage>(profile);
    // The depth is changed before the panel starts; 0 keeps the profile's own.
    if (panel_bpp) {
        cehost::Profile p = cehost::current_profile();
        p.panel.bpp = panel_bpp;
        cehost::set_current_profile(p);
    }
    std::string error;
    EXPECT_TRUE(cehost::start_panel(error)) << error;
    // The registry is filled before the module loads, so its settings are there from the driver's
    // first call.
    EXPECT_TRUE(cehost::load_registry_text("REGEDIT4\n\n" + registry, "test", error)) << error;
    module_ = LoadDriver(module);
    EXPECT_NE(module_, nullptr) << GetLastError();
    return module_ != nullptr;
}

BOOL DriverTest::enable_driver(ULONG version, ULONG size) {
    auto enable = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(module_, "DrvEnableDriver"));
    EXPECT_NE(enable, nullptr);
    if (!enable) return FALSE;
    // Entries the driver leaves unwritten hold 0xEE bytes and so differ from null.
    std::memset(&table_, 0xEE, sizeof(table_));
    BOOL ok = enable(version, size, &table_, &callbacks_);
    if (ok) fake::set_realize_brush(table_.DrvRealizeBrush);
    return ok;
}

bool DriverTest::enable_all(const std::string& profile, const std::string& registry, int panel_bpp) {
    if (!load(profile, registry, u"DDI.DLL", panel_bpp)) return false;
    EXPECT_TRUE(enable_driver());
    // Without a buffer the call returns the bytes needed; the second call fills them.
    ULONG size = table_.DrvGetModes(nullptr, 0, nullptr);
    EXPECT_GT(size, 0u);
    modes_.assign(size, 0);
    EXPECT_EQ(table_.DrvGetModes(nullptr, size, reinterpret_cast<DEVMODEW*>(modes_.data())), size);
    // The first mode in the list is the one enabled.
    pdev_ = table_.DrvEnablePDEV(reinterpret_cast<DEVMODEW*>(modes_.data()), nullptr, 0, nullptr,
                                 sizeof(gdi_), gdi_, sizeof(devinfo_), &devinfo_, nullptr, nullptr, nullptr);
    EXPECT_NE(pdev_, nullptr);
    if (!pdev_) return false;
    surface_ = reinterpret_cast<SURFOBJ*>(table_.DrvEnableSurface(pdev_));
    EXPECT_NE(surface_, nullptr);
    return surface_ != nullptr;
}

ULONG DriverTest::escape(ULONG code, ULONG in_size, const void* in, ULONG out_size, void* out) {
    return table_.DrvEscape(pdev_, surface_, code, in_size, const_cast<void*>(in), out_size, out);
}

void DriverTest::fill(RECTL rect, ULONG color) {
    fake::Brush brush(color);
    // 0xF0 yields the pattern alone, and with both bytes equal no mask is needed, so source and
    // mask stay null.
    EXPECT_TRUE(table_.DrvAnyBlt(surface_, nullptr, nullptr, nullptr, nullptr, nullptr, &rect, nullptr,
                                 nullptr, &brush.bo, nullptr, 0xF0F0, 0, 0));
}
