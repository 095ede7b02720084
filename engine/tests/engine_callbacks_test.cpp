// The process-wide engine state, built into this test from its own source: the palette hook on
// GWES's callbacks, the captured translation it answers for, and the trivial translation.
#include "engine/engine_callbacks.h"

#include "support/test_device.h"

#include <ce/kernel.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// GWES's own palette query: palettes of 5 (source) and 2 (destination) entries, 10 + i.
std::vector<ULONG> g_gwes_calls; // which
ULONG gwes_palette(XLATEOBJ*, ULONG which, ULONG count, ULONG* palette) {
    g_gwes_calls.push_back(which);
    ULONG size = which == XO_SRCPALETTE ? 5 : 2;
    if (!palette) return size;
    ULONG n = count < size ? count : size;
    for (ULONG i = 0; i < n; ++i)
        palette[i] = 10 + i + (which == XO_DESTPALETTE ? 100 : 0);
    return n;
}

class EngineCallbacksTest : public testing::Test {
  protected:
    void SetUp() override {
        g_gwes_calls.clear();
        gwes_.XLATEOBJ_cGetPalette = gwes_palette;
        LXTakeEngineCallbacks(&gwes_);
    }
    void TearDown() override { LXFreeCapturedTranslation(); }

    cetest::TestImage image_{"ppc-421-qvga"};
    ENGCALLBACKS gwes_{};
};

TEST_F(EngineCallbacksTest, HookAnswersTheCapturedTranslationFromItsCache) {
    EXPECT_NE(gwes_.XLATEOBJ_cGetPalette, gwes_palette);
    EXPECT_EQ(LXEngineCallbacks().XLATEOBJ_cGetPalette, gwes_palette);

    ULONG table[2] = {7, 8};
    XLATEOBJ xlate{1, XO_TABLE, PAL_INDEXED, PAL_INDEXED, 2, table};
    ASSERT_TRUE(LXCaptureTranslation(&xlate));
    XLATEOBJ* captured = LXCapturedTranslation();
    ASSERT_NE(captured, nullptr);
    EXPECT_NE(captured, &xlate);
    EXPECT_EQ(captured->flXlate, static_cast<FLONG>(XO_TABLE));
    // The copy has a table of its own.
    ASSERT_NE(captured->pulXlate, table);
    EXPECT_EQ(captured->pulXlate[1], 8u);
    g_gwes_calls.clear();

    auto hook = gwes_.XLATEOBJ_cGetPalette;
    struct Case {
        ULONG which;
        ULONG count;
        bool buffer;
        ULONG result;
        std::vector<ULONG> copied;
    };
    const Case cases[] = {
        {XO_SRCPALETTE, 0, false, 5, {}},
        {XO_SRCPALETTE, 3, true, 5, {10, 11, 12}},
        {XO_SRCPALETTE, 8, true, 8, {10, 11, 12, 13, 14}},
        {XO_DESTPALETTE, 1, true, 2, {110}},
        {3, 4, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which * 100 + c.count);
        std::vector<ULONG> out(8, 0xEEEE);
        EXPECT_EQ(hook(captured, c.which, c.count, c.buffer ? out.data() : nullptr), c.result);
        std::vector<ULONG> expected = c.copied;
        expected.resize(8, 0xEEEE);
        EXPECT_EQ(out, expected);
    }
    // None of them went to GWES; another translation does.
    EXPECT_TRUE(g_gwes_calls.empty());
    XLATEOBJ other{};
    EXPECT_EQ(hook(&other, XO_SRCPALETTE, 0, nullptr), 5u);
    EXPECT_EQ(g_gwes_calls, std::vector<ULONG>{XO_SRCPALETTE});
}

TEST_F(EngineCallbacksTest, CaptureKeepsEntriesByPaletteType) {
    struct Case {
        USHORT type;
        ULONG kept;
    };
    const Case cases[] = {{PAL_INDEXED, 5}, {PAL_BITFIELDS, 3}, {PAL_RGB, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        XLATEOBJ xlate{};
        xlate.iSrcType = c.type;
        ASSERT_TRUE(LXCaptureTranslation(&xlate));
        EXPECT_EQ(gwes_.XLATEOBJ_cGetPalette(LXCapturedTranslation(), XO_SRCPALETTE, 0, nullptr), c.kept);
    }
}

// Enabling again through the patched table keeps GWES's own entry behind the hook.
TEST_F(EngineCallbacksTest, SecondTakeKeepsGwesEntry) {
    LXTakeEngineCallbacks(&gwes_);
    EXPECT_EQ(LXEngineCallbacks().XLATEOBJ_cGetPalette, gwes_palette);
    XLATEOBJ other{};
    EXPECT_EQ(gwes_.XLATEOBJ_cGetPalette(&other, XO_DESTPALETTE, 0, nullptr), 2u);
}

// Whether the first driver object of a fresh process, on PROFILE's system, leaves a trivial
// translation of the expected form.
bool first_trivial_translation_is(const char* profile, bool present) {
    bool ok = false;
    {
        cetest::TestImage image(profile);
        LXCreateTrivialTranslation();
        XLATEOBJ* trivial = LXTrivialTranslation();
        ok = present
                 ? trivial && trivial->flXlate == XO_TRIVIAL && trivial->cEntries == 0 && !trivial->pulXlate
                 : trivial == nullptr;
        // Made once: a second call on another system changes nothing.
        cetest::TestImage other(present ? "ppc-51-vga" : "ppc-421-qvga");
        LXCreateTrivialTranslation();
        ok = ok && LXTrivialTranslation() == trivial;
    }
    return ok;
}

// Each case runs in a process of its own, since the translation is made once per process.
TEST(TrivialTranslationDeathTest, ExistsBeforeSystemVersionFiveOnly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(first_trivial_translation_is("ppc-421-qvga", true) ? 0 : 1),
                testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(first_trivial_translation_is("ppc-51-vga", false) ? 0 : 1),
                testing::ExitedWithCode(0), "");
}

} // namespace
