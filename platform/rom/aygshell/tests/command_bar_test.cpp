// commctrl.dll's command bar on a device with its shell: along the top of its window's client
// area, its captions' pop-ups hanging below it, and its buttons (×, ?, OK) telling the window.
#include "shell_fixture.h"

#include <ce/commctrl.h>
#include <ce/dialog.h>
#include <ce/errors.h>
#include <ce/menus.h>
#include <ce/sync.h>
#include <cehost/answers.h>
#include <cehost/menu_bars.h>

namespace bartest {
namespace {

using Create = HWND (*)(HINSTANCE, HWND, int);
using InsertMenubar = BOOL (*)(HWND, HINSTANCE, LPCWSTR, WORD);
using AddAdornments = BOOL (*)(HWND, DWORD, DWORD);
using Height = int (*)(HWND);

constexpr UINT kMenu = 10; // GwesResources.dll: "&File" (Open 101, Exit 102 grey), "&Help" 103

class CommandBar : public ShellFixture {
  protected:
    // A bar for WINDOW with GwesResources.dll's menu and the adornments of FLAGS.
    HWND bar_for(HWND window, DWORD flags) {
        // Each function() call loads commctrl.dll again and adds the handle to modules_, so
        // TearDown frees it as many times as it was loaded.
        auto create = function<Create>(u"commctrl.dll", u"CommandBar_Create");
        auto insert = function<InsertMenubar>(u"commctrl.dll", u"CommandBar_InsertMenubarEx");
        auto adorn = function<AddAdornments>(u"commctrl.dll", u"CommandBar_AddAdornments");
        HMODULE resources = LoadLibraryW(u"GwesResources.dll");
        if (!create || !insert || !adorn || !resources) return nullptr;
        modules_.push_back(resources);
        HWND bar = create(nullptr, window, 1);
        // The short circuit keeps the order: the bar exists before the menu goes in, and the menu
        // is in before the adornments. A refusal at any step gives null, which the tests assert
        // against.
        if (!bar || !insert(bar, resources, MAKEINTRESOURCEW(kMenu), 0) || !adorn(bar, flags, 0))
            return nullptr;
        return bar;
    }
    static void tap_at(HWND bar, const RECT& r) {
        // The middle of R in the bar's client coordinates: (274,0,300,26) is tapped at (287,13).
        LPARAM at = point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(bar, WM_LBUTTONDOWN, 0, at);
        SendMessageW(bar, WM_LBUTTONUP, 0, at);
        pump();
    }
    static cehost::MenuBarView view_of(HWND bar) {
        for (const auto& v : cehost::menu_bars())
            if (v.bar == bar) return v;
        // A bar that isn't listed gives an empty view, so a test asserts the captions and buttons
        // it needs before it reads them.
        return {};
    }
};

TEST_F(CommandBar, ItRunsAlongTheTopOfItsWindowWithItsButtons) {
    ASSERT_TRUE(boot_shell("hpc-30-wide")) << error_;
    HWND window = program({100, 20, 400, 200});
    HWND bar = bar_for(window, CMDBAR_HELP);
    ASSERT_NE(bar, nullptr);
    auto height = function<Height>(u"commctrl.dll", u"CommandBar_Height");
    EXPECT_EQ(height(bar), 26);
    // The bar takes the window's whole width, and its bottom is the window's top plus the height:
    // 20 + 26 = 46.
    EXPECT_EQ(rect_of(bar), "(100,20,400,46)");
    EXPECT_EQ(GetParent(bar), window);
    cehost::MenuBarView view = view_of(bar);
    EXPECT_EQ(view.window, window);
    ASSERT_EQ(view.captions.size(), 2u);
    EXPECT_EQ(view.captions[0].text, u"&File");
    ASSERT_TRUE(view.close && view.help);
    EXPECT_FALSE(view.ok);
    // In client coordinates the bar is 400 - 100 = 300 wide and each button 26. × takes 300 - 26 =
    // 274 onwards, and ? ends where × begins, at 248.
    EXPECT_EQ(text_of(*view.close), "(274,0,300,26)") << "× outermost";
    EXPECT_EQ(text_of(*view.help), "(248,0,274,26)");
    struct Tap {
        RECT at;
        Heard heard;
    };
    // Caption 1 is "&Help", a plain item, so its tap sends 103 at once and needs no menu answer.
    const Tap taps[] = {{*view.help, {WM_HELP, 0}},
                        {*view.close, {WM_CLOSE, 0}},
                        {view.captions[1].client, {WM_COMMAND, 103}}};
    for (const Tap& t : taps) {
        tap_at(bar, t.at);
        // heard() empties the record, so each tap is held to exactly one message of its own.
        EXPECT_EQ(heard(), std::vector<Heard>{t.heard}) << text_of(t.at);
    }
}

TEST_F(CommandBar, ACaptionsPopUpHangsBelowTheBar) {
    ASSERT_TRUE(boot_shell("hpc-30-wide")) << error_;
    HWND window = program({100, 20, 400, 200});
    HWND bar = bar_for(window, CMDBAR_OK);
    ASSERT_NE(bar, nullptr);
    cehost::MenuBarView view = view_of(bar);
    ASSERT_TRUE(view.ok);
    tap_at(bar, *view.ok);
    EXPECT_EQ(heard(), (std::vector<Heard>{{WM_COMMAND, IDOK}}));
    cehost::clear_menus_shown();
    // Queued before the tap, because the pop-up is tracked and answered while the tap is being
    // handled.
    cehost::push_menu_answer(u"Open");
    tap_at(bar, view.captions[0].client);
    EXPECT_EQ(heard(), (std::vector<Heard>{{WM_COMMAND, 101}}));
    auto shown = cehost::menus_shown();
    ASSERT_EQ(shown.size(), 1u);
    // Without TPM_BOTTOMALIGN, y is the pop-up's top edge. It is in screen coordinates: the
    // window's top 20 plus the bar's 26 gives 46.
    EXPECT_EQ(shown[0].flags & TPM_BOTTOMALIGN, 0u);
    EXPECT_EQ(shown[0].x, 100);
    EXPECT_EQ(shown[0].y, 46) << "hanging from the bar";
}

TEST_F(CommandBar, UnknownAdornmentsAndNoBarAreRefused) {
    ASSERT_TRUE(boot_shell("hpc-30-wide")) << error_;
    HWND window = program({100, 20, 400, 200});
    HWND bar = bar_for(window, 0);
    ASSERT_NE(bar, nullptr);
    auto adorn = function<AddAdornments>(u"commctrl.dll", u"CommandBar_AddAdornments");
    auto height = function<Height>(u"commctrl.dll", u"CommandBar_Height");
    // The same bar took flags of 0 in bar_for, so these two refusals come from the unknown bit and
    // from the nonzero last argument.
    EXPECT_FALSE(adorn(bar, 0x4, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(adorn(bar, 0, 1));
    // A live window of another class gets the handle error, not the parameter error; its height
    // reads as 0.
    EXPECT_FALSE(adorn(window, 0, 0)) << "not a command bar";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(height(window), 0);
}

} // namespace
} // namespace bartest
