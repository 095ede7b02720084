// The shell's parts on their own: where its windows go, what a shortcut file holds, and the
// status area's icon list.
#include "layout.h"
#include "shortcut.h"
#include "status_area.h"

#include <gtest/gtest.h>

namespace {

// RECT has no comparison of its own.
bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::string text_of(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// The input panel is 80 high and stands on the work area's lower edge: 294 - 80 = 214 on the small
// screen. The last case has the bars swapped, so there the panel ends at the task bar instead of
// the menu bar.
TEST(ShellLayout, BarsSitWhereThePlatformPutsThemAndTheWorkAreaLiesBetween) {
    struct Case {
        LONG width, height;
        bool pocket_pc;
        RECT task_bar, menu_bar, work_area, input_panel;
    };
    const Case cases[] = {
        {240, 320, true, {0, 0, 240, 26}, {0, 294, 240, 320}, {0, 26, 240, 294}, {0, 214, 240, 294}},
        {640, 480, true, {0, 0, 640, 26}, {0, 454, 640, 480}, {0, 26, 640, 454}, {0, 374, 640, 454}},
        {640, 240, false, {0, 214, 640, 240}, {0, 0, 640, 26}, {0, 26, 640, 214}, {0, 134, 640, 214}},
    };
    for (const Case& c : cases) {
        shell::Layout l = shell::layout_for(c.width, c.height, c.pocket_pc);
        // Names the screen in a failure, since the cases share the same checks.
        std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_TRUE(same(l.screen, RECT{0, 0, c.width, c.height})) << what;
        EXPECT_TRUE(same(l.task_bar, c.task_bar)) << what << " " << text_of(l.task_bar);
        EXPECT_TRUE(same(l.menu_bar, c.menu_bar)) << what << " " << text_of(l.menu_bar);
        EXPECT_TRUE(same(l.work_area, c.work_area)) << what << " " << text_of(l.work_area);
        EXPECT_TRUE(same(l.input_panel, c.input_panel)) << what << " " << text_of(l.input_panel);
    }
}

// The length counts every byte after the "#", quotes and spaces included: a 16-byte path, 2
// quotes, a space and "-quiet" make 25. The quotes and the separating space must not appear in the
// results.
TEST(ShellShortcut, TextGivesProgramAndArguments) {
    struct Case {
        const char* text;
        const char16_t* program;
        const char16_t* arguments;
    };
    const Case cases[] = {
        {"10#ctlpnl.exe", u"ctlpnl.exe", u""},
        {"16#ctlpnl.exe a b c", u"ctlpnl.exe", u"a b c"},
        {"30#\"\\Program Files\\X\\HLXMenu.exe\"", u"\\Program Files\\X\\HLXMenu.exe", u""},
        {"25#\"\\Windows\\a b.exe\" -quiet", u"\\Windows\\a b.exe", u"-quiet"},
    };
    for (const Case& c : cases) {
        auto s = shell::parse_shortcut(c.text);
        // Must stop the test on failure, because the next lines read the value.
        ASSERT_TRUE(s) << c.text;
        EXPECT_EQ(s->program, c.program) << c.text;
        EXPECT_EQ(s->arguments, c.arguments) << c.text;
    }
}

// The entries stop at different checks. 9 and 11 lie on either side of the true 10 bytes. The
// unclosed quote and the empty quoted program state correct lengths, so they get past that check
// and fail on the command itself. The long number is refused at its third digit, when 999 passes
// the limit of 260.
TEST(ShellShortcut, WhatIsNoShortcutIsRefused) {
    const char* const bad[] = {
        "",                         // nothing
        "ctlpnl.exe",               // no length
        "#ctlpnl.exe",              // an empty length
        "9#ctlpnl.exe",             // the length is not the command's
        "11#ctlpnl.exe",            // nor is this
        "1x#ctlpnl.exe",            // not a number
        "0#",                       // no command
        "11#\"ctlpnl.exe",          // an unclosed quote
        "2#\"\"",                   // an empty quoted program
        "99999999999999999999#abc", // a length no command has
    };
    for (const char* text : bad)
        EXPECT_FALSE(shell::parse_shortcut(text)) << text;
}

// Fields not given stay zero; the flags decide which of them the status area takes.
NOTIFYICONDATAW record(HWND window, UINT id, UINT flags, UINT callback = 0, HICON icon = nullptr) {
    NOTIFYICONDATAW d{};
    d.cbSize = sizeof d;
    d.hWnd = window;
    d.uID = id;
    d.uFlags = flags;
    d.uCallbackMessage = callback;
    d.hIcon = icon;
    return d;
}

// The handles are made-up numbers. That works because apply only compares and stores them;
// drop_gone, which asks the system about each window, must not be called on such a list.
TEST(ShellStatusArea, IconsAreAddedChangedAndDeletedByWindowAndId) {
    shell::StatusArea area;
    HWND a = reinterpret_cast<HWND>(0x100), b = reinterpret_cast<HWND>(0x200);
    HICON first = reinterpret_cast<HICON>(0x11), second = reinterpret_cast<HICON>(0x22);
    EXPECT_TRUE(area.apply(NIM_ADD, record(a, 1, NIF_ICON | NIF_MESSAGE, 7274, first)));
    EXPECT_FALSE(area.apply(NIM_ADD, record(a, 1, NIF_ICON, 0, second))) << "already there";
    EXPECT_TRUE(area.apply(NIM_ADD, record(b, 1, NIF_ICON, 0, second))) << "same id, other window";
    EXPECT_FALSE(area.apply(NIM_ADD, record(nullptr, 2, NIF_ICON))) << "no window";
    ASSERT_EQ(area.icons().size(), 2u);
    // A change takes only the fields its flags name.
    EXPECT_TRUE(area.apply(NIM_MODIFY, record(a, 1, NIF_ICON, 1, second)));
    EXPECT_EQ(area.icons()[0].icon, second);
    // The change carried a callback of 1 but did not flag it, so the old 7274 stays.
    EXPECT_EQ(area.icons()[0].callback, 7274u);
    // The window is known but the id is not, and half a key matches nothing.
    EXPECT_FALSE(area.apply(NIM_MODIFY, record(a, 9, NIF_ICON, 0, first)));
    EXPECT_TRUE(area.apply(NIM_DELETE, record(a, 1, 0)));
    EXPECT_FALSE(area.apply(NIM_DELETE, record(a, 1, 0))) << "gone already";
    ASSERT_EQ(area.icons().size(), 1u);
    // Erasing moves later icons down, so the second window's icon now has index 0.
    EXPECT_EQ(area.icons()[0].window, b);
    // Window and id match an icon here, so the refusal comes from the message number alone.
    EXPECT_FALSE(area.apply(7, record(b, 1, 0))) << "no such message";
}

// Both icons belong to one window and differ by id. No flags are needed for an icon to take up a
// place.
TEST(ShellStatusArea, IconsLineUpLeftwardsFromTheClockAndAreHitThere) {
    shell::StatusArea area;
    area.apply(NIM_ADD, record(reinterpret_cast<HWND>(0x100), 1, 0));
    area.apply(NIM_ADD, record(reinterpret_cast<HWND>(0x100), 2, 0));
    std::vector<RECT> places = area.places(200, 0, 26);
    ASSERT_EQ(places.size(), 2u);
    // The first left edge is 200 - (16 + 2) = 182, the second 182 - 18 = 164.
    EXPECT_TRUE(same(places[0], RECT{182, 5, 198, 21})) << text_of(places[0]);
    EXPECT_TRUE(same(places[1], RECT{164, 5, 180, 21})) << text_of(places[1]);
    EXPECT_EQ(area.hit(200, 0, 26, 182, 5), std::optional<size_t>(0));
    // The last pixel inside, as the box ends before 198 and 21.
    EXPECT_EQ(area.hit(200, 0, 26, 197, 20), std::optional<size_t>(0));
    EXPECT_EQ(area.hit(200, 0, 26, 179, 10), std::optional<size_t>(1));
    // The second icon ends before 180 and the first begins at 182.
    EXPECT_EQ(area.hit(200, 0, 26, 181, 10), std::nullopt) << "the gap";
    EXPECT_EQ(area.hit(200, 0, 26, 190, 21), std::nullopt) << "below";
    // Columns 198 and 199 are the gap kept between the first icon and the area's right end.
    EXPECT_EQ(area.hit(200, 0, 26, 198, 10), std::nullopt) << "the clock's side";
}

} // namespace
