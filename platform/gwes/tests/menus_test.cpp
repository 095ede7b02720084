// Menus: a template from GwesResources.dll read back item by item, menus built by hand, and the
// failures of each call.
#include "support/test_device.h"

#include <ce/errors.h>
#include <ce/menus.h>
#include <ce/modules.h>
#include <ce/sync.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the menu calls by what they return, the error they leave and the menu that can be read
// back afterwards. The fixture loads a resource module for each test; a test then loads a template
// from it or builds menus by hand, changes them, and reads the items through text() or level().
// The rule behind most expectations is ownership: a pop-up attached to a menu is destroyed with
// it, and its handle is refused from then on. Searches by command go down into pop-ups, while
// positions count within one level.
const LPCWSTR kMenu = MAKEINTRESOURCEW(10);

class Menus : public testing::Test {
  protected:
    // A fatal assertion here skips the test body but not TearDown, which is why TearDown tests the
    // handle before freeing it.
    void SetUp() override {
        module_ = LoadLibraryW(u"GwesResources.dll");
        ASSERT_NE(module_, nullptr) << GetLastError();
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }
    // The string is cut by the returned length, not by a terminator, so a length of 0 gives an
    // empty string without reading the unset buffer. A separator and a failed lookup therefore
    // look the same here.
    std::u16string text(HMENU menu, UINT item, UINT flags) {
        WCHAR buffer[32];
        int length = GetMenuStringW(menu, item, buffer, 32, flags);
        return std::u16string(buffer, size_t(length));
    }

    // Constructed with the fixture, so the image exists before SetUp loads the module and outlasts
    // the FreeLibrary in TearDown.
    cetest::TestImage image_;
    HMODULE module_ = nullptr;
};

// The template: "&File" { "&Open" 101, separator, "E&xit" 102 grayed }, "&Help" 103 checked.
TEST_F(Menus, ATemplateGivesItsItemsAndPopups) {
    HMENU menu = LoadMenuW(module_, kMenu);
    ASSERT_NE(menu, nullptr) << GetLastError();
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(GetMenuItemID(menu, 0), 0xFFFFFFFFu); // a pop-up has no id
    EXPECT_EQ(GetMenuItemID(menu, 1), 103u);
    EXPECT_EQ(text(menu, 0, MF_BYPOSITION), u"&File");
    EXPECT_EQ(GetMenuState(menu, 103, MF_BYCOMMAND), UINT(MF_CHECKED));
    // For a pop-up the state carries the flags in the low byte and the number of its items in the
    // next one: three items give 0x300 beside MF_POPUP.
    EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), UINT(MF_POPUP | 3 << 8));

    HMENU file = GetSubMenu(menu, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetSubMenu(menu, 1), nullptr);
    ASSERT_EQ(GetMenuItemCount(file), 3);
    struct Row {
        UINT id;
        std::u16string text;
        UINT state;
    };
    const Row rows[] = {{101, u"&Open", 0}, {0, u"", MF_SEPARATOR}, {102, u"E&xit", MF_GRAYED}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GetMenuItemID(file, i), rows[i].id) << i;
        EXPECT_EQ(text(file, UINT(i), MF_BYPOSITION), rows[i].text) << i;
        EXPECT_EQ(GetMenuState(file, UINT(i), MF_BYPOSITION), rows[i].state) << i;
    }
    // By command the items of the pop-ups are found from the top.
    EXPECT_EQ(text(menu, 102, MF_BYCOMMAND), u"E&xit");
    EXPECT_EQ(GetMenuState(menu, 102, MF_BYCOMMAND), UINT(MF_GRAYED));

    // Room for three characters and the terminator, so the five of "&File" cannot fit. The field
    // cch goes in as the buffer's size and comes back as the length of the whole text.
    WCHAR buffer[4];
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_TYPE;
    info.dwTypeData = buffer;
    info.cch = 4;
    ASSERT_TRUE(GetMenuItemInfoW(menu, 0, TRUE, &info));
    EXPECT_EQ(info.hSubMenu, file);
    EXPECT_EQ(info.fType, MFT_STRING);
    EXPECT_EQ(info.cch, 5u); // the whole text's length; the buffer has what fits
    EXPECT_EQ(std::u16string(buffer), u"&Fi");
    // The mask still asks for the type, but without a buffer no text is copied, so the 5 left in
    // cch by the previous call does no harm. FALSE makes 102 a command, found inside the pop-up.
    info.dwTypeData = nullptr;
    ASSERT_TRUE(GetMenuItemInfoW(menu, 102, FALSE, &info));
    EXPECT_EQ(info.wID, 102u);
    EXPECT_EQ(info.fState, UINT(MF_GRAYED)); // within MFS_GRAYED
    EXPECT_EQ(info.hSubMenu, nullptr);

    // Destroying the menu takes its pop-up with it.
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_EQ(GetMenuItemCount(file), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_MENU_HANDLE));
    EXPECT_FALSE(DestroyMenu(menu));
}

