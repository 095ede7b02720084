// aygshell.dll on a Pocket PC with its shell: SHInitDialog's full-screen window following the
// input panel and the turning screen, its OK style and the panel put away; SHCreateMenuBar's bar
// over the shell's, shown with its window, its captions tracking their pop-ups above it; and a
// system without them.
#include "shell_fixture.h"

#include <ce/aygshell.h>
#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/metrics.h>
#include <ce/menus.h>
#include <ce/shellapi.h>
#include <ce/sip.h>
#include <ce/sync.h>
#include <cehost/answers.h>
#include <cehost/gwes.h>
#include <cehost/menu_bars.h>
#include <cehost/panel.h>

#include <functional>

namespace bartest {
namespace {

constexpr UINT kMenu = 10; // GwesResources.dll: "&File" (Open 101, Exit 102 grey), "&Help" 103
constexpr UINT kOpen = 101, kHelp = 103;

// SIZE is a parameter so that a test can pass a wrong cbSize. The menu's id and module stay zero,
// so the caller fills them in unless it asks for SHCMBF_EMPTYBAR.
SHMENUBARINFO bar_record(DWORD size, HWND window, DWORD flags) {
    SHMENUBARINFO info{};
    info.cbSize = size;
    info.hwndParent = window;
    info.dwFlags = flags;
    return info;
}

// Turns the screen to ORIENTATION (DMDO_).
LONG turn(DWORD orientation) {
    DEVMODEW mode{};
    mode.dmSize = DEVMODEW_SIZE_4;
    // Only the orientation is marked as set, so the zeros in the other fields ask for nothing.
    mode.dmFields = DM_DISPLAYORIENTATION;
    mode.dmDisplayOrientation = orientation;
    return ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_RESET, nullptr);
}

class AygShell : public ShellFixture {
  protected:
    PFN_SHInitDialog init_dialog() { return function<PFN_SHInitDialog>(u"aygshell.dll", u"SHInitDialog"); }
    PFN_SHCreateMenuBar create_menu_bar() {
        return function<PFN_SHCreateMenuBar>(u"aygshell.dll", u"SHCreateMenuBar");
    }
    // A menu bar of GwesResources.dll's menu for WINDOW; null when it is refused.
    HWND menu_bar(HWND window) {
        SHMENUBARINFO info = bar_record(sizeof(SHMENUBARINFO), window, 0);
        info.nToolBarId = kMenu;
        info.hInstRes = LoadLibraryW(u"GwesResources.dll");
        if (info.hInstRes) modules_.push_back(info.hInstRes);
        auto create = create_menu_bar();
        // hwndMB is written only when the call succeeds, so it is read only after a TRUE.
        return create && create(&info) ? info.hwndMB : nullptr;
    }
    static cehost::MenuBarView view_of(HWND bar) {
        for (const auto& v : cehost::menu_bars())
            if (v.bar == bar) return v;
        return {};
    }
    // Taps the caption TEXT of BAR.
    static void tap(HWND bar, const std::u16string& text) {
        // The loop keeps the temporary view alive until it ends. A caption that isn't found taps
        // nothing, which shows up as an empty heard() in the test.
        for (const auto& c : view_of(bar).captions)
            if (c.text == text) {
                LPARAM at = point((c.client.left + c.client.right) / 2, (c.client.top + c.client.bottom) / 2);
                SendMessageW(bar, WM_LBUTTONDOWN, 0, at);
                SendMessageW(bar, WM_LBUTTONUP, 0, at);
            }
        pump();
    }
};

TEST_F(AygShell, AFullScreenWindowFollowsTheVisibleDesktop) {
    ASSERT_TRUE(boot_shell()) << error_;
    auto init = init_dialog();
    ASSERT_NE(init, nullptr);
    HWND window = program({10, 40, 60, 90});
    ASSERT_TRUE(SipShowIM(SIPF_ON));
    // With SHIDIF_SIPDOWN the panel goes down before the window is sized, so the first rectangle
    // ends at 294 and not at the 214 the raised panel would leave.
    SHINITDLGINFO info{SHIDIM_FLAGS, window, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
    ASSERT_TRUE(init(&info));
    EXPECT_FALSE(IsWindowVisible(FindWindowW(SHELL_INPUT_PANEL_CLASS, nullptr))) << "the panel is put away";
    EXPECT_NE(DWORD(GetWindowLongW(window, GWL_EXSTYLE)) & WS_EX_CAPTIONOKBTN, 0u);
    EXPECT_EQ(rect_of(window), "(0,26,240,294)") << "the work area";
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* rect;
    };
    // Each step starts from the state the one before left, so their order matters. The panel is 80
    // high: 294 - 80 = 214 upright and 214 - 80 = 134 turned. It is still up when the screen turns
    // back, hence 214 again.
    const Step steps[] = {
        {"the panel shows", [] { SipShowIM(SIPF_ON); }, "(0,26,240,214)"},
        {"the panel hides", [] { SipShowIM(SIPF_OFF); }, "(0,26,240,294)"},
        {"the screen turns", [] { turn(DMDO_90); }, "(0,26,320,214)"},
        {"the panel shows on the turned screen", [] { SipShowIM(SIPF_ON); }, "(0,26,320,134)"},
        {"the screen turns back", [] { turn(DMDO_0); }, "(0,26,240,214)"},
    };
    for (const Step& s : steps) {
        s.act();
        // The window is resized by watch_proc on WM_SETTINGCHANGE, so that message has to be
        // delivered before the rectangle is read.
        pump();
        EXPECT_EQ(rect_of(window), s.rect) << s.what;
    }
}

// A program that sets its window up again (rebuilding it for the panel that came up, or as it
// goes): the panel stays as the person left it, and the window still ends.
PFN_SHInitDialog g_init = nullptr;
// Kept outside the test because a window procedure is handed no context of its own.
WNDPROC g_own = nullptr;
LRESULT CALLBACK set_up_again_when_destroyed(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) {
        // The window must still be watched here. Had watch_proc forgotten it first, watch() would
        // record watch_proc itself as the window's own procedure, and the next message would call
        // it without end.
        SHINITDLGINFO info{SHIDIM_FLAGS, window, SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
        g_init(&info);
    }
    return CallWindowProcW(g_own, window, message, wparam, lparam);
}

TEST_F(AygShell, AWindowSetUpAgainKeepsThePanelAndStillEnds) {
    ASSERT_TRUE(boot_shell()) << error_;
    g_init = init_dialog();
    ASSERT_NE(g_init, nullptr);
    HWND window = program({10, 40, 60, 90});
    // Put in before the first SHInitDialog, so that watch() saves this procedure as the window's
    // own and watch_proc runs around it.
    g_own = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(set_up_again_when_destroyed)));
    SHINITDLGINFO info{SHIDIM_FLAGS, window, SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
    ASSERT_TRUE(g_init(&info));
    ASSERT_TRUE(SipShowIM(SIPF_ON));
    pump();
    // The record is already marked initialised, so SHIDIF_SIPDOWN is passed over this time, while
    // the sizing is done again and sees the raised panel.
    ASSERT_TRUE(g_init(&info));
    pump();
    EXPECT_TRUE(IsWindowVisible(FindWindowW(SHELL_INPUT_PANEL_CLASS, nullptr)));
    EXPECT_EQ(rect_of(window), "(0,26,240,214)") << "the desktop the panel leaves";
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(AygShell, TheDoneButtonIsDrawnInTheCaptionOfAWindowThatHasOne) {
    ASSERT_TRUE(boot_shell()) << error_;
    auto init = init_dialog();
    ASSERT_NE(init, nullptr);
    HWND window = program({10, 40, 200, 200}, WS_POPUP | WS_CAPTION);
    pump();
    // Asked before and after the call, so that the "OK" found later can only come from
    // SHInitDialog.
    auto drew_ok = [window] {
        for (const cehost::DrawnText& t : cehost::texts_drawn(window))
            if (t.text == u"OK") return true;
        return false;
    };
    EXPECT_FALSE(drew_ok());
    // With no size flag fit_full_screen isn't called, and the style change moves and sizes
    // nothing.
    SHINITDLGINFO info{SHIDIM_FLAGS, window, SHIDIF_DONEBUTTON};
    ASSERT_TRUE(init(&info));
    pump();
    EXPECT_TRUE(drew_ok()) << "the frame is drawn again";
    EXPECT_EQ(rect_of(window), "(10,40,200,200)") << "kept where it was";
}

TEST_F(AygShell, WhatTheFunctionsDoNotKnowIsRefused) {
    ASSERT_TRUE(boot_shell()) << error_;
    auto init = init_dialog();
    auto create = create_menu_bar();
    ASSERT_TRUE(init && create);
    HWND window = program({10, 40, 60, 90});
    // One fault in each record: the mask, an unknown flag, then no window.
    SHINITDLGINFO inits[] = {
        {0, window, SHIDIF_DONEBUTTON}, {SHIDIM_FLAGS, window, 0x100}, {SHIDIM_FLAGS, nullptr, 0}};
    for (SHINITDLGINFO& i : inits) {
        // Cleared so that the code left by the previous refusal can't pass for this one's.
        SetLastError(0);
        EXPECT_FALSE(init(&i)) << i.dwMask << " " << i.dwFlags;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    // Again one fault each: a size 4 bytes short, an unknown flag, no parent. No menu is named,
    // since the record is checked before any menu is loaded.
    SHMENUBARINFO bars[] = {bar_record(sizeof(SHMENUBARINFO) - 4, window, 0),
                            bar_record(sizeof(SHMENUBARINFO), window, 0x100),
                            bar_record(sizeof(SHMENUBARINFO), nullptr, 0)};
    for (SHMENUBARINFO& b : bars) {
        SetLastError(0);
        EXPECT_FALSE(create(&b)) << b.cbSize << " " << b.dwFlags;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(rect_of(window), "(10,40,60,90)") << "left as it was";
}

TEST_F(AygShell, TheMenuBarStandsOverTheShellsWhileItsWindowIsInFront) {
    ASSERT_TRUE(boot_shell()) << error_;
    HWND window = program({0, 26, 240, 294}), other = program({0, 26, 240, 100});
    // In front before the bar is made: SHCreateMenuBar shows a new bar at once only if its owner
    // is the foreground or the active window.
    SetForegroundWindow(window);
    HWND bar = menu_bar(window);
    ASSERT_NE(bar, nullptr);
    WCHAR name[32] = {};
    GetClassNameW(bar, name, 32);
    EXPECT_EQ(std::u16string(name), SHELL_MENUBAR_CLASS);
    EXPECT_EQ(rect_of(bar), rect_of(FindWindowW(SHELL_MENUBAR_CLASS, u""))) << "over the shell's bar";
    EXPECT_EQ(rect_of(bar), "(0,294,240,320)");
    EXPECT_EQ(GetWindow(bar, GW_OWNER), window);
    // Inside both bars, which share one rectangle, so the answer tells which is higher in the Z
    // order.
    POINT on_bar{120, 310};
    EXPECT_EQ(WindowFromPoint(on_bar), bar);
    std::vector<std::u16string> captions;
    for (const auto& c : view_of(bar).captions)
        captions.push_back(c.text);
    EXPECT_EQ(captions, (std::vector<std::u16string>{u"&File", u"&Help"}));
    struct Step {
        HWND front;
        bool foreground; // else only active, as a tracked pop-up menu's level is
        bool shown;
    };
    // The last step relies on the second having left WINDOW in the foreground: it loses only the
    // activation, and watch_proc then keeps the bar shown.
    for (Step s : {Step{other, true, false}, Step{window, true, true}, Step{other, false, true}}) {
        if (s.foreground)
            SetForegroundWindow(s.front);
        else
            SetActiveWindow(s.front);
        pump();
        EXPECT_EQ(IsWindowVisible(bar) != FALSE, s.shown) << s.foreground;
    }
    ASSERT_EQ(turn(DMDO_90), DISP_CHANGE_SUCCESSFUL);
    pump();
    // The bar moves itself on SPI_SETWORKAREA. The turned screen is 240 high and the bar 26, so
    // its top is 214.
    EXPECT_EQ(rect_of(bar), "(0,214,320,240)") << "over the shell's bar on the turned screen";
    DestroyWindow(window);
    // The bar is owned by the window, and the system destroys owned windows along with their
    // owner.
    EXPECT_FALSE(IsWindow(bar)) << "it goes with its window";
    EXPECT_TRUE(view_of(bar).captions.empty());
}

TEST_F(AygShell, ACaptionTracksItsPopUpAboveTheBarAndAPlainItemSendsItsCommand) {
    ASSERT_TRUE(boot_shell()) << error_;
    HWND window = program({0, 26, 240, 294});
    SetForegroundWindow(window);
    HWND bar = menu_bar(window);
    ASSERT_NE(bar, nullptr);
    cehost::clear_menus_shown();
    cehost::push_menu_answer(u"Open");
    tap(bar, u"&File");
    EXPECT_EQ(heard(), (std::vector<Heard>{{WM_COMMAND, kOpen}}));
    auto shown = cehost::menus_shown();
    ASSERT_EQ(shown.size(), 1u);
    // With this flag y is the pop-up's bottom edge, so 294, the bar's top, puts the menu right
    // above it.
    EXPECT_EQ(shown[0].flags & TPM_BOTTOMALIGN, TPM_BOTTOMALIGN);
    EXPECT_EQ(shown[0].y, 294) << "standing on the bar";
    EXPECT_EQ(shown[0].owner, window);
    tap(bar, u"&Help");
    EXPECT_EQ(heard(), (std::vector<Heard>{{WM_COMMAND, kHelp}}));
    // The list wasn't cleared after "&File", so a count still at 1 means "&Help" added none.
    EXPECT_EQ(cehost::menus_shown().size(), 1u) << "a plain item tracks nothing";
}

TEST_F(AygShell, TheButtonInABottomBarsMiddleShowsAndHidesTheInputPanel) {
    ASSERT_TRUE(boot_shell()) << error_;
    HWND window = program({0, 26, 240, 294}), other = program({0, 26, 240, 294});
    SetForegroundWindow(window);
    HWND shell = FindWindowW(SHELL_MENUBAR_CLASS, u"");
    HWND panel = FindWindowW(SHELL_INPUT_PANEL_CLASS, nullptr);
    // It belongs to another window because a window keeps one bar: a second one for WINDOW would
    // destroy the first. The taps are sent straight to the bar, so it needn't be in front.
    SHMENUBARINFO hidden = bar_record(sizeof(SHMENUBARINFO), other, SHCMBF_HIDESIPBUTTON | SHCMBF_EMPTYBAR);
    auto create = create_menu_bar();
    ASSERT_TRUE(create && create(&hidden));
    ASSERT_TRUE(IsWindow(hidden.hwndMB));
    struct Case {
        HWND bar;
        bool toggles;
    };
    // Two taps a bar: the first raises the panel, the second puts it away, so the next bar starts
    // with it down. The bar without a button must leave it down both times.
    for (Case c : {Case{shell, true}, Case{menu_bar(window), true}, Case{hidden.hwndMB, false}})
        for (bool shown : {true, false}) {
            ASSERT_TRUE(IsWindow(c.bar));
            // The middle of a bar 240 wide and 26 high, in its client coordinates.
            SendMessageW(c.bar, WM_LBUTTONDOWN, 0, point(120, 13));
            SendMessageW(c.bar, WM_LBUTTONUP, 0, point(120, 13));
            pump();
            EXPECT_EQ(IsWindowVisible(panel) != FALSE, c.toggles && shown)
                << (c.bar == shell ? "the shell's" : "");
        }
    EXPECT_TRUE(heard().empty()) << "no command";
}

TEST_F(AygShell, AnEmptyBarOfItsOwnColourCoversTheShellsOnTheGlass) {
    ASSERT_TRUE(boot_shell()) << error_;
    HWND window = program({0, 26, 240, 294});
    SetForegroundWindow(window);
    SHMENUBARINFO info =
        bar_record(sizeof(SHMENUBARINFO), window, SHCMBF_EMPTYBAR | SHCMBF_COLORBK | SHCMBF_HIDESIPBUTTON);
    // A COLORREF has red in its low byte, while the pixels compared below have it in the high one,
    // hence 0xF80000 there.
    info.clrBk = 0x0000FF; // red, as a COLORREF
    auto create = create_menu_bar();
    ASSERT_TRUE(create && create(&info));
    pump();
    EXPECT_TRUE(view_of(info.hwndMB).captions.empty());
    // Both ends, a point between, and the middle, where the panel's button would be painted if it
    // weren't hidden. The mask drops the low three bits of each colour, which 16 bits a pixel
    // can't hold in full.
    for (int x : {2, 60, 120, 238})
        EXPECT_EQ(cehost::panel_pixel(x, 310) & 0xF8F8F8, 0xF80000u) << x; // within the 16-bit panel's steps
}

TEST_F(AygShell, ASystemWithoutTheShellsFunctionsLacksThem) {
    ASSERT_TRUE(boot_shell("hpc-30-wide")) << error_;
    EXPECT_EQ(init_dialog(), nullptr);
    EXPECT_EQ(create_menu_bar(), nullptr);
    // This code means that aygshell.dll did load and only the function was missing; a missing
    // module would leave another error.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
}

} // namespace
} // namespace bartest
