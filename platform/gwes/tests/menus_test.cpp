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

// Checks the menu calls on two kinds of menu: one loaded from the resource with id 10 and one
// appended item by item. SetUp loads the module that LoadMenuW reads, and text() wraps
// GetMenuStringW for the comparisons. An item is addressed by position, which counts within one
// menu, or by command id, which also searches the pop-ups below. A menu owns the pop-ups attached
// to it, so destroying the top one ends the whole tree and makes the inner handles invalid.
const LPCWSTR kMenu = MAKEINTRESOURCEW(10);

class Menus : public testing::Test {
  protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, which is why it tests
    // module_ before freeing it.
    void SetUp() override {
        module_ = LoadLibraryW(u"GwesResources.dll");
        ASSERT_NE(module_, nullptr) << GetLastError();
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }
    // The string is built from the returned length, so an item without text, such as a separator,
    // gives an empty string and the buffer's contents are not read. Captions must fit in 32 units
    // with their terminator.
    std::u16string text(HMENU menu, UINT item, UINT flags) {
        WCHAR buffer[32];
        int length = GetMenuStringW(menu, item, buffer, 32, flags);
        return std::u16string(buffer, size_t(length));
    }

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
    // For a pop-up the state carries the flags in the low byte and the number of items in the next
    // one: 3 << 8 stands for Open, the separator and Exit.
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

    // Four units hold three characters and the terminator, so "&File" is cut to "&Fi". cch goes in
    // as the capacity, 4, and comes back as the full length, 5.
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
    // cch now says 5 while the buffer has room for 4, so the pointer is cleared before the record
    // is used again.
    info.dwTypeData = nullptr;
    // FALSE makes 102 a command id, which is found inside the File pop-up although the call names
    // the top menu.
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

// CheckMenuItem and EnableMenuItem return the state from before the change. Item 103 starts
// checked, so unchecking it returns MF_CHECKED; 101 starts unchecked and returns MF_UNCHECKED. An
// item that does not exist gives 0xFFFFFFFF.
TEST_F(Menus, ItemsChangeTheirCheckAndEnabledState) {
    HMENU menu = LoadMenuW(module_, kMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(CheckMenuItem(menu, 103, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 101, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(menu, 101, MF_BYCOMMAND), UINT(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(menu, 102, MF_BYCOMMAND | MF_ENABLED), BOOL(MF_GRAYED));
    EXPECT_EQ(GetMenuState(menu, 102, MF_BYCOMMAND), 0u);
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_BYCOMMAND | MF_CHECKED), 0xFFFFFFFFu);
    EXPECT_EQ(GetMenuState(menu, 5, MF_BYPOSITION), 0xFFFFFFFFu);
    DestroyMenu(menu);
}

TEST_F(Menus, MenusBuiltByHandNestTheirPopups) {
    HMENU bar = CreateMenu(), popup = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuW(popup, MF_STRING, 7, u"Seven"));
    ASSERT_TRUE(AppendMenuW(popup, MF_SEPARATOR, 0, nullptr));
    // With MF_POPUP the third argument is the pop-up's handle, and from here on bar owns popup.
    ASSERT_TRUE(AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"Menu"));
    EXPECT_EQ(GetSubMenu(bar, 0), popup);
    EXPECT_EQ(GetMenuItemID(popup, 0), 7u);
    EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION), UINT(MF_SEPARATOR));
    WCHAR buffer[8];
    EXPECT_EQ(GetMenuStringW(bar, 7, buffer, 8, MF_BYCOMMAND), 5);
    EXPECT_EQ(std::u16string(buffer), u"Seven");
    // A null buffer of size 0 asks only for the length, again without the terminator.
    EXPECT_EQ(GetMenuStringW(bar, 7, nullptr, 0, MF_BYCOMMAND), 5);
    // A menu cannot hold itself; a pop-up must be a menu.
    EXPECT_FALSE(AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(bar), u"Loop"));
    EXPECT_FALSE(AppendMenuW(bar, MF_POPUP, 0x1234, u"None"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_MENU_HANDLE));
    EXPECT_TRUE(DestroyMenu(bar));
    // popup went with bar, so its handle no longer names a menu.
    EXPECT_FALSE(DestroyMenu(popup));
}

TEST_F(Menus, FailuresSayWhy) {
    struct Case {
        const char* name;
        HMENU menu;
        DWORD error;
    };
    SetLastError(0);
    EXPECT_EQ(LoadMenuW(module_, MAKEINTRESOURCEW(11)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadMenuW(module_, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // A made-up handle. Each call has its own failure value: -1 for the count, null for the
    // sub-menu and 0xFFFFFFFF for the id.
    HMENU stray = reinterpret_cast<HMENU>(0x10000);
    EXPECT_EQ(GetMenuItemCount(stray), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_MENU_HANDLE));
    EXPECT_EQ(GetSubMenu(stray, 0), nullptr);
    EXPECT_EQ(GetMenuItemID(stray, 0), 0xFFFFFFFFu);
    // With a good menu and a missing item the error is ERROR_INVALID_PARAMETER, which sets it
    // apart from the bad handle above.
    HMENU menu = LoadMenuW(module_, kMenu);
    WCHAR buffer[4];
    EXPECT_EQ(GetMenuStringW(menu, 999, buffer, 4, MF_BYCOMMAND), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    MENUITEMINFOW info{};
    // Position 0 exists, so the size is the only thing wrong with the request.
    info.cbSize = 12; // not the record's size
    EXPECT_FALSE(GetMenuItemInfoW(menu, 0, TRUE, &info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    DestroyMenu(menu);
}

} // namespace
