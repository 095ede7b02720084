// TESTDDI.DLL: the same driver, told by HKLM "Drivers\TestDDI" to refuse or fail a step, to lack
// optional entries or to report no rotation.
#include "driver_fixture.h"

#include <cehost/hardware.h>
#include <cehost/registry.h>

#include <string>

namespace {

// Loads the test build of the driver with chosen registry values and checks which entry points
// then fail, go missing or answer differently. load_with puts the values under the test key before
// the module loads, enable_driver fills table_, and enable_pdev calls through that table to set
// pdev_ and devinfo_, so the three must run in that order. Tests that load the module more than
// once clean up the fixture by hand between rounds.
class TestDriver : public DriverTest {
  protected:
    bool load_with(const std::string& values) {
        return load("ppc-421-qvga", "[HKEY_LOCAL_MACHINE\\Drivers\\TestDDI]\n" + values, u"TESTDDI.DLL");
    }
    // Keeps the result in pdev_ even when it is null, so a caller can check either the return
    // value or the field.
    DHPDEV enable_pdev() {
        std::vector<DEVMODEW> modes(4);
        table_.DrvGetModes(nullptr, sizeof(DEVMODEW) * 4, modes.data());
        pdev_ = table_.DrvEnablePDEV(&modes[0], nullptr, 0, nullptr, sizeof(gdi_), gdi_, sizeof(devinfo_),
                                     &devinfo_, nullptr, nullptr, nullptr);
        return pdev_;
    }
};

TEST_F(TestDriver, WithoutSwitchesItIsTheWholeDriver) {
    ASSERT_TRUE(load_with(""));
    ASSERT_TRUE(enable_driver());
    EXPECT_NE(table_.DrvGradientFill, nullptr);
    EXPECT_NE(table_.DrvAlphaBlend, nullptr);
    EXPECT_NE(table_.DrvContrastControl, nullptr);
    EXPECT_NE(table_.DrvPowerHandler, nullptr);
    ASSERT_NE(enable_pdev(), nullptr);
    EXPECT_TRUE(devinfo_.flGraphicsCaps & GCAPS_CAN_ROTATE);
}

TEST_F(TestDriver, FailLoadRefusesToAttach) {
    // The image and registry are set up by hand because load would also load the module and record
    // a failure when that is refused, which is the result wanted here.
    image_ = std::make_unique<cetest::TestImage>("ppc-421-qvga");
    std::string error;
    ASSERT_TRUE(cehost::load_registry_text(
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Drivers\\TestDDI]\n\"FailLoad\"=dword:1\n", "test", error))
        << error;
    EXPECT_EQ(LoadDriver(u"TESTDDI.DLL"), nullptr);
}

TEST_F(TestDriver, FailDisplayInitAnswersFalse) {
    using DisplayInitFn = BOOL(LPCWSTR, DWORD);
    for (const char* value : {"dword:1", "dword:0"}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(load_with(std::string("\"FailDisplayInit\"=") + value + "\n"));
        auto* display_init = reinterpret_cast<DisplayInitFn*>(GetProcAddressW(module_, u"DisplayInit"));
        ASSERT_NE(display_init, nullptr);
        // The comparison yields 0 or 1, so success must be exactly 1: "dword:1" expects 0 and
        // "dword:0" expects 1.
        EXPECT_EQ(display_init(nullptr, 1), std::string(value) == "dword:0");
        TearDown();
        module_ = nullptr;
    }
}

