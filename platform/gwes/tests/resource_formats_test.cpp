// The resource formats GWES reads, fed bytes directly: icon and cursor images, group
// directories and menu templates, well formed and broken.
#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/sync.h>

// Internal to coredll; the test compiles its own copies.
#include "../icon_group.cpp"
#include "../icon_image.cpp"
#include "../menu_object.cpp"
#include "../menu_template.cpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

void put16(Bytes& b, unsigned v) {
    b.push_back(BYTE(v));
    b.push_back(BYTE(v >> 8));
}
void put32(Bytes& b, unsigned v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// An icon image's header: WIDTH by HEIGHT (counted once), BPP, the colour table's size.
Bytes header(int width, int height, int bpp, unsigned colours = 0, unsigned compression = BI_RGB) {
    Bytes b;
    put32(b, 40);
    put32(b, unsigned(width));
    put32(b, unsigned(height * 2));
    put16(b, 1);
    put16(b, unsigned(bpp));
    put32(b, compression);
    for (int i = 0; i < 3; ++i) // image size, pixels per metre
        put32(b, 0);
    put32(b, colours);
    put32(b, 0);
    return b;
}

// A 2-by-2 4-bit image of colours 0 black, 1 red and 2 green: top row red, green (its green
// transparent), bottom row green, black.
Bytes four_bit_image() {
    Bytes b = header(2, 2, 4, 3);
    for (unsigned rgb : {0x000000u, 0xFF0000u, 0x00FF00u})
        put32(b, rgb); // blue, green, red, reserved as a little-endian RGBQUAD
    // Colour rows, bottom row first, each padded to 4 bytes: bottom (2, 0), top (1, 2).
    for (BYTE row : {BYTE(0x20), BYTE(0x12)}) {
        b.push_back(row);
        b.insert(b.end(), 3, 0);
    }
    // Mask rows: bottom row all opaque, top row's right pixel transparent.
    for (BYTE row : {BYTE(0x00), BYTE(0x40)}) {
        b.push_back(row);
        b.insert(b.end(), 3, 0);
    }
    return b;
}

TEST(IconImage, AnIndexedImageIsReadTopRowFirst) {
    Bytes b = four_bit_image();
    auto pixels = gwes::decode_icon_image(b.data(), b.size());
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 2);
    EXPECT_EQ(pixels->height, 2);
    EXPECT_EQ(pixels->colour, (std::vector<ULONG>{0xFF0000, 0x00FF00, 0x00FF00, 0x000000}));
    EXPECT_EQ(pixels->mask, (std::vector<BYTE>{0, 1, 0, 0}));
}

