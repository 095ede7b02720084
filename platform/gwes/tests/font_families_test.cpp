// EnumFontFamiliesW over the rasteriser's three DejaVu families: TrueType on a profile without
// raster heights, raster fonts of the profile's heights on one with them.
#include "gwes_device.h"

#include <string>
#include <vector>

namespace gwestest {
namespace {

// One call of the enumeration procedure, copied out by value because the structures passed to it
// are only good during the call.
struct Seen {
    std::u16string face, full, style;
    LONG height = 0, weight = 0, tm_height = 0;
    BYTE italic = 0;
    DWORD type = 0;
};

struct Collect {
    std::vector<Seen> seen;
    size_t stop_after = 0; // 0: never stop
};

// The LPARAM carries the Collect to fill. EnumFontFamiliesW returns the procedure's last answer,
// so the unusual 7 shows that the value was passed through.
int collect(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM param) {
    auto* c = reinterpret_cast<Collect*>(param);
    // For EnumFontFamiliesW the LOGFONTW is the first member of an ENUMLOGFONTW, which adds the
    // full name and the style.
    auto* e = reinterpret_cast<const ENUMLOGFONTW*>(font);
    c->seen.push_back({e->elfLogFont.lfFaceName, e->elfFullName, e->elfStyle, font->lfHeight, font->lfWeight,
                       metrics->tmHeight, font->lfItalic, type});
    // With stop_after at 1 the first call already has 1 >= 1 and answers 0.
    return c->stop_after && c->seen.size() >= c->stop_after ? 0 : 7;
}

std::vector<std::u16string> full_names(const std::vector<Seen>& seen) {
    std::vector<std::u16string> out;
    for (const Seen& s : seen)
        out.push_back(s.full);
    return out;
}

class FontFamilies : public FakeScreen {};

TEST_F(FontFamilies, ThreeTrueTypeFamiliesEachWithFourStyles) {
    start();
    Collect all;
    // A null family name asks for one entry per family; a named family lists its members.
    EXPECT_EQ(EnumFontFamiliesW(screen_, nullptr, collect, LPARAM(&all)), 7);
    EXPECT_EQ(full_names(all.seen),
              (std::vector<std::u16string>{u"DejaVu Sans", u"DejaVu Serif", u"DejaVu Sans Mono"}));
    for (const Seen& s : all.seen) {
        EXPECT_EQ(s.face, s.full);
        EXPECT_EQ(s.type, TRUETYPE_FONTTYPE);
        EXPECT_GT(s.tm_height, 0);
    }

    Collect serif;
    // The lower-case name checks that families are matched without regard to case.
    EnumFontFamiliesW(screen_, u"dejavu serif", collect, LPARAM(&serif));
    EXPECT_EQ(full_names(serif.seen),
              (std::vector<std::u16string>{u"DejaVu Serif", u"DejaVu Serif Bold", u"DejaVu Serif Italic",
                                           u"DejaVu Serif Bold Italic"}));
    ASSERT_EQ(serif.seen.size(), 4u);
    EXPECT_EQ(serif.seen[3].style, u"Bold Italic");
    EXPECT_EQ(serif.seen[3].weight, FW_BOLD);
    EXPECT_EQ(serif.seen[3].italic, 1);
    EXPECT_EQ(serif.seen[0].italic, 0);

    // An unknown family has nothing; a procedure answering 0 ends the enumeration.
    Collect none;
    // The procedure was not called, so the result is 1 and not its 7.
    EXPECT_EQ(EnumFontFamiliesW(screen_, u"Tahoma", collect, LPARAM(&none)), 1);
    EXPECT_TRUE(none.seen.empty());
    Collect first{{}, 1};
    EXPECT_EQ(EnumFontFamiliesW(screen_, nullptr, collect, LPARAM(&first)), 0);
    EXPECT_EQ(first.seen.size(), 1u);
    // A handle that is no DC gives 0, unlike the 1 for an unknown family.
    EXPECT_EQ(EnumFontFamiliesW(reinterpret_cast<HDC>(0x5678), nullptr, collect, LPARAM(&none)), 0);
}

TEST_F(FontFamilies, ARasterProfileListsItsHeights) {
    // Boots directly to choose a profile with raster heights, so it must also get the screen's DC
    // itself.
    ASSERT_TRUE(boot(fake_registry(), "hpc-30-wide")) << error_;
    screen_ = GetDC(nullptr);
    ASSERT_NE(screen_, nullptr);
    Collect all;
    EnumFontFamiliesW(screen_, nullptr, collect, LPARAM(&all));
    ASSERT_EQ(all.seen.size(), 3u);
    for (const Seen& s : all.seen)
        EXPECT_EQ(s.type, RASTER_FONTTYPE);
    Collect sizes;
    // For a raster family the entries are its heights, not its styles.
    EnumFontFamiliesW(screen_, u"DejaVu Sans Mono", collect, LPARAM(&sizes));
    std::vector<LONG> heights, cells;
    for (const Seen& s : sizes.seen) {
        heights.push_back(s.height);
        cells.push_back(s.tm_height);
        EXPECT_EQ(s.type, RASTER_FONTTYPE);
        EXPECT_EQ(s.face, u"DejaVu Sans Mono");
    }
    EXPECT_EQ(heights, (std::vector<LONG>{10, 12, 14, 18}));
    // The font height given equals the cell height in the metrics.
    EXPECT_EQ(cells, heights);
}

} // namespace
} // namespace gwestest
