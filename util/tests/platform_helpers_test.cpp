// Platform and version tests and the input-panel calls on each device profile.
#include "util/platform_helpers.h"

#include <ce/kernel.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the platform helpers against devices booted from several profiles and compares their
// answers with a table of expected facts. The first test walks the table with a new image for each
// row. The other two stay on one Pocket PC profile and follow the input panel through hiding,
// showing, moving and enumeration, where each step builds on the state left by the one before.
struct ProfileFacts {
    const char* profile;
    double version;
    BOOL pocket_pc;
    int colors;
    bool input_panel;
};

constexpr ProfileFacts kProfiles[] = {
    {"ppc-420-qvga", 4.2, TRUE, 29, true},
    {"ppc-421-qvga", 4.21, TRUE, 29, true},
    {"ppc-51-vga", 5.1, TRUE, 29, true},
    {"hpc-30-wide", 3.0, FALSE, 27, false},
};

TEST(PlatformHelpers, AnswerEachProfileAsItsSystemIs) {
    for (const ProfileFacts& facts : kProfiles) {
        SCOPED_TRACE(facts.profile);
        cetest::TestImage image(facts.profile);
        // Compared as exact doubles, so the helper has to yield the very value that the literal
        // 4.21 gives, not a sum that is merely close.
        EXPECT_EQ(PWGetOSVersion(), facts.version);
        EXPECT_EQ(PWIsPocketPC(), facts.pocket_pc);
        EXPECT_EQ(PWGetSystemColorCount(), facts.colors);
        EXPECT_EQ(PWGetSystemFontCount(), 3);

        WCHAR type[64] = {};
        ASSERT_TRUE(PWGetPlatformType(type, 64));
        // The string just read from the device serves as the expected value, so the table need not
        // hold it.
        EXPECT_TRUE(PWCheckPlatformType(type));
        // One character more must fail, which rules out a comparison of the prefix only.
        std::u16string longer = std::u16string(type) + u"X";
        EXPECT_FALSE(PWCheckPlatformType(longer.c_str())) << "exact comparison";
        WCHAR oem[128] = {};
        ASSERT_TRUE(PWGetOEMInfo(oem, 128));
        EXPECT_TRUE(PWCheckOEMInfo(oem));
        EXPECT_FALSE(PWCheckOEMInfo(u""));

        EXPECT_EQ(PWShowInputPanel(TRUE), facts.input_panel ? TRUE : FALSE);
    }
}

TEST(PlatformHelpers, InputPanelCallsReachTheSystemsPanel) {
    cetest::TestImage image("ppc-421-qvga");
    SIPINFO info{};
    info.cbSize = sizeof info;
    // Hidden first, so that free_bottom below is measured without the panel and can be compared
    // with the desktop once it is shown.
    ASSERT_TRUE(PWShowInputPanel(FALSE));
    ASSERT_TRUE(PWSipGetInfo(&info));
    EXPECT_FALSE(info.fdwFlags & SIPF_ON);
    LONG free_bottom = info.rcVisibleDesktop.bottom;

    ASSERT_TRUE(PWShowInputPanel(TRUE));
    ASSERT_TRUE(PWSipGetInfo(&info));
    EXPECT_TRUE(info.fdwFlags & SIPF_ON);
    EXPECT_EQ(info.rcVisibleDesktop.bottom, info.rcSipRect.top)
        << "the panel takes the bottom of the desktop";
    EXPECT_LT(info.rcVisibleDesktop.bottom, free_bottom);

    RECT moved{0, 100, 240, 180};
    EXPECT_TRUE(PWSipSetDefaultRect(&moved));
    // The new default rectangle is expected to apply to the panel already on screen, so its top
    // reads 100 at once.
    ASSERT_TRUE(PWSipGetInfo(&info));
    EXPECT_EQ(info.rcSipRect.top, 100);

    info.cbSize = 12;
    EXPECT_FALSE(PWSipGetInfo(&info)) << "a record of the wrong size is refused";
    EXPECT_TRUE(PWShowInputPanel(FALSE));
}

TEST(PlatformHelpers, InputPanelEnumerationVisitsEachMethod) {
    cetest::TestImage image("ppc-421-qvga");
    // Static because a lambda converts to a plain callback only without captures. The reset keeps
    // a repeated run from starting with the old count.
    static int visited;
    visited = 0;
    auto visit = [](IMENUMINFO* info) -> int {
        EXPECT_NE(info->szName[0], 0);
        ++visited;
        return 1;
    };
    EXPECT_TRUE(PWSipEnumIM(visit));
    EXPECT_GE(visited, 1);
}

} // namespace