TEST_F(Menus, ItemsChangeTheirCheckAndEnabledState) {
    HMENU menu = LoadMenuW(module_, kMenu);
    ASSERT_NE(menu, nullptr);
    // The result is the state before the call: 103 is checked in the template, so unchecking it
    // answers MF_CHECKED, and checking the plain 101 answers MF_UNCHECKED.
    EXPECT_EQ(CheckMenuItem(menu, 103, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 101, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(menu, 101, MF_BYCOMMAND), UINT(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(menu, 102, MF_BYCOMMAND | MF_ENABLED), BOOL(MF_GRAYED));
    EXPECT_EQ(GetMenuState(menu, 102, MF_BYCOMMAND), 0u);
    // Failure is all bits set because 0 is a valid answer, that of an enabled, unchecked item.
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_BYCOMMAND | MF_CHECKED), 0xFFFFFFFFu);
    EXPECT_EQ(GetMenuState(menu, 5, MF_BYPOSITION), 0xFFFFFFFFu);
    DestroyMenu(menu);
}

// The pop-up is filled first and then attached; from that moment it belongs to the bar, and
// destroying the bar is enough for both.
TEST_F(Menus, MenusBuiltByHandNestTheirPopups) {
    HMENU bar = CreateMenu(), popup = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuW(popup, MF_STRING, 7, u"Seven"));
    ASSERT_TRUE(AppendMenuW(popup, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"Menu"));
    EXPECT_EQ(GetSubMenu(bar, 0), popup);
    EXPECT_EQ(GetMenuItemID(popup, 0), 7u);
    EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION), UINT(MF_SEPARATOR));
    WCHAR buffer[8];
    EXPECT_EQ(GetMenuStringW(bar, 7, buffer, 8, MF_BYCOMMAND), 5);
    EXPECT_EQ(std::u16string(buffer), u"Seven");
    // Without a buffer the call still answers the length, terminator not counted, so a caller can
    // size its buffer first.
    EXPECT_EQ(GetMenuStringW(bar, 7, nullptr, 0, MF_BYCOMMAND), 5);
    // A menu cannot hold itself; a pop-up must be a menu.
    EXPECT_FALSE(AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(bar), u"Loop"));
    EXPECT_FALSE(AppendMenuW(bar, MF_POPUP, 0x1234, u"None"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_MENU_HANDLE));
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(DestroyMenu(popup));
}

