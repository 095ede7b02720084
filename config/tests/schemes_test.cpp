// Appearance schemes in the registry: where the current one comes from, the default frozen at its
// first reading, named schemes read, saved and deleted, when a change needs a reset, the samples.
#include "config/schemes.h"

#include "registry_fixture.h"

#include "util/registry_helpers.h"

#include <ce/window.h>
#include <cehost/profile.h>

#include <cstring>

namespace {

using configtest::RegistryTest;

// Drives the scheme functions against a registry built from text or raw bytes, then checks both
// the returned LXScheme and the values left behind. Colours and fonts are stored apart: a named
// scheme has its colours under Schemes and its fonts under SchemesExt, and the frozen default has
// DefSysColor and DefFonts under the GWE key. The current profile decides the colour count and the
// built-in colours, so the fixture switches it per case and restores it afterwards. Reading the
// default also writes it, which makes the order of calls within a test matter.
constexpr LPCWSTR kGwe = u"SYSTEM\\GWE";
constexpr LPCWSTR kSchemes = u"ControlPanel\\Appearance\\Schemes";
constexpr LPCWSTR kSchemesExt = u"ControlPanel\\Appearance\\SchemesExt";

// Two schemes as the system's own applet stores them (no fonts), and a system font.
constexpr const char* kTwoSchemes = "[HKEY_CURRENT_USER\\ControlPanel\\Appearance\\Schemes]\n"
                                    "\"Dusk\"=hex:ff,ff,00,00,01,00,00,00,02,00,00,00,03,00,00,00\n"
                                    "\"Noon\"=hex:ff,ff,00,00,11,00,00,00\n\n"
                                    "[HKEY_LOCAL_MACHINE\\SYSTEM\\GDI\\SYSFNT]\n"
                                    "\"Nm\"=hex(1):54,00,00,00,58,00,59,00\n" // "T", then junk
                                    "\"Ht\"=dword:0000000d\n\n";

class Schemes : public RegistryTest {
  protected:
    // The profile is shared state outside the registry, so a test that called use_system would
    // otherwise pass its platform on to the next one.
    void TearDown() override {
        cehost::set_current_profile(profile_);
        RegistryTest::TearDown();
    }
    // Captured while the fixture object is built, before a test body can call use_system.
    cehost::Profile profile_ = cehost::current_profile();
    // A Pocket PC of 4.21 or a Handheld PC of 3.0 (27 colours).
    static void use_system(bool pocket_pc) {
        // Starts from a copy of the current profile, so only the platform type and version change.
        cehost::Profile profile = cehost::current_profile();
        profile.system.platform_type = pocket_pc ? "PocketPC" : "HPC";
        profile.system.major = pocket_pc ? 4 : 3;
        profile.system.minor = pocket_pc ? 21 : 0;
        cehost::set_current_profile(profile);
    }
    static void set_binary(HKEY root, LPCWSTR path, LPCWSTR name, const void* data, DWORD bytes) {
        HKEY key;
        // ASSERT_EQ returns from this helper only; the calling test carries on after a failure
        // here.
        ASSERT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), bytes);
        RegCloseKey(key);
    }
    // A missing value and an empty one both give 0, so expecting a nonzero size also checks that
    // the value exists.
    static size_t size_of(HKEY root, LPCWSTR path, LPCWSTR name) {
        auto value = stored(root, path, name);
        return value ? value->data.size() : 0;
    }
    static LXScheme current() {
        LXScheme scheme{};
        // A function that returns a value cannot use ASSERT_TRUE; after a failed read the caller
        // gets the zeroed scheme.
        EXPECT_TRUE(LXGetCurrentScheme(&scheme));
        return scheme;
    }
    static LXScheme default_scheme() {
        LXScheme scheme{};
        EXPECT_TRUE(LXGetDefaultScheme(&scheme));
        return scheme;
    }
    // Compares whole name buffers, including the characters after the terminator, so it relies on
    // names being zero-filled.
    static bool same_fonts(const LXScheme& a, const LXScheme& b) {
        return std::memcmp(a.Fonts, b.Fonts, sizeof a.Fonts) == 0;
    }
};

