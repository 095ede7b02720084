// Activation refuses what the transfers cannot run, whatever record it was given: a screen the
// mapped frame buffer does not hold, and scale ratios that are not positive or make one virtual
// pixel larger than the panel. The running screen is 8 x 6 at 16 bits over a 4 x 3 panel.
#include "escape_fixture.h"

#include "config/escape_codes.h"

#include <cstring>

namespace {

using escapetest::RunningScreen;

// A stored record as 32-bit words from its start; the rest is zero.
LXConfiguration record_of(std::initializer_list<DWORD> words) {
    DWORD all[sizeof(LXConfiguration) / sizeof(DWORD)] = {};
    size_t i = 0;
    for (DWORD word : words)
        all[i++] = word;
    LXConfiguration record{};
    std::memcpy(&record, all, sizeof record);
    return record;
}

class ActivationLimits : public RunningScreen {
  protected:
    // Applies RECORD as the stored configuration, as LXSetConfiguration has the running driver do;
    // the escape answers RESULT.
    void apply(const LXConfiguration& record, ULONG result) {
        ASSERT_TRUE(host_.save_configuration(record));
        host_.clear_calls();
        EXPECT_EQ(escape(LX_ESC_APPLY_CONFIGURATION, 0, nullptr, 0, nullptr), result);
    }
    // The screen's own configuration applies again after a refusal.
    void expect_screen_comes_back() {
        apply(escapetest::virtual_configuration(), 1);
        EXPECT_TRUE(driver_->Activated);
        EXPECT_EQ(driver_->RenderTarget, driver_->VirtualFrameBuffer);
    }
};

// Records found by the validation fuzzer. Read back through validation on a device whose panel
// mode cannot be listed, both keep a height of 0 and a width the frame buffer was not made for.
TEST_F(ActivationLimits, StoredRecordsTheFrameBufferDoesNotHoldAreRefused) {
    struct Case {
        const char* name;
        LXConfiguration record;
    } cases[] = {
        // Read past the frame buffer: 536868452 x 0, stretched across and 28 percent down.
        {"width from a stray physical mode",
         record_of({144, 0, 0, 0, 1, 28, 1, 240, 320, 0, 16, 60, 0, 0, 0, 0, 0, 536868452, 0, 2359296})},
        // Scaled 160564 times across and by a negative ratio down, taking minutes in the transfer.
        {"huge and negative zooms", record_of({1074397328u, 262144, 0, 0, 16056416, 3355443200u, 128, 65536,
                                               1224736768, 63232, 1, 67108892, 6553600, 0, 4294901761u, 28})},
        {"twice the size",
         [] {
             LXConfiguration c = escapetest::virtual_configuration();
             c.Width = 16;
             c.Height = 12;
             c.ZoomX = c.ZoomY = 25;
             return c;
         }()},
        {"twice the depth",
         [] {
             LXConfiguration c = escapetest::virtual_configuration();
             c.Bpp = 32;
             return c;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apply(c.record, 0);
        EXPECT_FALSE(driver_->Activated);
        EXPECT_TRUE(refreshed().empty()) << "nothing of the frame buffer reaches the panel";
        EXPECT_EQ(driver_->ReadPixel, nullptr);
        EXPECT_EQ(driver_->FastTransfer, nullptr);
        expect_screen_comes_back();
    }
}

// Ratios straight in the object; the refusal is the chain's failure.
TEST_F(ActivationLimits, RatiosTheTransfersCannotRunAreRefused) {
    struct Case {
        LONG zoom_x, zoom_y;
        bool runs;
    } cases[] = {
        {50, 50, true},
        {400, 300, true}, // one virtual pixel as wide as the 4 x 3 panel and as tall
        {500, 100, false},
        {100, 400, false},
        {100, -50, false},
        {-939524096, 100, false},
        {16056416, -939524096, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom_x << " x " << c.zoom_y);
        driver_->Config = escapetest::virtual_configuration();
        driver_->Config.ZoomX = c.zoom_x;
        driver_->Config.ZoomY = c.zoom_y;
        driver_->Activated = FALSE;
        host_.clear_calls();
        cehost::clear_reset_request();
        EXPECT_EQ(driver_->ActivateVirtualScreen(TRUE, screen_), BOOL(c.runs));
        EXPECT_EQ(driver_->Activated, BOOL(c.runs));
        EXPECT_EQ(cehost::reset_requested(), !c.runs) << "the fail-safe";
        EXPECT_EQ(driver_->ReadPixel != nullptr, c.runs) << "the scaler's pixel routines";
        if (!c.runs) {
            EXPECT_TRUE(refreshed().empty());
        }
    }
    cehost::clear_reset_request();
    expect_screen_comes_back();
}

// A depth without a format code is refused, and the fail-safe runs, even where GWES would draw on
// the device's surface itself: here a panel of the screen's own 8 x 6 pixels, which the frame buffer
// of 16 bits would hold at 12 or 15.
TEST_F(ActivationLimits, DepthsWithoutAFormatAreRefusedEvenInDirectMode) {
    struct Case {
        DWORD bpp;
        bool runs;
    } cases[] = {{16, true}, {12, false}, {15, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        driver_->Config = escapetest::virtual_configuration();
        driver_->Config.PhysicalMode.Width = driver_->Config.Width;
        driver_->Config.PhysicalMode.Height = driver_->Config.Height;
        driver_->Config.Bpp = c.bpp;
        driver_->Activated = FALSE;
        driver_->RenderTarget = driver_->VirtualFrameBuffer;
        cehost::clear_reset_request();
        EXPECT_EQ(driver_->ActivateVirtualScreen(FALSE, screen_), BOOL(c.runs));
        EXPECT_EQ(driver_->RenderTarget == driver_->DeviceSurface, c.runs) << "direct";
        EXPECT_EQ(cehost::reset_requested(), !c.runs) << "the fail-safe";
    }
    // A running driver keeps its panel's mode over an applied record: the fake's own comes back.
    driver_->Config = escapetest::virtual_configuration();
    driver_->RenderTarget = driver_->VirtualFrameBuffer;
    cehost::clear_reset_request();
    expect_screen_comes_back();
}

} // namespace
