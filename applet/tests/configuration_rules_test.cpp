// The configurations page's rules on their own: even widths, the quarter turn, the size lists,
// what typing keeps, the closest external mode and the name shown for a record.
#include "applet/closest_mode.h"
#include "applet/configuration_names.h"
#include "applet/working_record.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Checks the rules behind the configurations page as plain functions, without a device or a
// window. Tables of cases run through a loop, with records and modes built in memory and a map
// standing behind the callback that reads stored configurations. The working record functions
// change or derive single values, while the mode and name choosers return an index into the list
// they were given, or -1 when nothing fits.
TEST(WorkingRecordRules, AQuarterTurnExchangesTheSidesAndKeepsTheWidthEven) {
    struct Case {
        DWORD from, to, width, height;
        DWORD new_width, new_height;
        bool rounded;
    };
    // From 0 to 90 the sides change places; 0 to 180 and 90 to 270 are half turns and leave them.
    // Turning 240 x 321 from 180 to 90 makes the width 321, which is raised to 322 and reported by
    // a true result.
    const Case cases[] = {
        {0, 90, 240, 320, 320, 240, false},   {0, 180, 240, 320, 240, 320, false},
        {90, 270, 320, 240, 320, 240, false}, {270, 0, 320, 240, 240, 320, false},
        {180, 90, 240, 321, 322, 240, true},  {0, 0, 241, 320, 241, 320, false}, // no turn, no rounding
    };
    for (const Case& c : cases) {
        LXConfiguration record{};
        record.Orientation = c.from;
        record.Width = c.width;
        record.Height = c.height;
        EXPECT_EQ(LXTurnWorkingRecord(record, c.to), c.rounded) << c.from << "->" << c.to;
        EXPECT_EQ(record.Orientation, c.to);
        EXPECT_EQ(record.Width, c.new_width) << c.from << "->" << c.to;
        EXPECT_EQ(record.Height, c.new_height) << c.from << "->" << c.to;
    }
    EXPECT_EQ(LXEvenWidth(241), 242u);
    EXPECT_EQ(LXEvenWidth(240), 240u);
    EXPECT_EQ(LXHundredForZero(0), 100);
    EXPECT_EQ(LXHundredForZero(75), 75);
}

TEST(WorkingRecordRules, SizeListsGrowByHalvesUpToTheFirstOf2001OrMore) {
    // The step is half the first size, here 120. 1920 is still below 2001, so 2040 is added and
    // ends the list.
    EXPECT_EQ(LXSizeCandidates(240), (std::vector<DWORD>{240, 360, 480, 600, 720, 840, 960, 1080, 1200, 1320,
                                                         1440, 1560, 1680, 1800, 1920, 2040}));
    // Truncated halves; 2001 itself ends a list.
    EXPECT_EQ(LXSizeCandidates(333),
              (std::vector<DWORD>{333, 499, 666, 832, 999, 1165, 1332, 1498, 1665, 1831, 1998, 2164}));
    EXPECT_EQ(LXSizeCandidates(2001), (std::vector<DWORD>{2001}));
    // Zero would never grow to 2001, so it gives no list at all.
    EXPECT_TRUE(LXSizeCandidates(0).empty());
}

TEST(WorkingRecordRules, TypingKeepsOnlyDigitsWithTheCaretInPlace) {
    struct Case {
        const char16_t* typed;
        size_t caret;
        const char16_t* kept;
        size_t new_caret;
    };
    // The caret moves back by the number of characters dropped before it: in "4a8b0" two letters
    // go, so 5 becomes 3.
    const Case cases[] = {
        {u"4a", 2, u"4", 1},     {u"4a8b0", 5, u"480", 3}, {u"x48", 1, u"48", 0},
        {u"75%0", 4, u"750", 3}, {u"12", 1, u"12", 1},     {u"%%", 2, u"", 0},
    };
    for (const Case& c : cases) {
        LXDigitsOnly kept = LXKeepDigits(c.typed, c.caret);
        EXPECT_EQ(kept.text, c.kept) << std::string(c.typed,
                                                    c.typed + std::char_traits<char16_t>::length(c.typed));
        EXPECT_EQ(kept.caret, c.new_caret);
    }
    EXPECT_EQ(LXReadTypedNumber(u"75%"), 75);
    EXPECT_EQ(LXReadTypedNumber(u"480"), 480);
    EXPECT_EQ(LXReadTypedNumber(u""), 0);
}