TEST_F(Schemes, TheCurrentColoursComeFromTheFirstSourcePresent) {
    struct Case {
        const char* what;
        bool pocket_pc;
        const char* registry;
        COLORREF colour1, colour2;
    };
    // Colours 1 and 2 tell the sources apart. In the first row SysColor holds two colours, so
    // colour 1 is 0xBB and colour 2 falls back to the built-in 0x990000; had Current won, Dusk
    // would have given 0x02 and 0x03. Noon holds only colour 0, so both checked colours come from
    // the table.
    const Case cases[] = {
        {"SysColor", true,
         "[HKEY_LOCAL_MACHINE\\SYSTEM\\GWE]\n\"SysColor\"=hex:aa,00,00,00,bb,00,00,00\n"
         "[HKEY_CURRENT_USER\\ControlPanel\\Appearance]\n\"Current\"=\"Dusk\"\n",
         0xBB, 0x990000},
        {"the scheme Current names, from offset 4", false,
         "[HKEY_CURRENT_USER\\ControlPanel\\Appearance]\n\"Current\"=\"Dusk\"\n", 0x02, 0x03},
        {"a short scheme: the built-in table for the rest", true,
         "[HKEY_CURRENT_USER\\ControlPanel\\Appearance]\n\"Current\"=\"Noon\"\n", 0x000000, 0x990000},
        {"Current names no scheme: the Pocket PC table", true,
         "[HKEY_CURRENT_USER\\ControlPanel\\Appearance]\n\"Current\"=\"Gone\"\n", 0x000000, 0x990000},
        {"nothing: Windows Standard elsewhere", false, "", 0xA56E3A, 0x6A240A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use_system(c.pocket_pc);
        // Without this, the SysColor or Current of an earlier row would still be there and decide
        // the later ones.
        cehost::clear_registry();
        load(std::string(kTwoSchemes) + c.registry);
        LXScheme scheme = current();
        EXPECT_EQ(scheme.Colors[1], c.colour1);
        EXPECT_EQ(scheme.Colors[2], c.colour2);
    }
    EXPECT_FALSE(LXGetCurrentScheme(nullptr));
}

TEST_F(Schemes, FontNamesAreZeroFilledAndMissingValuesReadZero) {
    load(kTwoSchemes);
    LXScheme scheme = current();
    const LXSchemeFont& system = scheme.Fonts[0];
    EXPECT_EQ(std::u16string(system.Nm), u"T");
    // The string built above stops at the first zero, so the X and Y stored after it would go
    // unnoticed without a look at the whole buffer.
    for (WCHAR c : system.Nm)
        EXPECT_TRUE(c == 0 || c == u'T') << "junk after the terminator";
    EXPECT_EQ(system.Ht, 13u);
    EXPECT_EQ(system.Wt, 0u);
    EXPECT_EQ(scheme.Fonts[2].Nm[0], 0) << "a missing font key";
}

TEST_F(Schemes, TheDefaultIsFrozenAtItsFirstReading) {
    // SysColor supplies just one colour, which shows below that the frozen copy is a completed
    // table and not a copy of this value.
    load(std::string(kTwoSchemes) + "[HKEY_LOCAL_MACHINE\\SYSTEM\\GWE]\n\"SysColor\"=hex:aa,00,00,00\n");
    // This first reading is what writes DefSysColor and DefFonts.
    LXScheme first = default_scheme();
    EXPECT_EQ(first.Colors[0], 0xAAu);
    // 29 colours of 4 bytes make 116 bytes, with no leading marker as in a named scheme.
    EXPECT_EQ(size_of(HKEY_LOCAL_MACHINE, kGwe, u"DefSysColor"), 29u * 4);
    EXPECT_EQ(size_of(HKEY_LOCAL_MACHINE, kGwe, u"DefFonts"), 252u);

    // Changes the live source after the freeze; a default still computed from SysColor would now
    // start with 0x2F0000.
    COLORREF storm = 0x2F0000;
    set_binary(HKEY_LOCAL_MACHINE, kGwe, u"SysColor", &storm, sizeof storm);
    EXPECT_EQ(default_scheme().Colors[0], 0xAAu) << "frozen";

    // Only the colours are dropped. DefFonts stays, so the next reading captures colours again and
    // must return the same fonts.
    ASSERT_TRUE(RegDeleteVal(HKEY_LOCAL_MACHINE, kGwe, u"DefSysColor"));
    LXScheme again = default_scheme();
    EXPECT_EQ(again.Colors[0], 0x2F0000u) << "captured afresh";
    EXPECT_TRUE(same_fonts(again, first));
    EXPECT_FALSE(LXGetDefaultScheme(nullptr));
}

TEST_F(Schemes, ReadingANamedScheme) {
    load(kTwoSchemes);
    LXScheme defaults = default_scheme();
    LXScheme read{};
    ASSERT_TRUE(LXReadScheme(nullptr, &read));
    EXPECT_EQ(std::memcmp(&read, &defaults, sizeof read), 0) << "no name: the default";

    // Noon's value is the 4 leading bytes and one colour, so colour 0 is 0x11 and colour 1 onwards
    // must match the default.
    ASSERT_TRUE(LXReadScheme(u"Noon", &read));
    EXPECT_EQ(read.Colors[0], 0x11u);
    EXPECT_EQ(read.Colors[1], defaults.Colors[1]) << "a short value: the default for the rest";
    EXPECT_TRUE(same_fonts(read, defaults)) << "no SchemesExt: the default fonts";

    // One changed height makes these fonts differ from the default's, so the match below can only
    // come from the SchemesExt value.
    LXScheme fonts = defaults;
    fonts.Fonts[1].Ht = 30;
    set_binary(HKEY_CURRENT_USER, kSchemesExt, u"Dusk", fonts.Fonts, sizeof fonts.Fonts);
    ASSERT_TRUE(LXReadScheme(u"Dusk", &read));
    EXPECT_EQ(read.Colors[2], 0x03u);
    EXPECT_TRUE(same_fonts(read, fonts));

    EXPECT_FALSE(LXReadScheme(u"Gone", &read));
    EXPECT_FALSE(LXReadScheme(u"Dusk", nullptr));
    EXPECT_TRUE(LXSchemeExist(u"Dusk"));
    EXPECT_FALSE(LXSchemeExist(u"Gone"));
}

TEST_F(Schemes, ASavedSchemeHoldsTheSystemsColourCount) {
    struct Case {
        bool pocket_pc;
        size_t colours;
    };
    for (Case c : {Case{true, 29}, Case{false, 27}}) {
        SCOPED_TRACE(c.colours);
        use_system(c.pocket_pc);
        // Also removes the default frozen in the previous round, so default_scheme captures one
        // for the system now in use.
        cehost::clear_registry();
        LXScheme scheme = default_scheme();
        // Fills all 29 entries with distinct values, even for the 27-colour system, so that saving
        // too many shows in the size and a shifted colour shows in the comparison.
        for (size_t i = 0; i < 29; ++i)
            scheme.Colors[i] = static_cast<COLORREF>(0x100 + i);
        scheme.Fonts[2].Wt = 700;
        ASSERT_TRUE(LXSaveScheme(u"Mine", &scheme));
        auto value = stored(HKEY_CURRENT_USER, kSchemes, u"Mine");
        ASSERT_TRUE(value);
        // One extra 4-byte unit holds the leading FF FF 00 00: 30 * 4 = 120 bytes for 29 colours,
        // 28 * 4 = 112 for 27.
        EXPECT_EQ(value->data.size(), (c.colours + 1) * 4);
        EXPECT_EQ(std::vector<BYTE>(value->data.begin(), value->data.begin() + 4),
                  (std::vector<BYTE>{0xFF, 0xFF, 0, 0}));
        EXPECT_EQ(size_of(HKEY_CURRENT_USER, kSchemesExt, u"Mine"), 252u);
        LXScheme read{};
        ASSERT_TRUE(LXReadScheme(u"Mine", &read));
        // Compares only the colours that were saved; with 27, entries 27 and 28 never reached the
        // registry.
        EXPECT_EQ(std::memcmp(read.Colors, scheme.Colors, c.colours * 4), 0);
        EXPECT_TRUE(same_fonts(read, scheme));

        // Deleting has to remove both halves, or a later scheme of the same name could pick up the
        // old fonts.
        ASSERT_TRUE(LXDeleteScheme(u"Mine"));
        EXPECT_FALSE(stored(HKEY_CURRENT_USER, kSchemes, u"Mine"));
        EXPECT_FALSE(stored(HKEY_CURRENT_USER, kSchemesExt, u"Mine"));
    }
    EXPECT_FALSE(LXSaveScheme(nullptr, nullptr));
}

TEST_F(Schemes, AColourChangeNeedsAResetOnlyOnAPocketPC) {
    struct Case {
        bool pocket_pc;
        bool colour, font;
        BOOL reset;
    };
    const Case cases[] = {
        {true, false, false, FALSE},  {true, true, false, TRUE},   {true, false, true, TRUE},
        {false, false, false, FALSE}, {false, true, false, FALSE}, {false, false, true, TRUE},
    };
    // Loaded once for all rows, because the changed schemes are only asked about and never saved.
    // It also gives the system font its height of 13: a missing height reads as 0, and doubling
    // that would change nothing.
    load(kTwoSchemes);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pocket_pc << c.colour << c.font);
        use_system(c.pocket_pc);
        LXScheme scheme = current();
        // Flipping the low byte yields a different colour whatever the current one is.
        if (c.colour) scheme.Colors[COLOR_ACTIVECAPTION] ^= 0xFF;
        if (c.font) scheme.Fonts[0].Ht *= 2;
        EXPECT_EQ(LXIsResetRequiredForSchemeChange(&scheme), c.reset);
    }
    EXPECT_FALSE(LXIsResetRequiredForSchemeChange(nullptr));
}

