// A configuration the running screen cannot activate: the apply escape tells its caller so, the
// device's own drivers come back for a reset asked for once and without a message, and drawing
// leaves the screen alone until a configuration that runs arrives. The running screen is 8 x 6 at
// 16 bits over the fake's 4 x 3 panel.
#include "escape_fixture.h"

#include "config/escape_codes.h"

#include <cehost/answers.h>
#include <cehost/profile.h>
#include <cehost/system.h>

#include <string>

namespace {

using escapetest::RunningScreen;

// Twice the depth the mapped frame buffer was made for.
LXConfiguration deeper_configuration() {
    LXConfiguration config = escapetest::virtual_configuration();
    config.Bpp = 32;
    return config;
}

class ActivationFailure : public RunningScreen {
  protected:
    void SetUp() override {
        RunningScreen::SetUp();
        profile_ = cehost::current_profile();
        cehost::clear_message_boxes();
    }
    void TearDown() override {
        cehost::set_current_profile(profile_);
        cehost::clear_message_boxes();
        RunningScreen::TearDown();
    }
    static void set_oem(const std::string& oem) {
        cehost::Profile profile = cehost::current_profile();
        profile.system.oem_info = oem;
        cehost::set_current_profile(profile);
    }
    ULONG apply(const LXConfiguration& record) {
        EXPECT_TRUE(host_.save_configuration(record));
        return escape(LX_ESC_APPLY_CONFIGURATION, 0, nullptr, 0, nullptr);
    }
    // GWES's drawing on the screen: a black fill of the whole view.
    BOOL draw() {
        RECTL rect = {0, 0, escapetest::kVirtualWidth, escapetest::kVirtualHeight};
        return driver_->DrvBitBlt(screen_, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr,
                                  nullptr, nullptr, 0x0000);
    }
    cehost::Profile profile_;
};

TEST_F(ActivationFailure, ApplyAnswersZeroWithTheActivationsError) {
    SetLastError(0);
    EXPECT_EQ(apply(deeper_configuration()), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << "the refusal's, not the reset's";
    EXPECT_FALSE(driver_->Activated);
    EXPECT_TRUE(fakeddi::drivers_deactivated());
    EXPECT_TRUE(cehost::reset_requested());

    // A configuration that runs answers 1 again.
    EXPECT_EQ(apply(escapetest::virtual_configuration()), 1u);
    EXPECT_TRUE(driver_->Activated);
}

// One failure, one request for the reset; on a maker's device that ignores software resets not
// even that, and never a message box from inside GWES's drawing calls.
TEST_F(ActivationFailure, DrawingAfterItNeitherRetriesNorAsksAgain) {
    struct Case {
        const char* oem;
        bool resets;
    } cases[] = {{"Reference Pocket PC QVGA", true}, {"NEC", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oem);
        set_oem(c.oem);
        cehost::clear_reset_request();
        EXPECT_EQ(apply(deeper_configuration()), 0u);
        EXPECT_EQ(cehost::reset_requested(), c.resets);
        cehost::clear_reset_request();
        host_.clear_calls();
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(draw()) << "drawing goes on into the frame buffer";
        EXPECT_FALSE(cehost::reset_requested());
        EXPECT_TRUE(cehost::message_boxes().empty());
        EXPECT_FALSE(driver_->Activated);
        EXPECT_TRUE(refreshed().empty()) << "nothing reaches the panel";

        // A configuration applied afterwards activates, and drawing reaches the panel again.
        EXPECT_EQ(apply(escapetest::virtual_configuration()), 1u);
        host_.clear_calls();
        EXPECT_TRUE(draw());
        EXPECT_FALSE(refreshed().empty());
    }
}

// A rotation brings its own configuration: the next drawing tries that one.
TEST_F(ActivationFailure, RotationLetsTheNextDrawingActivate) {
    EXPECT_EQ(apply(deeper_configuration()), 0u);
    ASSERT_TRUE(host_.save_configuration(escapetest::virtual_configuration()));
    driver_->ReloadOnRotate = TRUE;
    EXPECT_EQ(escape(DRVESC_SETSCREENROTATION, DMDO_0, nullptr, 0, nullptr), 0u);
    EXPECT_FALSE(driver_->Activated);
    EXPECT_TRUE(draw());
    EXPECT_TRUE(driver_->Activated);
}

} // namespace