// Only size and depth vary; the other fields are the same in all modes and cannot sway the choice.
LXVideoMode mode(DWORD width, DWORD height, DWORD bpp) {
    return {sizeof(LXVideoMode), LX_OUTPUT_VGA, width, height, 0, bpp, 60};
}

TEST(ClosestMode, TheNearestSizeWinsAndATieGoesToTheNearerDepth) {
    // The expected results are indexes into this array, so its order matters, also for ties.
    const LXVideoMode modes[] = {mode(640, 480, 8), mode(640, 480, 16), mode(800, 600, 16), mode(320, 240, 8),
                                 mode(320, 240, 32)};
    struct Case {
        const char* what;
        DWORD count, width, height, bpp;
        int chosen;
    };
    // At 320 x 240 a depth of 20 is 12 away from both 8 and 32, so the first, index 3, wins; 24 is
    // only 8 away from 32, which gives index 4. The turned 480 x 640 is off by 160 and 160 from
    // 640 x 480, but by 320 and 40 from 800 x 600.
    const Case cases[] = {
        {"none offered", 0, 240, 320, 16, -1},
        {"one offered", 1, 2000, 2000, 16, 0},
        {"the nearer depth of two equal sizes", 5, 640, 480, 16, 1},
        {"equal depth distance: the first", 5, 320, 240, 20, 3},
        {"the nearer depth above", 5, 320, 240, 24, 4},
        {"smaller desktop than every mode", 5, 100, 100, 8, 3},
        {"larger than every mode", 5, 1024, 768, 16, 2},
        {"a quarter-turned desktop", 3, 480, 640, 8, 0}, // 640 x 480 is nearer than 800 x 600
    };
    for (const Case& c : cases)
        EXPECT_EQ(LXClosestMode(modes, c.count, c.width, c.height, c.bpp), c.chosen) << c.what;
    // A missing list gives -1 even with a count above zero.
    EXPECT_EQ(LXClosestMode(nullptr, 3, 1, 1, 16), -1);
}

// Records made here differ in width alone, so equal widths mean equal records.
LXConfiguration record_of(DWORD width) {
    LXConfiguration c{};
    c.Size = sizeof c;
    c.Width = width;
    return c;
}

TEST(ShownName, TheLastAppliedNameThenTheFirstEqualStoredThenTheFixedEntries) {
    // Stored: Alpha and Gamma are the same record, beta another; "Gone" is listed but not stored.
    const std::map<std::u16string, LXConfiguration> stored = {
        {u"Alpha", record_of(10)}, {u"beta", record_of(20)}, {u"Gamma", record_of(10)}};
    // Returns false and leaves the record untouched for a name that is not stored, as with "Gone".
    LXStoredReader read = [&](const std::u16string& name, LXConfiguration& record) {
        auto found = stored.find(name);
        if (found == stored.end()) return false;
        record = found->second;
        return true;
    };
    LXChooserState chooser;
    // Expected results are positions in this list: the fixed entries take 0 to 2, the names start
    // at 3.
    chooser.entries = {u"Off", u"Current", u"Default", u"Alpha", u"beta", u"Gamma", u"Gone"};
    chooser.disable = record_of(1);
    chooser.defaults = record_of(2);
    chooser.current = record_of(2); // the default is in force: "Default" is named first
    struct Case {
        const char* what;
        DWORD width;
        const char16_t* last_applied;
        int shown;
    };
    // With width 10, "Gamma" as last applied gives 5 although Alpha at 3 is equal too. "beta"
    // holds width 20, so it is passed over and the search falls back to Alpha. "Gone" cannot be
    // read, so width 20 finds beta at 4.
    const Case cases[] = {
        {"the last applied name", 10, u"Gamma", 5},
        {"no name: the first equal", 10, u"", 3},
        {"a name of another record", 10, u"beta", 3},
        {"a name no longer stored", 20, u"Gone", 4},
        {"a name not in the list", 10, u"Zeta", 3},
        {"the name must match exactly", 10, u"gamma", 3},
        {"the disable configuration", 1, u"", 0},
        {"the default before the one in force", 2, u"", 2},
        {"nothing equal", 99, u"", -1},
    };
    for (const Case& c : cases) {
        chooser.last_applied = c.last_applied;
        EXPECT_EQ(LXFindShownEntry(record_of(c.width), chooser, read), c.shown) << c.what;
    }
    // Now unlike the default, the configuration in force can be reached under its own entry.
    chooser.current = record_of(3);
    EXPECT_EQ(LXFindShownEntry(record_of(3), chooser, read), 1) << "the one in force";
}

} // namespace
