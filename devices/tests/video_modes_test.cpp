// Mode tables, registry codes and mode texts.
#include "devices/adapter_modes.h"
#include "devices/strings.h"
#include "devices/video_modes.h"

#include "util/registry_helpers.h"

#include <cehost/heap.h>
#include <cehost/registry.h>
#include <ce/heap.h>
#include <ce/kernel.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kMode = sizeof(LXVideoMode);

// Runs the description into a buffer filled with '#', so an empty or short text can only come from
// a terminator the function wrote itself. The size told to the function is one less than the
// buffer's.
std::u16string text_of(const LXVideoMode& mode, DWORD parts, DWORD size = 64) {
    std::vector<WCHAR> buffer(size + 1, u'#');
    EXPECT_TRUE(LXGetVideoModeDescription(&mode, parts, buffer.data(), size));
    return std::u16string(buffer.data());
}

// Compares the seven fields one by one, Size included.
bool same(const LXVideoMode& a, const LXVideoMode& b) {
    return a.Size == b.Size && a.OutputType == b.OutputType && a.Width == b.Width && a.Height == b.Height &&
           a.Orientation == b.Orientation && a.Bpp == b.Bpp && a.Refresh == b.Refresh;
}

// The expected list is not sorted: 640 x 480 turns up again at 25 Hz after 696 x 436 at 30 Hz.
// This pins that filtering keeps the table's order and leaves sorting to others.
TEST(FilterModes, VoyagerCompositeModesInTableOrder) {
    const LXVideoMode expected[] = {
        {kMode, LX_OUTPUT_COMPOSITE, 640, 480, 0, 8, 30}, {kMode, LX_OUTPUT_COMPOSITE, 640, 480, 0, 16, 30},
        {kMode, LX_OUTPUT_COMPOSITE, 696, 436, 0, 8, 30}, {kMode, LX_OUTPUT_COMPOSITE, 696, 436, 0, 16, 30},
        {kMode, LX_OUTPUT_COMPOSITE, 640, 480, 0, 8, 25}, {kMode, LX_OUTPUT_COMPOSITE, 640, 480, 0, 16, 25},
        {kMode, LX_OUTPUT_COMPOSITE, 800, 572, 0, 8, 25}, {kMode, LX_OUTPUT_COMPOSITE, 800, 572, 0, 16, 25},
    };
    LXVideoMode* modes = nullptr;
    ASSERT_EQ(FilterModes(LX_OUTPUT_COMPOSITE, &modes, kVoyagerModes), 8u);
    ASSERT_NE(modes, nullptr);
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_TRUE(same(modes[i], expected[i])) << "mode " << i;
    LocalFree(modes);
}

TEST(FilterModes, CountsPerMaskAndEmptyCases) {
    // The zeroed entry closes a table, because the filter stops at Size 0. The second table holds
    // nothing else, so it has no modes even for a mask with every bit set.
    const LXVideoMode internal[] = {{kMode, LX_OUTPUT_INTERNAL, 240, 320, 0, 16, 60}, {}};
    const LXVideoMode empty[] = {{}};
    struct Case {
        DWORD mask;
        const LXVideoMode* table;
        DWORD count;
    };
    // A mode is taken when it shares any bit with the mask, so composite and S-Video together give
    // 8 + 8 = 16.
    const Case cases[] = {
        {LX_OUTPUT_VGA, kVoyagerModes, 10},
        {LX_OUTPUT_SVIDEO, kVoyagerModes, 8},
        {LX_OUTPUT_COMPOSITE | LX_OUTPUT_SVIDEO, kVoyagerModes, 16},
        {LX_OUTPUT_VGA, internal, 0}, // the panel offers no VGA mode
        {LX_OUTPUT_INTERNAL, internal, 1},
        {0xFFFFFFFF, empty, 0},
    };
    for (const auto& c : cases) {
        // Starts as null because a filter with no match does not touch the pointer; the check
        // below then reads "no array" for a count of 0.
        LXVideoMode* modes = nullptr;
        EXPECT_EQ(FilterModes(c.mask, &modes, c.table), c.count) << "mask " << c.mask;
        EXPECT_EQ(modes != nullptr, c.count != 0) << "mask " << c.mask;
        if (modes) LocalFree(modes);
    }
    // With nowhere to put the array the answer is 0, although ten modes match this mask.
    EXPECT_EQ(FilterModes(LX_OUTPUT_VGA, nullptr, kVoyagerModes), 0u);
}

