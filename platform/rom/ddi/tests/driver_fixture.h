// A display driver loaded into a throw-away device image with a panel, enabled with the fake
// engine: its table, its PDEV and its primary surface.
#pragma once

#include "fake_engine.h"

#include <ce/ddi.h>
#include <ce/kernel.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class DriverTest : public testing::Test {
  protected:
    void TearDown() override;

    // Boots nothing: sets PROFILE, starts the panel, loads the registry TEXT (REGEDIT4 lines after
    // the header) and loads MODULE. False with a failure recorded when a step fails.
    bool load(const std::string& profile = "ppc-421-qvga", const std::string& registry = "",
              const char16_t* module = u"DDI.DLL", int panel_bpp = 0);
    // DrvEnableDriver with VERSION and SIZE into a table filled with 0xEE first.
    BOOL enable_driver(ULONG version = DDI_ENGINE_VERSION_5, ULONG size = DRVENABLEDATA_SIZE_5);
    // load, enable_driver, DrvGetModes, DrvEnablePDEV with the first mode and DrvEnableSurface.
    bool enable_all(const std::string& profile = "ppc-421-qvga", const std::string& registry = "",
                    int panel_bpp = 0);

    ULONG escape(ULONG code, ULONG in_size, const void* in, ULONG out_size, void* out);
    // Fills RECT of the primary with a solid colour through DrvAnyBlt (rop4 0xF0F0).
    void fill(RECTL rect, ULONG color);

    std::unique_ptr<cetest::TestImage> image_;
    HMODULE module_ = nullptr;
    ENGCALLBACKS callbacks_ = fake::callbacks();
    DRVENABLEDATA table_{};
    std::vector<BYTE> modes_;
    ULONG gdi_[37]{};
    DEVINFO devinfo_{};
    DHPDEV pdev_ = nullptr;
    SURFOBJ* surface_ = nullptr;
};