// The items of MENU's level as "caption:id" words (a separator "-", a pop-up "caption>",
// checked "+", grayed "~").
std::string level(HMENU menu) {
    std::string out;
    // A destroyed menu counts -1 items, so the loop does not run and the result is "", as the case
    // that destroys the sub-menu expects.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        WCHAR buffer[32] = {};
        GetMenuStringW(menu, UINT(i), buffer, 32, MF_BYPOSITION);
        UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        std::string word;
        for (const WCHAR* c = buffer; *c; ++c)
            word += char(*c);
        if (state & MF_SEPARATOR)
            word = "-";
        else if (state & MF_POPUP)
            word += ">";
        else
            word += ":" + std::to_string(GetMenuItemID(menu, i));
        // The marks follow whatever word was chosen, check before grey: caption C with id 30 and
        // both states reads "C:30+~".
        if (state & MF_CHECKED) word += "+";
        if (state & MF_GRAYED) word += "~";
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// Each change on the menu A:1 B:2 sub> { C:3 D:4 }, and the levels it leaves.
TEST_F(Menus, InsertingAndChangingItemsKeepsTheRestInPlace) {
    struct Case {
        const char* what;
        // Gets both handles and returns whether the call succeeded, which is compared with the
        // field works; top and sub are the levels expected afterwards, also when the call fails.
        bool (*change)(HMENU top, HMENU sub);
        const char* top;
        const char* sub;
        bool works = true;
    };
    // Static so that the lambdas below can use it without a capture; with one they would not
    // convert to the plain function pointer in Case.
    static auto info = [](UINT mask) {
        MENUITEMINFOW i{};
        i.cbSize = sizeof i;
        i.fMask = mask;
        return i;
    };
    const Case cases[] = {
        {"insert by position",
         [](HMENU top, HMENU) { return InsertMenuW(top, 1, MF_BYPOSITION, 9, u"N") != 0; },
         "A:1 N:9 B:2 sub>", "C:3 D:4"},
        {"insert at 0", [](HMENU top, HMENU) { return InsertMenuW(top, 0, MF_BYPOSITION, 9, u"N") != 0; },
         "N:9 A:1 B:2 sub>", "C:3 D:4"},
        {"insert past the end appends",
         [](HMENU top, HMENU) {
             return InsertMenuW(top, 0xFFFFFFFFu, MF_BYPOSITION | MF_CHECKED, 9, u"N") != 0;
         },
         "A:1 B:2 sub> N:9+", "C:3 D:4"},
        {"insert by command goes into the pop-up holding it",
         [](HMENU top, HMENU) { return InsertMenuW(top, 4, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr) != 0; },
         "A:1 B:2 sub>", "C:3 - D:4"},
        {"insert before an unknown command fails",
         [](HMENU top, HMENU) { return InsertMenuW(top, 77, MF_BYCOMMAND, 9, u"N") != 0; }, "A:1 B:2 sub>",
         "C:3 D:4", false},
        {"insert a pop-up",
         [](HMENU top, HMENU) {
             // The new pop-up's handle is not kept: once inserted it goes with the top menu at the
             // end of the case.
             return InsertMenuW(top, 0, MF_BYPOSITION | MF_POPUP, UINT_PTR(CreatePopupMenu()), u"P") != 0;
         },
         "P> A:1 B:2 sub>", "C:3 D:4"},
        {"set the text",
         [](HMENU top, HMENU) {
             MENUITEMINFOW i = info(MIIM_TYPE);
             i.fType = MFT_STRING;
             i.dwTypeData = const_cast<LPWSTR>(u"Bee");
             return SetMenuItemInfoW(top, 2, FALSE, &i) != 0;
         },
         "A:1 Bee:2 sub>", "C:3 D:4"},
        {"set the text by position, of a pop-up",
         [](HMENU top, HMENU) {
             MENUITEMINFOW i = info(MIIM_TYPE);
             // The type stays 0, which is MFT_STRING, and the mask leaves the sub-menu out, so the
             // item gets a new caption and remains a pop-up.
             i.dwTypeData = const_cast<LPWSTR>(u"Subs");
             return SetMenuItemInfoW(top, 2, TRUE, &i) != 0;
         },
         "A:1 B:2 Subs>", "C:3 D:4"},
        {"make a separator",
         [](HMENU top, HMENU) {
             MENUITEMINFOW i = info(MIIM_TYPE);
             i.fType = MFT_SEPARATOR;
             return SetMenuItemInfoW(top, 0, TRUE, &i) != 0;
         },
         "- B:2 sub>", "C:3 D:4"},
        {"set the state and the id, found in the pop-up",
         [](HMENU top, HMENU) {
             MENUITEMINFOW i = info(MIIM_STATE | MIIM_ID);
             i.fState = MFS_CHECKED | MFS_GRAYED;
             i.wID = 30;
             return SetMenuItemInfoW(top, 3, FALSE, &i) != 0;
         },
         "A:1 B:2 sub>", "C:30+~ D:4"},
        {"an unknown mask bit changes nothing",
         [](HMENU top, HMENU) {
             // MIIM_STATE alone would be accepted. Together with the refused bit the whole call
             // fails before any change, so A does not gain its "+".
             MENUITEMINFOW i = info(MIIM_STATE | MIIM_DATA);
             i.fState = MFS_CHECKED;
             return SetMenuItemInfoW(top, 1, FALSE, &i) != 0;
         },
         "A:1 B:2 sub>", "C:3 D:4", false},
        {"destroying the attached pop-up takes it out of its parent",
         [](HMENU, HMENU sub) { return DestroyMenu(sub) != 0; }, "A:1 B:2", ""},
    };
    for (const Case& c : cases) {
        // Fresh menus for each case, so no change carries over into the next one.
        HMENU top = CreatePopupMenu(), sub = CreatePopupMenu();
        AppendMenuW(sub, MF_STRING, 3, u"C");
        AppendMenuW(sub, MF_STRING, 4, u"D");
        AppendMenuW(top, MF_STRING, 1, u"A");
        AppendMenuW(top, MF_STRING, 2, u"B");
        AppendMenuW(top, MF_POPUP, UINT_PTR(sub), u"sub");
        EXPECT_EQ(c.change(top, sub), c.works) << c.what;
        EXPECT_EQ(level(top), c.top) << c.what;
        EXPECT_EQ(level(sub), c.sub) << c.what;
        // The pop-ups go with the top menu, and a destroyed one is not destroyed twice.
        EXPECT_TRUE(DestroyMenu(top)) << c.what;
        // Holds for every case: the sub-menu went either with the top menu just now or earlier, by
        // the case's own change.
        EXPECT_EQ(GetMenuItemCount(sub), -1) << c.what;
    }
}

// The order of destruction that builds a menu's pop-ups first and frees them first.
TEST_F(Menus, PopupsDestroyedFirstLeaveTheTopMenuWhole) {
    HMENU top = CreatePopupMenu(), one = CreatePopupMenu(), two = CreatePopupMenu();
    AppendMenuW(one, MF_STRING, 11, u"x");
    AppendMenuW(top, MF_POPUP, UINT_PTR(one), u"One");
    AppendMenuW(top, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(top, MF_POPUP, UINT_PTR(two), u"Two");
    AppendMenuW(top, MF_STRING, 12, u"End");
    // Destroying an attached pop-up also removes its item from the parent, so the four items
    // shrink to three and then to two. The top menu is left with no dead handle to destroy later.
    EXPECT_TRUE(DestroyMenu(two));
    EXPECT_TRUE(DestroyMenu(one));
    EXPECT_EQ(level(top), "- End:12");
    EXPECT_TRUE(DestroyMenu(top));
    EXPECT_FALSE(DestroyMenu(one));
}

TEST_F(Menus, FailuresSayWhy) {
    struct Case {
        const char* name;
        HMENU menu;
        DWORD error;
    };
    // Cleared so that the first error read below must come from LoadMenuW itself.
    SetLastError(0);
    EXPECT_EQ(LoadMenuW(module_, MAKEINTRESOURCEW(11)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadMenuW(module_, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // A value no menu call returned, standing for a handle that was never a menu.
    HMENU stray = reinterpret_cast<HMENU>(0x10000);
    EXPECT_EQ(GetMenuItemCount(stray), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_MENU_HANDLE));
    EXPECT_EQ(GetSubMenu(stray, 0), nullptr);
    EXPECT_EQ(GetMenuItemID(stray, 0), 0xFFFFFFFFu);
    HMENU menu = LoadMenuW(module_, kMenu);
    WCHAR buffer[4];
    EXPECT_EQ(GetMenuStringW(menu, 999, buffer, 4, MF_BYCOMMAND), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    MENUITEMINFOW info{};
    info.cbSize = 12; // not the record's size
    EXPECT_FALSE(GetMenuItemInfoW(menu, 0, TRUE, &info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SetMenuItemInfoW(menu, 0, TRUE, &info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // With the size right, the next failure comes from the unknown command 999, though the error
    // code is the same.
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID;
    EXPECT_FALSE(SetMenuItemInfoW(menu, 999, FALSE, &info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(InsertMenuW(stray, 0, MF_BYPOSITION, 1, u"x"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_MENU_HANDLE));
    // MF_END marks the last item of a level inside a menu template; as a flag to InsertMenuW it is
    // refused, even with a valid menu and position.
    EXPECT_FALSE(InsertMenuW(menu, 0, MF_BYPOSITION | MF_END, 1, u"x"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    DestroyMenu(menu);
}

} // namespace