TEST(FilterModes, FailedAllocationGivesCountWithoutArray) {
    cetest::TestImage image;
    // Starts as a pointer that is not null, so the null expected below must have been written by
    // the filter. It is never followed.
    LXVideoMode* modes = reinterpret_cast<LXVideoMode*>(1);
    cehost::fail_allocation(1);
    DWORD count = FilterModes(LX_OUTPUT_COMPOSITE, &modes, kVoyagerModes);
    // Set back straight after the call, so the failure does not reach later allocations.
    cehost::fail_allocation(0);
    // The count still tells how many modes matched, so a caller must test the array and not the
    // count before reading.
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(modes, nullptr);
}

// The angle asked for is absolute, and only its distance from the mode's own orientation matters.
// The mode stored at 90 degrees keeps 240 x 320 when asked for 90 and swaps when asked for 0.
TEST(VideoModes, ResolutionAtAngle) {
    const LXVideoMode panel{kMode, LX_OUTPUT_INTERNAL, 240, 320, 0, 16, 60};
    const LXVideoMode turned{kMode, LX_OUTPUT_INTERNAL, 240, 320, 90, 16, 60};
    struct Case {
        const LXVideoMode* mode;
        LONG angle;
        DWORD width, height;
    };
    const Case cases[] = {
        {&panel, 90, 320, 240}, {&panel, 270, 320, 240}, {&panel, 180, 240, 320},
        {&panel, 0, 240, 320},  {&turned, 90, 240, 320}, {&turned, 0, 320, 240},
    };
    for (const auto& c : cases) {
        DWORD w = 0, h = 0;
        LXModeResolutionAt(*c.mode, c.angle, &w, &h);
        EXPECT_EQ(w, c.width) << "angle " << c.angle << " on " << c.mode->Orientation;
        EXPECT_EQ(h, c.height) << "angle " << c.angle << " on " << c.mode->Orientation;
    }
}

// Codes are not the angle divided by 90: 270 degrees is code 4, and 3 is no code at all. Both
// directions answer -1 for what they do not know.
TEST(VideoModes, RotationCodesAndAngles) {
    struct Case {
        DWORD code;
        LONG angle;
    };
    const Case cases[] = {{0, 0}, {1, 90}, {2, 180}, {4, 270}};
    for (const auto& c : cases) {
        EXPECT_EQ(LXRotationCodeToAngle(c.code), c.angle);
        EXPECT_EQ(LXAngleToRotationCode(c.angle), static_cast<LONG>(c.code));
    }
    EXPECT_EQ(LXRotationCodeToAngle(3), -1);
    EXPECT_EQ(LXAngleToRotationCode(45), -1);
}

