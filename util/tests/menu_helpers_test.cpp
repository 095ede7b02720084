// The menu helpers on a booted device: menus filled from value names (sorted behind fixed items or
// appended), captions read, changed and taken from the string library.
#include "util/language_library.h"
#include "util/menu_helpers.h"
#include "util/registry_helpers.h"

#include "language_device.h"

#include <ce/menus.h>
#include <ce/modules.h>

#include <functional>
#include <string>

namespace langtest {
namespace {

constexpr LPCWSTR kNames = u"Software\\MenuTest\\Names";
constexpr LPCWSTR kEmpty = u"Software\\MenuTest\\Empty";

// The menu as words: "caption:id", "+" when checked, "~" when grey, "-" for a separator.
std::string words(HMENU menu) {
    std::string out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        WCHAR text[64] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID;
        info.dwTypeData = text;
        info.cch = 64;
        GetMenuItemInfoW(menu, UINT(i), TRUE, &info);
        std::u16string caption(text);
        std::string word = info.fType & MFT_SEPARATOR
                               ? "-"
                               : std::string(caption.begin(), caption.end()) + ":" + std::to_string(info.wID);
        if (info.fState & MFS_CHECKED) word += "+";
        if (info.fState & MFS_GRAYED) word += "~";
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// Five fixed items (the special configurations) that the sorted names must not move.
HMENU fixed_menu() {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, u"zz");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | MF_CHECKED, 2, u"Aa");
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 3, u"b");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    return menu;
}

class MenuHelpers : public LanguageDevice {
  protected:
    void SetUp() override {
        boot("ppc-421-qvga", 0x0409);
        // In enumeration order: "beta", "Gamma", "alpha", "Beta2".
        for (LPCWSTR name : {u"beta", u"Gamma", u"alpha", u"Beta2"}) {
            DWORD v = 0;
            ASSERT_TRUE(RegSetValue(HKEY_CURRENT_USER, kNames, name, REG_DWORD, &v, sizeof v));
        }
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kEmpty, 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        strings_ = LoadLibraryForLanguageAndAspectRatio(u"HLXString.dll");
        ASSERT_NE(strings_, nullptr);
    }
    void TearDown() override {
        FreeLibrary(strings_);
        LanguageDevice::TearDown();
    }
    HMODULE strings_ = nullptr;
};

TEST_F(MenuHelpers, FillReadAndChangeMenus) {
    struct Case {
        const char* what;
        std::function<HMENU(HMODULE)> menu;
        std::function<int(HMENU, HMODULE)> call;
        int result;
        std::string after;
    };
    const Case cases[] = {
        {"sorted behind five fixed items: lower-case a before capital B, ids in enumeration order",
         [](HMODULE) { return fixed_menu(); },
         [](HMENU m, HMODULE) { return LoadMenuFromRegValues(m, 7010, HKEY_CURRENT_USER, kNames, TRUE, 5); },
         4, "zz:1 - Aa:2+ b:3~ - alpha:7012 beta:7010 Beta2:7013 Gamma:7011"},
        {"sorted from position 0 of an empty menu", [](HMODULE) { return CreatePopupMenu(); },
         [](HMENU m, HMODULE) { return LoadMenuFromRegValues(m, 1, HKEY_CURRENT_USER, kNames, TRUE, 0); }, 4,
         "alpha:3 beta:1 Beta2:4 Gamma:2"},
        {"sorted from first = 2: the items after it are never compared, the names go before them",
         [](HMODULE) { return fixed_menu(); },
         [](HMENU m, HMODULE) { return LoadMenuFromRegValues(m, 50, HKEY_CURRENT_USER, kNames, TRUE, 2); }, 4,
         "zz:1 - alpha:52 beta:50 Beta2:53 Gamma:51 Aa:2+ b:3~ -"},
        {"unsorted: appended in enumeration order", [](HMODULE) { return fixed_menu(); },
         [](HMENU m, HMODULE) { return LoadMenuFromRegValues(m, 7010, HKEY_CURRENT_USER, kNames, FALSE, 5); },
         4, "zz:1 - Aa:2+ b:3~ - beta:7010 Gamma:7011 alpha:7012 Beta2:7013"},
        {"a key without values", [](HMODULE) { return fixed_menu(); },
         [](HMENU m, HMODULE) { return LoadMenuFromRegValues(m, 7010, HKEY_CURRENT_USER, kEmpty, TRUE, 5); },
         0, "zz:1 - Aa:2+ b:3~ -"},
        {"no such key", [](HMODULE) { return fixed_menu(); },
         [](HMENU m, HMODULE) {
             return LoadMenuFromRegValues(m, 7010, HKEY_CURRENT_USER, u"Software\\None", FALSE, 5);
         },
         0, "zz:1 - Aa:2+ b:3~ -"},
        {"a caption by command", [](HMODULE) { return fixed_menu(); },
         [](HMENU m, HMODULE) {
             WCHAR text[8] = {};
             return GetMenuCaption(m, 2, FALSE, text, 8) && std::u16string(text) == u"Aa";
         },
         1, "zz:1 - Aa:2+ b:3~ -"},
        {"a caption by position, cut to the buffer", [](HMODULE) { return fixed_menu(); },
         [](HMENU m, HMODULE) {
             WCHAR text[2] = {};
             return GetMenuCaption(m, 0, TRUE, text, 2) && std::u16string(text) == u"z";
         },
         1, "zz:1 - Aa:2+ b:3~ -"},
        {"a caption changed keeps the id, the check mark and the grey state",
         [](HMODULE) { return fixed_menu(); },
         [](HMENU m, HMODULE) {
             return SetMenuCaption(m, 2, FALSE, u"New") + SetMenuCaption(m, 3, TRUE, u"Grey");
         },
         2, "zz:1 - New:2+ Grey:3~ -"},
        {"a caption from the library", [](HMODULE) { return fixed_menu(); },
         [](HMENU m, HMODULE s) { return SetMenuCaptionFromResource(m, s, 0, TRUE, 41040); }, 1,
         "Zoom:1 - Aa:2+ b:3~ -"},
        {"a missing string changes no caption", [](HMODULE) { return fixed_menu(); },
         [](HMENU m, HMODULE s) { return SetMenuCaptionFromResource(m, s, 0, TRUE, 1); }, 0,
         "zz:1 - Aa:2+ b:3~ -"},
        {"an item from the library", [](HMODULE) { return CreatePopupMenu(); },
         [](HMENU m, HMODULE s) { return AppendMenuFromResource(m, MF_STRING | MF_CHECKED, 9047, s, 41047); },
         1, "75%:9047+"},
        {"a missing string appends nothing", [](HMODULE) { return fixed_menu(); },
         [](HMENU m, HMODULE s) { return AppendMenuFromResource(m, MF_STRING, 9, s, 1); }, 0,
         "zz:1 - Aa:2+ b:3~ -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HMENU menu = c.menu(strings_);
        EXPECT_EQ(c.call(menu, strings_), c.result);
        EXPECT_EQ(words(menu), c.after);
        DestroyMenu(menu);
    }
}

} // namespace
} // namespace langtest