TEST(IconImage, BrokenImagesAreRefused) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes truncated = four_bit_image();
    truncated.pop_back();
    const Case cases[] = {
        {"short of its last mask byte", truncated},
        {"only a header", header(2, 2, 32)},
        {"compressed", header(1, 1, 8, 0, 1)},
        {"a depth of 3", header(1, 1, 3)},
        {"no width", header(0, 1, 32)},
        {"larger than any icon", header(2048, 1, 32)},
        {"more than 256 colours", header(1, 1, 8, 257)},
        {"shorter than a header", Bytes(39, 0)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(gwes::decode_icon_image(c.bytes.data(), c.bytes.size())) << c.name;
}

TEST(IconImage, StretchingTakesTheNearestPixel) {
    gwes::IconPixels p{3, 1, {1, 2, 3}, {0, 1, 0}};
    // To 6 each pixel doubles; to 2 the centres fall in columns 0 and 2.
    EXPECT_EQ(gwes::stretch_nearest(p, 6, 1).colour, (std::vector<ULONG>{1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(gwes::stretch_nearest(p, 6, 1).mask, (std::vector<BYTE>{0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(gwes::stretch_nearest(p, 2, 2).colour, (std::vector<ULONG>{1, 3, 1, 3}));
}

// A directory of TYPE with one entry per {width, height, bits, id}.
Bytes group(unsigned type, std::vector<std::vector<unsigned>> entries, bool cursor = false) {
    Bytes b;
    put16(b, 0);
    put16(b, type);
    put16(b, unsigned(entries.size()));
    for (const auto& e : entries) {
        if (cursor) {
            put16(b, e[0]);
            put16(b, e[1] * 2);
        } else {
            b.push_back(BYTE(e[0]));
            b.push_back(BYTE(e[1]));
            put16(b, 0);
        }
        put16(b, 1);
        put16(b, e[2]);
        put32(b, 100);
        put16(b, e[3]);
    }
    return b;
}

TEST(IconGroup, TheNearestEntryWinsThenTheLargerThenTheDeeper) {
    Bytes b = group(1, {{16, 16, 32, 1}, {32, 32, 8, 2}, {32, 32, 32, 3}, {0, 0, 32, 4}});
    auto entries = gwes::parse_group(b.data(), b.size(), false);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 4u);
    EXPECT_EQ((*entries)[3].width, 256); // a width byte of 0
    struct Case {
        LONG width, height;
        WORD id;
    };
    const Case cases[] = {{16, 16, 1}, {20, 20, 1}, {24, 24, 3}, {32, 32, 3}, {100, 100, 3}, {200, 200, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(gwes::nearest_entry(*entries, c.width, c.height).id, c.id) << c.width;
}

TEST(IconGroup, ACursorGroupsHeightCountsTheMaskToo) {
    Bytes b = group(2, {{32, 32, 1, 5}}, true);
    auto entries = gwes::parse_group(b.data(), b.size(), true);
    ASSERT_TRUE(entries);
    EXPECT_EQ((*entries)[0].height, 32);
    EXPECT_EQ((*entries)[0].id, 5);
    // An icon directory is not a cursor's, nor the other way round.
    EXPECT_FALSE(gwes::parse_group(b.data(), b.size(), false));
    Bytes empty = group(1, {});
    EXPECT_FALSE(gwes::parse_group(empty.data(), empty.size(), false));
    Bytes cut = group(1, {{16, 16, 32, 1}});
    cut.pop_back();
    EXPECT_FALSE(gwes::parse_group(cut.data(), cut.size(), false));
}

// A menu template: the header, then items as {flags, id, text}; a pop-up has no id.
struct Item {
    unsigned flags;
    unsigned id;
    std::u16string text;
};
Bytes menu_template(const std::vector<Item>& items) {
    Bytes b;
    put32(b, 0);
    for (const Item& i : items) {
        put16(b, i.flags);
        if (!(i.flags & MF_POPUP)) put16(b, i.id);
        for (char16_t c : i.text)
            put16(b, c);
        put16(b, 0);
    }
    return b;
}

TEST(MenuTemplate, NestedPopupsAreMenusOfTheirOwn) {
    Bytes b = menu_template({{MF_POPUP, 0, u"A"},
                             {MF_POPUP, 0, u"B"},
                             {MF_END | MF_CHECKED, 5, u"b1"},
                             {MF_END, 6, u"a1"},
                             {MF_END, 7, u"Top"}});
    HMENU handle = gwes::menu_from_template(b.data(), b.size());
    ASSERT_NE(handle, nullptr);
    gwes::Menu* top = gwes::menus().find(handle);
    ASSERT_EQ(top->items.size(), 2u);
    gwes::Menu* a = gwes::menus().find(top->items[0].popup);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->items.size(), 2u);
    gwes::Menu* inner = gwes::menus().find(a->items[0].popup);
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->items.size(), 1u);
    EXPECT_EQ(inner->items[0].id, 5u);
    EXPECT_EQ(inner->items[0].flags, UINT(MF_CHECKED));
    EXPECT_EQ(a->items[1].text, u"a1");
    EXPECT_EQ(top->items[1].id, 7u);
    gwes::Menu* found = nullptr;
    EXPECT_EQ(gwes::find_item(*top, 5, false, &found), &inner->items[0]);
    EXPECT_EQ(found, inner);
    EXPECT_TRUE(gwes::menus().destroy(handle));
}

TEST(MenuTemplate, BrokenTemplatesLeaveNoMenusBehind) {
    Bytes no_end = menu_template({{0, 1, u"x"}});
    Bytes unterminated = menu_template({{MF_END, 1, u"x"}});
    unterminated.resize(unterminated.size() - 2);
    Bytes version_one = menu_template({{MF_END, 1, u"x"}});
    version_one[0] = 1;
    Bytes deep;
    {
        std::vector<Item> items(40, Item{MF_POPUP | MF_END, 0, u"p"});
        items.push_back({MF_END, 1, u"x"});
        deep = menu_template(items);
    }
    for (const Bytes* b : {&no_end, &unterminated, &version_one, &deep}) {
        HMENU next = gwes::menus().add(std::make_unique<gwes::Menu>());
        SetLastError(0);
        EXPECT_EQ(gwes::menu_from_template(b->data(), b->size()), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
        // The handles the failed template took are gone again: only NEXT's neighbours are left.
        HMENU after = gwes::menus().add(std::make_unique<gwes::Menu>());
        for (uintptr_t h = reinterpret_cast<uintptr_t>(next) + 4; h < reinterpret_cast<uintptr_t>(after);
             h += 4)
            EXPECT_EQ(gwes::menus().find(reinterpret_cast<HMENU>(h)), nullptr);
        gwes::menus().destroy(next);
        gwes::menus().destroy(after);
    }
}

} // namespace