TEST_F(TestDriver, RefusedVersionsMakeTheEngineFallBack) {
    ASSERT_TRUE(
        load_with("\"RefuseVersions\"=hex(7):30,00,78,00,35,00,30,00,30,00,30,00,31,00,00,00,00,00\n"));
    EXPECT_FALSE(enable_driver(DDI_ENGINE_VERSION_5, DRVENABLEDATA_SIZE_5));
    EXPECT_TRUE(enable_driver(DDI_ENGINE_VERSION_4, DRVENABLEDATA_SIZE_4));
    EXPECT_NE(table_.DrvGradientFill, nullptr);
    // A single version as a DWORD.
    FreeLibrary(module_);
    module_ = nullptr;
    // load starts a panel itself, so the first one is stopped before the second round.
    cehost::stop_panel();
    ASSERT_TRUE(load_with("\"RefuseVersions\"=dword:00040001\n"));
    EXPECT_TRUE(enable_driver(DDI_ENGINE_VERSION_5, DRVENABLEDATA_SIZE_5));
    EXPECT_FALSE(enable_driver(DDI_ENGINE_VERSION_4, DRVENABLEDATA_SIZE_4));
}

// The steps run in this order, so the number also tells how far a round gets: with 1, DrvGetModes
// answers, enable_pdev returns null and the surface step is skipped.
struct StepCase {
    const char* value;
    int failing_step; // 0 modes, 1 PDEV, 2 surface
};
const StepCase kStepCases[] = {{"FailGetModes", 0}, {"FailEnablePDEV", 1}, {"FailEnableSurface", 2}};

TEST_F(TestDriver, EachEnableStepCanBeMadeToFail) {
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(load_with(std::string("\"") + c.value + "\"=dword:1\n"));
        ASSERT_TRUE(enable_driver());
        // With no buffer a working driver still returns a non-zero size, so 0 means failure.
        EXPECT_EQ(table_.DrvGetModes(nullptr, 0, nullptr) == 0, c.failing_step == 0);
        if (c.failing_step > 0) {
            EXPECT_EQ(enable_pdev() == nullptr, c.failing_step == 1);
            if (pdev_) {
                EXPECT_EQ(table_.DrvEnableSurface(pdev_) == nullptr, c.failing_step == 2);
            }
        }
        // Each round needs a fresh image and module; a pdev_ left from the last round would belong
        // to an unloaded driver.
        TearDown();
        pdev_ = nullptr;
        module_ = nullptr;
    }
}

TEST_F(TestDriver, OptionalEntriesCanBeLeftOut) {
    ASSERT_TRUE(
        load_with("\"NoGradientFill\"=dword:1\n\"NoAlphaBlend\"=dword:1\n\"NoContrastControl\"=dword:1\n"
                  "\"NoPowerHandler\"=dword:1\n"));
    ASSERT_TRUE(enable_driver());
    // enable_driver fills the table with 0xEE first, so a null entry was written by the driver and
    // not merely left untouched.
    EXPECT_EQ(table_.DrvGradientFill, nullptr);
    EXPECT_EQ(table_.DrvAlphaBlend, nullptr);
    EXPECT_EQ(table_.DrvContrastControl, nullptr);
    EXPECT_EQ(table_.DrvPowerHandler, nullptr);
    EXPECT_NE(table_.DrvAnyBlt, nullptr);
    // A switch that is 0 is off.
    TearDown();
    module_ = nullptr;
    ASSERT_TRUE(load_with("\"NoAlphaBlend\"=dword:0\n"));
    ASSERT_TRUE(enable_driver());
    EXPECT_NE(table_.DrvAlphaBlend, nullptr);
}

TEST_F(TestDriver, NoRotationReportsAFixedPanel) {
    ASSERT_TRUE(load_with("\"NoRotation\"=dword:1\n"));
    ASSERT_TRUE(enable_driver());
    ASSERT_NE(enable_pdev(), nullptr);
    EXPECT_FALSE(devinfo_.flGraphicsCaps & GCAPS_CAN_ROTATE);
    // Starts non-zero so that the 0 expected below proves the escape wrote its answer.
    ULONG word = 0xFFFF;
    EXPECT_EQ(table_.DrvEscape(pdev_, nullptr, 6302, 0, nullptr, 4, &word), 0u);
    EXPECT_EQ(word, 0u);
    // The requested orientation travels in the input-size argument, with no buffer behind it.
    EXPECT_EQ(table_.DrvEscape(pdev_, nullptr, 6301, DMDO_90, nullptr, 0, nullptr), ULONG(-2));
}

} // namespace
