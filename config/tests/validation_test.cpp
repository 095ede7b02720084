// Completing configurations against the panel of a booted device: the default and disable
// configurations, the panel's rotations, and when a change needs a reset.
#include "config/registry_places.h"
#include "config/store.h"
#include "config/validation.h"
#include "config/running.h"

#include "whole_device.h"

#include <cstring>

namespace {

// Checks how incomplete configurations are filled in from the panel of a device booted for the
// test. A test typically sets a few fields of a zeroed record, passes it through
// LXValidateConfiguration directly or by saving and reading it, and compares the result with this
// mode or with the default. Zero means "not given" for many fields, so the same call serves to
// build the default from an empty record. Records are compared byte by byte, which is why they
// start out zeroed.
constexpr LXVideoMode kPanelMode{sizeof(LXVideoMode), LX_OUTPUT_INTERNAL, 240, 320, 0, 16, 60};

bool same(const LXConfiguration& a, const LXConfiguration& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same(const LXVideoMode& a, const LXVideoMode& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class Validation : public lxtest::WholeDevice {
  protected:
    // The name is fetched here and not in a constructor, where the virtual call would not reach a
    // derived fixture's override. It must be set before boot, and a failed boot ends the test
    // before its body runs.
    void SetUp() override {
        image_profile_ = profile_name();
        WholeDevice::SetUp();
        ASSERT_TRUE(boot()) << error_;
    }
    virtual const char* profile_name() const { return "ppc-421-qvga"; }

    // Takes the record by value, so the caller's copy keeps its zeros and can be changed and
    // validated again.
    static LXConfiguration validated(LXConfiguration record) {
        EXPECT_TRUE(LXValidateConfiguration(LX_DISPLAY_GWES, &record));
        return record;
    }
};

// The panel of ppc-420-qvga, whose own driver cannot rotate.
class ValidationOnFixedPanel : public Validation {
    // Overriding the name is enough to run the inherited set-up on another panel.
    const char* profile_name() const override { return "ppc-420-qvga"; }
};

TEST_F(Validation, DefaultIsThePanelsOwnModeAtOneToOne) {
    LXConfiguration record;
    // Filling the record with junk shows that the function clears it first; validation alone would
    // keep nonzero leftovers, since it replaces mainly zeros.
    std::memset(&record, 0xEE, sizeof record);
    ASSERT_TRUE(LXGetDefaultConfiguration(LX_DISPLAY_GWES, &record));
    EXPECT_EQ(record.Size, sizeof record);
    EXPECT_TRUE(same(record.PhysicalMode, kPanelMode));
    EXPECT_EQ(record.Width, 240u);
    EXPECT_EQ(record.Height, 320u);
    EXPECT_EQ(record.Orientation, 0u);
    EXPECT_EQ(record.Bpp, 16u);
    EXPECT_EQ(record.LogicalPixelsX, 96u);
    EXPECT_EQ(record.LogicalPixelsY, 96u);
    EXPECT_EQ(record.ZoomX, 100);
    EXPECT_EQ(record.ZoomY, 100);
    EXPECT_EQ(record.TodayScreenZoom, 100u);
    EXPECT_EQ(record.ScrollBarZoom, 100u);
    EXPECT_EQ(record.TouchPadSpeed, 5u);
    EXPECT_EQ(record.DisplayDevice, LX_DISPLAY_INTERNAL);
    EXPECT_EQ(record.Options, 0u);
    EXPECT_EQ(record.ExtDisplayDevice, 0u);
    // The external fields are completed even though no external display is chosen.
    EXPECT_EQ(record.ExtPhysicalMode.Size, sizeof(LXVideoMode));
    EXPECT_EQ(record.ExtZoomX, 100);
}

TEST_F(Validation, SpecialNamesBuildTheDefaultAndDisableConfigurations) {
    LXConfiguration by_default{}, read_default{}, read_disable{}, disable{};
    ASSERT_TRUE(LXGetDefaultConfiguration(LX_DISPLAY_GWES, &by_default));
    ASSERT_TRUE(LXReadConfiguration(LX_DISPLAY_INTERNAL, LXSpecialName(LX_NAME_DEFAULT), &read_default));
    ASSERT_TRUE(LXReadConfiguration(LX_DISPLAY_INTERNAL, LXSpecialName(LX_NAME_DISABLE), &read_disable));
    ASSERT_TRUE(LXGetDisableConfiguration(LX_DISPLAY_GWES, &disable));
    EXPECT_TRUE(same(read_default, by_default));
    EXPECT_TRUE(same(read_disable, disable));
    LXConfiguration differs = read_disable;
    differs.Options &= ~LX_OPTION_DISABLED;
    EXPECT_TRUE(same(differs, by_default)) << "the disable configuration differs only in its bit";
    // Validation builds a fresh disable configuration and keeps the bit only if all bytes match.
    // That inner build validates a record without the bit, so it does not call itself any further.
    EXPECT_TRUE(same(validated(disable), disable)) << "the disable configuration stays disabled";
}

TEST_F(Validation, ADisabledRecordWithAnyOtherChangeBecomesAnOrdinaryOne) {
    LXConfiguration record{};
    ASSERT_TRUE(LXGetDisableConfiguration(LX_DISPLAY_GWES, &record));
    // A single differing byte is enough to lose the bit, while the change itself is kept.
    record.Darken = 25;
    LXConfiguration result = validated(record);
    EXPECT_EQ(result.Options & LX_OPTION_DISABLED, 0u);
    EXPECT_EQ(result.Darken, 25u);
}

TEST_F(Validation, ANamedRecordIsCompletedFromThePanel) {
    LXConfiguration record{};
    // Odd widths are rounded up to even, so 641 becomes 642; heights are not rounded. The size is
    // larger than the panel and is not cut down to it.
    record.Width = 641;
    record.Height = 480;
    ASSERT_TRUE(LXSaveConfiguration(LX_DISPLAY_GWES, u"Wide", &record));
    LXConfiguration read{};
    ASSERT_TRUE(LXReadConfiguration(LX_DISPLAY_INTERNAL, u"Wide", &read));
    EXPECT_TRUE(same(read.PhysicalMode, kPanelMode));
    EXPECT_EQ(read.ZoomX, 100);
    EXPECT_EQ(read.Bpp, 16u) << "the panel mode's depth";
    EXPECT_EQ(read.Width, 642u);
    EXPECT_EQ(read.Height, 480u);
}

TEST_F(Validation, APanelThatTurnsItselfTakesTheOrientation) {
    LXConfiguration record{};
    // The driver offers 90 degrees, so the 240 by 320 mode has its sides swapped and takes the
    // angle. Screen and panel then agree, and the zero width and height copy the mode's 320 and
    // 240 directly.
    record.Orientation = 90;
    LXConfiguration result = validated(record);
    EXPECT_EQ(result.PhysicalMode.Orientation, 90u);
    EXPECT_EQ(result.PhysicalMode.Width, 320u);
    EXPECT_EQ(result.PhysicalMode.Height, 240u);
    EXPECT_EQ(result.Width, 320u);
    EXPECT_EQ(result.Height, 240u);

    // The angle is reset before the panel is fitted, so nothing gets swapped.
    record.Orientation = 45;
    EXPECT_EQ(validated(record).Orientation, 0u) << "not a right angle";
}

TEST_F(ValidationOnFixedPanel, APanelThatCannotTurnStaysAtZero) {
    LXConfiguration record{};
    record.Orientation = 90;
    // The mode stays 240 by 320 at 0 while the screen is at 90. That quarter turn makes the zero
    // width take the mode's height, 320, and the zero height its width, 240.
    LXConfiguration result = validated(record);
    EXPECT_EQ(result.PhysicalMode.Orientation, 0u);
    EXPECT_EQ(result.PhysicalMode.Width, 240u);
    EXPECT_EQ(result.Width, 320u) << "width and height become the panel's height and width";
    EXPECT_EQ(result.Height, 240u);
}

// Validation puts 100 only in place of a zero zoom: codes, their pairs, any percentage and any depth
// read back as they were saved. Whether the driver can run them is asked when they are applied.
TEST_F(Validation, ZoomsAndDepthsAreLeftAsTheyAre) {
    struct Case {
        LONG x, y;
        DWORD bpp;
    } cases[] = {
        {0, 0, 16},  {50, 200, 16},  {1, 1, 16},  {3, 150, 16},   {3, 2, 16},
        {75, 2, 16}, {-5, 2000, 16}, {3, -5, 16}, {100, 100, 12}, {100, 100, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " x " << c.y << " at " << c.bpp);
        LXConfiguration record{};
        // The external fields get the same input, as they are completed by separate statements
        // that must follow the same rule.
        record.ZoomX = record.ExtZoomX = c.x;
        record.ZoomY = record.ExtZoomY = c.y;
        record.Bpp = record.ExtBpp = c.bpp;
        LXConfiguration result = validated(record);
        EXPECT_EQ(result.ZoomX, c.x ? c.x : 100);
        EXPECT_EQ(result.ZoomY, c.y ? c.y : 100);
        EXPECT_EQ(result.ExtZoomX, result.ZoomX);
        EXPECT_EQ(result.ExtZoomY, result.ZoomY);
        EXPECT_EQ(result.Bpp, c.bpp);
        EXPECT_EQ(result.ExtBpp, c.bpp);
        // Validating a completed record again must change nothing, since records may be validated
        // more than once.
        EXPECT_TRUE(same(validated(result), result));
    }
}

// Found by the validation fuzzer: zooms of 160564 times across and a negative one down, which the
// engine took minutes to refresh by. Validation keeps them and completes the rest.
TEST_F(Validation, AHugeAndANegativeZoomAreKept) {
    const DWORD words[] = {1074397328u, 262144, 0, 0,        16056416, 3355443200u, 128,         65536,
                           1224736768,  63232,  1, 67108892, 6553600,  0,           4294901761u, 28};
    LXConfiguration record{};
    // Overlays the first 64 bytes only; the rest stays zero, so the physical mode counts as not
    // given and is taken from the panel.
    std::memcpy(&record, words, sizeof words);
    LXConfiguration result = validated(record);
    EXPECT_EQ(result.ZoomX, 16056416);
    // The unsigned word 3355443200 read as a signed LONG: 3355443200 - 4294967296 = -939524096.
    EXPECT_EQ(result.ZoomY, -939524096);
    EXPECT_EQ(result.Size, sizeof result);
    EXPECT_TRUE(same(result.PhysicalMode, kPanelMode));
    EXPECT_EQ(result.Width, 262144u);
    EXPECT_EQ(result.Height, 320u) << "the panel's";
    EXPECT_EQ(result.Bpp, 1u);
    EXPECT_EQ(result.Darken, 63232u) << "its darkening is left as it is";
    EXPECT_TRUE(same(validated(result), result));
}

TEST_F(Validation, WithoutTheDriverTheCurrentConfigurationIsTheDisableOne) {
    LXConfiguration current{}, disable{};
    ASSERT_TRUE(LXGetCurrentConfiguration(LX_DISPLAY_INTERNAL, &current));
    ASSERT_TRUE(LXGetDisableConfiguration(LX_DISPLAY_INTERNAL, &disable));
    EXPECT_TRUE(same(current, disable));
}

TEST_F(Validation, SwitchingTheVirtualScreenOnNeedsAReset) {
    LXConfiguration disable{}, landscape{};
    ASSERT_TRUE(LXGetDisableConfiguration(LX_DISPLAY_GWES, &disable));
    // The current configuration is the disable one as well, so nothing would change.
    EXPECT_FALSE(LXIsResetRequiredForConfigChange(LX_DISPLAY_GWES, &disable)) << "both disabled";
    ASSERT_TRUE(LXGetDefaultConfiguration(LX_DISPLAY_GWES, &landscape));
    // The default has no disabled bit, so this asks for the virtual screen to be switched on as
    // well as turned.
    landscape.Orientation = 90;
    EXPECT_TRUE(LXIsResetRequiredForConfigChange(LX_DISPLAY_GWES, &landscape));
    EXPECT_FALSE(LXIsResetRequiredForConfigChange(LX_DISPLAY_GWES, nullptr));
}

TEST_F(Validation, DynamicModeChangesFollowTheSystemsExports) {
    HMODULE module = nullptr;
    // The test holds whether or not the system has the export: entry and module must be both set
    // or both null.
    FARPROC entry = LXGetChangeDisplaySettingsExPointer(&module);
    EXPECT_EQ(LXDynamicModeChangesAllowed(), entry != nullptr);
    EXPECT_EQ(module != nullptr, entry != nullptr);
    // On success the library is left loaded for the caller, who must release it; entry is not
    // called after this.
    if (module) FreeLibrary(module);
    // Without a place to return the module the caller could not release it, so the call is refused
    // before anything is loaded.
    EXPECT_EQ(LXGetChangeDisplaySettingsExPointer(nullptr), nullptr);
}

} // namespace