TEST_F(Schemes, TheSamplesKeepAUsersSchemeUnlessOverwritten) {
    load(kTwoSchemes);
    LXScheme mine = default_scheme();
    mine.Colors[COLOR_ACTIVECAPTION] = 0x123456;
    // Storm is also the name of a sample, which sets up the clash this test is about.
    ASSERT_TRUE(LXSaveScheme(u"Storm", &mine));
    ASSERT_TRUE(LXCreateSampleSchemes(FALSE));
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSchemes, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD names = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &names, nullptr, nullptr,
                     nullptr, nullptr);
    RegCloseKey(key);
    // Dusk and Noon plus thirteen samples make 15. The user's Storm takes the place of the
    // sample's and adds no sixteenth value.
    EXPECT_EQ(names, 2u + 13u) << "the fixture's two and the thirteen samples";
    for (LPCWSTR name : {u"Wheat", u"High Contrast Black", u"Windows Standard"})
        EXPECT_TRUE(LXSchemeExist(name));
    LXScheme storm{};
    ASSERT_TRUE(LXReadScheme(u"Storm", &storm));
    EXPECT_EQ(storm.Colors[COLOR_ACTIVECAPTION], 0x123456u);

    // With TRUE the sample replaces the user's colours, so the caption goes from 0x123456 to
    // 0x2F0000.
    ASSERT_TRUE(LXCreateSampleSchemes(TRUE));
    ASSERT_TRUE(LXReadScheme(u"Storm", &storm));
    EXPECT_EQ(storm.Colors[COLOR_ACTIVECAPTION], 0x2F0000u);
    EXPECT_TRUE(same_fonts(storm, default_scheme())) << "samples have the default fonts";
}

} // namespace
