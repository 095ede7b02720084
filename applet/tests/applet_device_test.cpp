// HLXControlPanel.cpl on a whole device (the panel's own driver, so the product is off): the
// control panel's entry, with and without the string library, and the options page's part of the
// apply sequence.
#include "gwes_device.h"

#include "applet/applet_messages.h"
#include "config/options.h"

#include <ce/controls.h>
#include <ce/cpl.h>
#include <ce/dialog.h>
#include <ce/files.h>
#include <ce/menus.h>
#include <ce/modules.h>
#include <ce/process.h>
#include <ce/resources.h>
#include <ce/sip.h>
#include <ce/tab_control.h>
#include <ce/window.h>
#include <cehost/clock.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Drives the control panel applet in two ways on a freshly booted device: by calling its CPlApplet
// entry in the test's own process, and by starting ctlpnl.exe with a command line that opens the
// settings window. That window belongs to the started process, so the tests wait for the device to
// fall idle before they look for it or read what it did. They then send it messages and check
// window handles, the launch log or the stored global options. Tests that open the window also
// close it before they end.
const std::string kRegistry =
    "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"DDI.DLL\"\n\n";

class Applet : public gwestest::GwesDevice {
  protected:
    // A fatal failure here keeps the test body from running, so the tests can count on a booted
    // device.
    void SetUp() override { ASSERT_TRUE(boot(kRegistry)) << error_; }
    // The control panel's calls, through the module's entry.
    struct Entry {
        // Declared before proc because members are initialised in this order and proc is looked up
        // through module. A failed load leaves proc null, which the test asserts on before calling
        // it.
        HMODULE module = LoadLibraryW(u"HLXControlPanel.cpl");
        APPLET_PROC proc =
            module ? reinterpret_cast<APPLET_PROC>(GetProcAddressW(module, u"CPlApplet")) : nullptr;
        ~Entry() {
            if (module) FreeLibrary(module);
        }
    };
    static HWND open_settings() {
        // CreateProcessW takes the command line as a writable pointer, so the text sits in a
        // string of its own and not in a literal.
        std::u16string line = u"HLXControlPanel.cpl,,0,0";
        PROCESS_INFORMATION started{};
        EXPECT_TRUE(CreateProcessW(u"ctlpnl.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   nullptr, &started));
        // The other process creates the window some time after CreateProcessW returns; a search
        // without this wait could miss it.
        EXPECT_TRUE(cehost::wait_device_idle());
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
        // Null when no such window exists. On a second start this finds the window that was
        // already open.
        return FindWindowW(u"LX_Manager", nullptr);
    }
    std::string launched() const {
        // Binary mode keeps the \r\n line ends that the tests compare against.
        std::ifstream log(image_->host("Windows/launched.log"), std::ios::binary);
        std::stringstream text;
        text << log.rdbuf();
        return text.str();
    }
    // The page of the settings window holding control ID.
    // The frame's tab control, among its other children (a command bar, say).
    static HWND tab_of(HWND frame) {
        for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            // Zeroed on each pass, so a failed name query compares as empty and not as the
            // previous child's class.
            WCHAR name[32] = {};
            GetClassNameW(child, name, 32);
            if (std::u16string(name) == u"SysTabControl32") return child;
        }
        return nullptr;
    }
    // The pages sit two levels down, as children of one of the frame's children, so both levels
    // are walked until a page owns the control. The handle is good only until the frame rebuilds
    // its pages; look it up again after that.
    static HWND page_with(HWND frame, int id) {
        for (HWND tab = GetWindow(frame, GW_CHILD); tab; tab = GetWindow(tab, GW_HWNDNEXT))
            for (HWND page = GetWindow(tab, GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT))
                if (GetDlgItem(page, id)) return page;
        return nullptr;
    }
};

TEST_F(Applet, AnswersTheControlPanelAndTellsOfItself) {
    Entry entry;
    ASSERT_TRUE(entry.proc);
    struct Case {
        UINT message;
        LONG result;
    };
    // 99 stands for a message the entry does not handle, which must answer 0.
    for (Case c : {Case{CPL_INIT, 1}, {CPL_GETCOUNT, 1}, {CPL_STOP, 0}, {CPL_EXIT, 0}, {99, 0}})
        EXPECT_EQ(entry.proc(nullptr, c.message, 0, 0), c.result) << "message " << c.message;

    // The pass with the library comes first because the next one deletes it. The applet stays
    // loaded throughout, so the empty texts expected afterwards mean they are looked up on inquiry
    // and not kept from load time.
    for (bool strings : {true, false}) {
        SCOPED_TRACE(strings ? "with HLXString.dll" : "without HLXString.dll");
        if (!strings) {
            ASSERT_TRUE(DeleteFileW(u"\\Windows\\HLXString.dll"));
        }
        NEWCPLINFO info{};
        // Filled with 7 so that the zeros checked below prove the applet wrote these fields.
        info.dwFlags = info.dwHelpContext = 7;
        info.lData = 7;
        EXPECT_EQ(entry.proc(nullptr, CPL_NEWINQUIRE, 0, reinterpret_cast<LPARAM>(&info)), 0);
        // Five 4-byte fields make 20 bytes, and texts of 32, 64 and 128 two-byte characters make
        // 448: 468 in all.
        EXPECT_EQ(info.dwSize, 468u);
        EXPECT_EQ(info.dwFlags, 0u);
        EXPECT_EQ(info.dwHelpContext, 0u);
        EXPECT_EQ(info.lData, 0);
        EXPECT_TRUE(info.hIcon);
        EXPECT_TRUE(std::u16string(info.szName) == (strings ? u"Lumaxis" : u""));
        EXPECT_TRUE(std::u16string(info.szInfo) ==
                    (strings ? u"Virtual screen, appearance and display options" : u""));
        EXPECT_TRUE(std::u16string(info.szHelpFile).empty());
    }
}

TEST_F(Applet, BothDialogLibrariesHoldTheWindowsMenuAndPages) {
    for (LPCWSTR file : {u"HLXDialog.dll", u"HLXDialog.dll.LS.MUI"}) {
        HMODULE library = LoadLibraryW(file);
        ASSERT_TRUE(library);
        SCOPED_TRACE(std::string(file, file + std::char_traits<char16_t>::length(file)));
        for (UINT page : {223u, 10011u})
            EXPECT_TRUE(FindResourceW(library, MAKEINTRESOURCEW(page), RT_DIALOG)) << page;
        HMENU menu = LoadMenuW(library, MAKEINTRESOURCEW(31000));
        ASSERT_TRUE(menu);
        ASSERT_EQ(GetMenuItemCount(menu), 2);
        EXPECT_EQ(GetMenuItemID(menu, 0), 2u) << "Cancel";
        HMENU tools = GetSubMenu(menu, 1);
        ASSERT_TRUE(tools);
        std::vector<UINT> ids;
        // Separators give 0 and submenus give -1, so only real commands are collected, in menu
        // order.
        for (int i = 0; i < GetMenuItemCount(tools); ++i)
            if (UINT id = GetMenuItemID(tools, i); id && id != UINT(-1)) ids.push_back(id);
        EXPECT_EQ(ids, (std::vector<UINT>{40083, 40084, 40090}));
        // A loaded menu that is attached to no window must be destroyed by its owner.
        DestroyMenu(menu);
        FreeLibrary(library);
    }
}

TEST_F(Applet, ASecondStartOnlyBringsTheWindowForward) {
    HWND frame = open_settings();
    ASSERT_TRUE(frame);
    EXPECT_EQ(GetForegroundWindow(), frame);
    std::u16string none;
    PROCESS_INFORMATION panel{};
    ASSERT_TRUE(CreateProcessW(u"ctlpnl.exe", none.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               nullptr, &panel));
    ASSERT_TRUE(cehost::wait_device_idle());
    CloseHandle(panel.hThread);
    CloseHandle(panel.hProcess);
    // Without this, the last foreground check would pass even if the second start did nothing.
    ASSERT_NE(GetForegroundWindow(), frame) << "the panel came in front";
    EXPECT_EQ(open_settings(), frame);
    EXPECT_EQ(GetForegroundWindow(), frame);
    SendMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(cehost::wait_device_idle());
}

TEST_F(Applet, HelpFromTheCaptionOrEitherCommandAndCancelCloses) {
    HWND frame = open_settings();
    ASSERT_TRUE(frame);
    struct Case {
        UINT message;
        WPARAM wparam;
    };
    // Grows by one line per request, so comparing the whole log shows that each request launched
    // help exactly once.
    std::string log;
    for (Case c : {Case{WM_HELP, 0}, {WM_COMMAND, 9}, {WM_COMMAND, 40090}}) {
        SendMessageW(frame, c.message, c.wparam, 0);
        ASSERT_TRUE(cehost::wait_device_idle());
        log += "PEGHELP.exe|file:HLXHelp.htm#Main_Contents\r\n";
        EXPECT_EQ(launched(), "ctlpnl.exe|HLXControlPanel.cpl,,0,0\r\n" + log)
            << c.message << " " << c.wparam;
    }
    // Posting returns before the frame has handled the command, so the wait must come before the
    // window check.
    PostMessageW(frame, WM_COMMAND, 2, 0);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(Applet, TheOptionsPageStoresItsTicksWhenAppliedAndLosesThemInARebuild) {
    LXGlobalOptions stored{};
    ASSERT_TRUE(LXGetGlobalOptions(&stored));
    // One option on and one off, so a page that ignored the stored values would fail one of the
    // two tick checks. This must be stored before the window opens and fills its page.
    stored.ShowTodayItem = 1;
    stored.ShowStatusBarIcon = 0;
    stored.ScrollStep = 7;
    ASSERT_TRUE(LXSetGlobalOptions(&stored));

    HWND frame = open_settings();
    ASSERT_TRUE(frame);
    HWND page = page_with(frame, 2275);
    ASSERT_TRUE(page);
    EXPECT_EQ(IsDlgButtonChecked(page, 2275), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page, 2276), 0u);

    // Ticks not applied go with the pages when the window is rebuilt for another size (the input
    // panel shown: the full-screen window shrinks to the desktop it leaves); the selected tab stays.
    CheckDlgButton(page, 2275, 0);
    HWND tab = tab_of(frame);
    // The last tab, since indexes start at 0.
    int about = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0)) - 1;
    SendMessageW(tab, TCM_SETCURSEL, WPARAM(about), 0);
    ASSERT_TRUE(SipShowIM(SIPF_ON));
    ASSERT_TRUE(cehost::wait_device_idle());
    // The old page is gone, which proves the rebuild happened; the page and the tab control are
    // therefore looked up afresh.
    EXPECT_FALSE(IsWindow(page));
    page = page_with(frame, 2275);
    ASSERT_TRUE(page);
    EXPECT_EQ(IsDlgButtonChecked(page, 2275), BST_CHECKED);
    EXPECT_EQ(SendMessageW(tab_of(frame), TCM_GETCURSEL, 0, 0), about);

    CheckDlgButton(page, 2275, 0);
    CheckDlgButton(page, 2276, BST_CHECKED);
    // Sent straight to the page, without the frame's own apply handling; the page answers 1 and
    // has stored its ticks by the time the call returns.
    EXPECT_EQ(SendMessageW(page, LXM_APPLIED, 0, 0), 1);
    LXGlobalOptions now{};
    ASSERT_TRUE(LXGetGlobalOptions(&now));
    EXPECT_EQ(now.ShowTodayItem, 0u);
    EXPECT_EQ(now.ShowStatusBarIcon, 1u);
    EXPECT_EQ(now.ScrollStep, 7u) << "the fields the page does not show pass through";
    SendMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(cehost::wait_device_idle());
}

} // namespace