// The parts add up: 1 for the size, 2 for the colours, 4 for the refresh rate. So 7 asks for the
// whole text and 5 for size and refresh without colours.
TEST(VideoModeDescription, Texts) {
    struct Case {
        LXVideoMode mode;
        DWORD parts;
        const char16_t* text;
    };
    // The same 30 Hz reads "NTSC" on S-Video but "@ 30Hz" on VGA, and composite at 50 Hz falls
    // back to the number because only 25 and 30 have a name. A depth of 12 bits is not in the
    // colour table and gives "UNK".
    const Case cases[] = {
        {{kMode, LX_OUTPUT_VGA, 800, 600, 0, 16, 72}, 7, u"800 x 600, 64K, @ 72Hz"},
        {{kMode, LX_OUTPUT_COMPOSITE, 640, 480, 0, 16, 25}, 7, u"640 x 480, 64K, PAL"},
        {{kMode, LX_OUTPUT_SVIDEO, 640, 480, 0, 8, 30}, 7, u"640 x 480, 256, NTSC"},
        {{kMode, LX_OUTPUT_VGA, 640, 480, 0, 16, 30}, 7, u"640 x 480, 64K, @ 30Hz"},
        {{kMode, LX_OUTPUT_COMPOSITE, 640, 480, 0, 16, 50}, 4, u"@ 50Hz"},
        {{kMode, LX_OUTPUT_VGA, 640, 480, 0, 12, 60}, 2, u"UNK"},
        {{kMode, LX_OUTPUT_VGA, 640, 480, 0, 1, 60}, 2, u"Mono"},
        {{kMode, LX_OUTPUT_VGA, 640, 480, 0, 2, 60}, 2, u"Gray"},
        {{kMode, LX_OUTPUT_VGA, 640, 480, 0, 4, 60}, 2, u"16"},
        {{kMode, LX_OUTPUT_VGA, 640, 480, 0, 24, 60}, 2, u"16M"},
        {{kMode, LX_OUTPUT_VGA, 640, 480, 0, 32, 0}, 6, u"16M"}, // no refresh, no separator
        {{kMode, LX_OUTPUT_VGA, 320, 240, 0, 16, 60}, 5, u"320 x 240, @ 60Hz"},
        {{kMode, LX_OUTPUT_VGA, 320, 240, 0, 16, 60}, 0, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(c.mode, c.parts), c.text) << "parts " << c.parts;
}

// The size counts the terminator: 6 leaves room for the five characters "800 x", and 1 for none.
TEST(VideoModeDescription, CutToBufferAndTerminated) {
    const LXVideoMode mode{kMode, LX_OUTPUT_VGA, 800, 600, 0, 16, 72};
    EXPECT_EQ(text_of(mode, 7, 6), u"800 x");
    EXPECT_EQ(text_of(mode, 7, 1), u"");
}

TEST(SortVideoModes, OrientationFirstThenEachFieldUnsigned) {
    // The width 0x80000000 would be negative as a signed number and sort first; unsigned, it must
    // come after 1024. The mode at 90 degrees must end last although others are wider.
    LXVideoMode modes[] = {
        {kMode, LX_OUTPUT_VGA, 640, 480, 90, 16, 60},     {kMode, LX_OUTPUT_VGA, 1024, 768, 0, 16, 60},
        {kMode, LX_OUTPUT_VGA, 640, 480, 0, 16, 75},      {kMode, LX_OUTPUT_VGA, 640, 480, 0, 16, 60},
        {kMode, LX_OUTPUT_VGA, 640, 480, 0, 8, 85},       {kMode, LX_OUTPUT_VGA, 640, 400, 0, 32, 60},
        {kMode, LX_OUTPUT_VGA, 0x80000000u, 1, 0, 8, 60},
    };
    EXPECT_TRUE(LXSortVideoModes(modes, 7));
    // The columns are orientation, width, height and colour depth. Two rows are equal here, and
    // the refresh checks after the loop tell them apart.
    const DWORD order[][4] = {{0, 640, 400, 32}, {0, 640, 480, 8},   {0, 640, 480, 16},
                              {0, 640, 480, 16}, {0, 1024, 768, 16}, {0, 0x80000000u, 1, 8},
                              {90, 640, 480, 16}};
    for (size_t i = 0; i < std::size(order); ++i) {
        EXPECT_EQ(modes[i].Orientation, order[i][0]) << i;
        EXPECT_EQ(modes[i].Width, order[i][1]) << i;
        EXPECT_EQ(modes[i].Height, order[i][2]) << i;
        EXPECT_EQ(modes[i].Bpp, order[i][3]) << i;
    }
    // The 75 Hz mode stood before the 60 Hz one in the input, so this order shows that refresh is
    // the last key.
    EXPECT_EQ(modes[2].Refresh, 60u);
    EXPECT_EQ(modes[3].Refresh, 75u);
}

TEST(OrientationText, StringIdsByAngleAndShape) {
    struct Case {
        LONG angle;
        double aspect;
        UINT shape, angle_id;
    };
    const Case cases[] = {
        {0, 0.75, 41013, 41015},   {180, 0.75, 41013, 41018}, {90, 0.75, 41014, 41016},
        {270, 0.75, 41014, 41017}, {0, 2.0, 41014, 41015},    {90, 2.0, 41013, 41016},
        {0, 1.0, 41014, 41015}, // a square panel counts as wide
    };
    for (const auto& c : cases) {
        UINT shape = 0, id = 0;
        ASSERT_TRUE(LXOrientationStringIds(c.angle, c.aspect, &shape, &id)) << c.angle;
        EXPECT_EQ(shape, c.shape) << c.angle << " at " << c.aspect;
        EXPECT_EQ(id, c.angle_id) << c.angle;
    }
    // An unknown angle is refused, and null for both results is accepted.
    EXPECT_FALSE(LXOrientationStringIds(45, 1.0, nullptr, nullptr));
}

// The image is a member, so it exists before SetUp clears the registry. The two helpers read and
// write under HKEY_LOCAL_MACHINE only.
class DeviceModes : public ::testing::Test {
  protected:
    cetest::TestImage image;

    // The registry outlives the image: each case starts from an empty one.
    void SetUp() override { cehost::clear_registry(); }

    // A failed ASSERT leaves only this helper; the test that called it is marked as failed but
    // goes on.
    static void set_dword(LPCWSTR key, LPCWSTR name, DWORD value) {
        ASSERT_TRUE(RegSetValue(HKEY_LOCAL_MACHINE, key, name, REG_DWORD, &value, sizeof value));
    }
    static DWORD dword(LPCWSTR key, LPCWSTR name) {
        // Shows up in the caller's comparison if the read fails, besides the failure reported
        // here.
        DWORD value = 0xDEADBEEF;
        EXPECT_TRUE(RegGetValue(HKEY_LOCAL_MACHINE, key, name, nullptr, &value, sizeof value)) << "reading";
        return value;
    }
};

TEST_F(DeviceModes, RegistryReadStartsFromDefaultsAndSkipsAbsentNames) {
    constexpr LPCWSTR key = u"Drivers\\Display\\Test";
    set_dword(key, u"W", 800);
    set_dword(key, u"R", 72);
    LXVideoMode mode{};
    EXPECT_TRUE(
        ReadModeFromRegistry(&mode, HKEY_LOCAL_MACHINE, key, u"Kind", u"W", u"H", nullptr, u"B", u"R"));
    // Width and refresh come from the registry. The output type has a name but no value and stays
    // at the default VGA, height and depth stay 0 in the same way, and the orientation is not
    // looked up because its name is null.
    EXPECT_TRUE(same(mode, {kMode, LX_OUTPUT_VGA, 800, 0, 0, 0, 72}));

    const LXVideoMode stored{kMode, LX_OUTPUT_SVIDEO, 640, 480, 270, 16, 25};
    EXPECT_TRUE(WriteModeToRegistry(&stored, HKEY_LOCAL_MACHINE, key, u"Kind", u"W", u"H", u"O", u"B", u"R"));
    // The orientation is stored in degrees, as it stands in the mode.
    EXPECT_EQ(dword(key, u"O"), 270u);
    // The mode still holds the first read's values, so the match below shows that the six fields
    // were replaced.
    EXPECT_TRUE(ReadModeFromRegistry(&mode, HKEY_LOCAL_MACHINE, key, u"Kind", u"W", u"H", u"O", u"B", u"R"));
    EXPECT_TRUE(same(mode, stored));
}

// This device keeps the mode as one number in "Action", next to plain values such as the width.
// Only certain pairs of output and size have such a number, so writing can be refused.
TEST_F(DeviceModes, FlyPresenterTelevisionModeStoredAsAction) {
    constexpr LPCWSTR key = u"Drivers\\Display\\FlyPresenter_CF";
    const LXVideoMode pal{kMode, LX_OUTPUT_COMPOSITE, 640, 480, 0, 16, 25};
    ASSERT_TRUE(LXWriteFlyPresenterMode(&pal));
    EXPECT_EQ(dword(key, u"Action"), 49u);
    EXPECT_EQ(dword(key, u"CxScreen"), 640u);
    LXVideoMode read{};
    ASSERT_TRUE(LXReadFlyPresenterMode(&read));
    // The output type does not survive the round trip: composite was written and 0 is read, while
    // refresh and depth come back.
    EXPECT_EQ(read.OutputType, 0u);
    EXPECT_EQ(read.Refresh, 25u);
    EXPECT_EQ(read.Bpp, 16u);

    struct Case {
        LXVideoMode mode;
        BOOL stored;
        DWORD action;
    };
    // The last two modes have sizes the device does not take on that output: the write returns
    // FALSE and leaves "Action" alone.
    const Case cases[] = {
        {{kMode, LX_OUTPUT_SVIDEO, 640, 480, 0, 16, 30}, TRUE, 33},
        {{kMode, LX_OUTPUT_VGA, 360, 480, 0, 16, 60}, TRUE, 27},
        {{kMode, LX_OUTPUT_VGA, 800, 572, 0, 16, 60}, FALSE, 0},
        {{kMode, LX_OUTPUT_COMPOSITE, 800, 600, 0, 16, 25}, FALSE, 0},
    };
    for (const auto& c : cases) {
        // Clears the number left by the case before, so a refused write is seen as an unchanged 0.
        set_dword(key, u"Action", 0);
        EXPECT_EQ(LXWriteFlyPresenterMode(&c.mode), c.stored) << c.mode.Width;
        EXPECT_EQ(dword(key, u"Action"), c.action) << c.mode.Width;
    }
    // A number that stands for no mode makes the read fail.
    set_dword(key, u"Action", 20);
    EXPECT_FALSE(LXReadFlyPresenterMode(&read));
}

TEST_F(DeviceModes, VoyagerDriverFlags) {
    constexpr LPCWSTR key = u"Drivers\\Display\\PCARDVGA";
    struct Case {
        DWORD flags;
        DWORD output;
    };
    // Both television outputs have 4 set and 6 adds 2 for composite; without the 4, flags 0 and 1
    // both read as VGA.
    const Case cases[] = {
        {6, LX_OUTPUT_COMPOSITE}, {4, LX_OUTPUT_SVIDEO}, {1, LX_OUTPUT_VGA}, {0, LX_OUTPUT_VGA}};
    for (const auto& c : cases) {
        set_dword(key, u"DriverFlags", c.flags);
        LXVideoMode mode{};
        ASSERT_TRUE(LXReadVoyagerMode(&mode));
        EXPECT_EQ(mode.OutputType, c.output) << "flags " << c.flags;
    }
    // The last case left the flags at 0, so the 4 expected below has to come from this write.
    const LXVideoMode svideo{kMode, LX_OUTPUT_SVIDEO, 696, 436, 0, 8, 30};
    ASSERT_TRUE(LXWriteVoyagerMode(&svideo));
    EXPECT_EQ(dword(key, u"DriverFlags"), 4u);
    EXPECT_EQ(dword(key, u"VRefresh"), 30u);
    LXVideoMode back{};
    ASSERT_TRUE(LXReadVoyagerMode(&back));
    EXPECT_TRUE(same(back, svideo));
}

TEST_F(DeviceModes, ClientExportsAnswerZeroForUnknownDevices) {
    // The results are preset to values the calls would not give, so the checks at the end show
    // that an unknown device leaves them as they were.
    LXVideoMode mode{kMode, 7, 7, 7, 7, 7, 7};
    LXVideoMode* modes = nullptr;
    DWORD index = 99, width = 5, height = 6, code = 9, set = 9;
    WCHAR text[8] = u"keep";
    EXPECT_EQ(LXGetSupportedPhysicalModes(4321, LX_OUTPUT_VGA, &modes, &index), 0u);
    EXPECT_FALSE(LXGetDefaultPhysicalMode(4321, LX_OUTPUT_VGA, &mode));
    EXPECT_FALSE(LXGetCurrentPhysicalMode(4321, &mode));
    EXPECT_FALSE(LXGetPhysicalResolution(4321, 0, &width, &height));
    EXPECT_EQ(LXGetPhysicalOrientation(4321, &code, &set), 0);
    EXPECT_FALSE(LXGetOrientationDesription(4321, 0, text, 8));
    EXPECT_EQ(modes, nullptr);
    EXPECT_EQ(index, 99u);
    EXPECT_EQ(mode.Width, 7u);
    EXPECT_EQ(width, 5u);
    EXPECT_EQ(code, 9u);
    EXPECT_EQ(std::u16string(text), u"keep");
}

TEST_F(DeviceModes, InternalDisplayLogicalPixelsAndNoVgaModes) {
    LXLogicalPixels pixels{};
    EXPECT_TRUE(LXGetDefaultLogicalPixels(1, &pixels));
    EXPECT_EQ(pixels.X, 96u);
    // A known device can still have nothing for an output: the answer is 0 and no array, which
    // looks the same to the caller as an unknown device.
    LXVideoMode* modes = nullptr;
    DWORD index = 0;
    EXPECT_EQ(LXGetSupportedPhysicalModes(1, LX_OUTPUT_VGA, &modes, &index), 0u);
    EXPECT_EQ(modes, nullptr);
}

TEST(VgaModeSwitch, NeedsPocketPCBelow421AndTheValue) {
    struct Case {
        const char* profile;
        bool value;
        BOOL supported;
    };
    // The first case meets both conditions. The second drops only the value, and the last two keep
    // the value but change the system, one by version and one by kind.
    const Case cases[] = {
        {"ppc-420-qvga", true, TRUE},
        {"ppc-420-qvga", false, FALSE},
        {"ppc-421-qvga", true, FALSE},
        {"hpc-30-wide", true, FALSE},
    };
    constexpr LPCWSTR kKey = u"ControlPanel\\DisplayMode";
    for (const auto& c : cases) {
        // Each case gets an image of its own profile, but the registry is shared between them, so
        // the value must be set or removed explicitly every time.
        cetest::TestImage image(c.profile);
        DWORD one = 1;
        if (c.value)
            ASSERT_TRUE(RegSetValue(HKEY_CURRENT_USER, kKey, u"VGAMode", REG_DWORD, &one, sizeof one));
        else
            RegDeleteVal(HKEY_CURRENT_USER, kKey, u"VGAMode"); // the key may not exist either
        // Confirms the starting state before the call under test: a value that is not there reads
        // as FALSE. The variable is reused as the target of the read.
        ASSERT_EQ(RegGetValue(HKEY_CURRENT_USER, kKey, u"VGAMode", nullptr, &one, sizeof one),
                  c.value ? TRUE : FALSE);
        EXPECT_EQ(LXIsPocketPCVGAModeSwitchSupported(), c.supported) << c.profile << " " << c.value;
    }
}

TEST_F(DeviceModes, LoadStringFallsBackToEnglishWithoutLanguageLibrary) {
    WCHAR text[16];
    // The result is the number of characters without the terminator, while the size passed in
    // includes it. So a size of 5 below cuts the text to "Land" and returns 4.
    EXPECT_EQ(LXLoadString(41013, text, 16), 8);
    EXPECT_EQ(std::u16string(text), u"Portrait");
    EXPECT_EQ(LXLoadString(41014, text, 5), 4);
    EXPECT_EQ(std::u16string(text), u"Land");
    EXPECT_EQ(LXLoadString(1, text, 16), 0);
    // The buffer still held "Land", so an unknown id must clear it and not merely return 0.
    EXPECT_EQ(text[0], 0);
}

} // namespace
