// TrackPopupMenuEx on a running device: the item comes from the host's queue of caption paths,
// a path naming no enabled item dismisses the menu, the choice is returned or posted, and every
// menu shown is recorded.
#include "window_support.h"

#include <ce/errors.h>
#include <ce/menus.h>
#include <cehost/answers.h>

namespace gwestest {
namespace {

// Runs pop-up menus with nobody at the screen. A test queues caption paths with push_menu_answer,
// tracks the menu made by build(), then checks the return value, the posted message, the record
// from menus_shown() or the log. The queue and the record belong to the host and outlive a
// fixture, so both are cleared around each test. A call that shows a menu uses up one path even
// when that path chooses nothing, while a call refused for its arguments leaves the queue alone.
constexpr UINT kOpen = 101, kSaveAs = 102, kExit = 103, kOptions = 201, kLocked = 202, kAbout = 301;

class MenuTrack : public WindowDevice {
  protected:
    // The owner window and the menu are made through device calls, so they come after
    // WindowDevice::SetUp.
    void SetUp() override {
        cehost::clear_menu_answers();
        cehost::clear_menus_shown();
        WindowDevice::SetUp();
        owner_ = make(u"owner", 0, {0, 0, 10, 10});
        menu_ = build();
    }
    // The menu goes first, while the device that holds it is still up.
    void TearDown() override {
        DestroyMenu(menu_);
        cehost::clear_menu_answers();
        cehost::clear_menus_shown();
        WindowDevice::TearDown();
    }
    // "&File" { "&Open\tCtrl+O", "Save &As", separator, "E&xit" }, "&Tools" { "&Options",
    // "&Locked" grayed, "&Empty" {} }, "Rock && Roll" (an id of its own), "&About".
    static HMENU build() {
        // The pop-ups exist before the items that hold them, because MF_POPUP takes the handle in
        // place of an id. Once attached they belong to the menu above, so returning top alone is
        // enough for DestroyMenu to free them all.
        HMENU file = CreatePopupMenu(), tools = CreatePopupMenu(), empty = CreatePopupMenu();
        HMENU top = CreatePopupMenu();
        AppendMenuW(file, MF_STRING, kOpen, u"&Open\tCtrl+O");
        AppendMenuW(file, MF_STRING, kSaveAs, u"Save &As");
        AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(file, MF_STRING, kExit, u"E&xit");
        AppendMenuW(tools, MF_STRING, kOptions, u"&Options");
        AppendMenuW(tools, MF_STRING | MF_GRAYED, kLocked, u"&Locked");
        AppendMenuW(tools, MF_POPUP, UINT_PTR(empty), u"&Empty");
        AppendMenuW(top, MF_POPUP, UINT_PTR(file), u"&File");
        AppendMenuW(top, MF_POPUP, UINT_PTR(tools), u"&Tools");
        AppendMenuW(top, MF_STRING, 401, u"Rock && Roll");
        AppendMenuW(top, MF_STRING, kAbout, u"&About");
        return top;
    }
    // rfind with position 0 matches only at the start of a line, so a line that mentions a pop-up
    // menu further on is left out. The log's order is kept.
    Lines menu_log() const {
        Lines out;
        for (const std::string& line : gwes_log())
            if (line.rfind("gwes: pop-up menu", 0) == 0) out.push_back(line);
        return out;
    }
    HWND owner_ = nullptr;
    HMENU menu_ = nullptr;
};

TEST_F(MenuTrack, APathOfCaptionsChoosesTheItemItNames) {
    struct Case {
        const char16_t* path;
        UINT id; // 0: dismissed
    };
    const Case cases[] = {
        {u"File/Open", kOpen},          // '&' and the accelerator text are left out
        {u"file/SAVE AS", kSaveAs},     // the case does not matter
        {u"&Tools/&Options", kOptions}, // marks in the answer are left out as well
        {u"Rock & Roll", 401},          // "&&" is a plain '&'
        {u"About", kAbout},
        {u"Tools/Locked", 0}, // grayed
        {u"Tools/Empty", 0},  // a pop-up is not a command
        {u"Tools", 0},
        {u"Tools/Empty/x", 0}, // nothing inside
        {u"File/Close", 0},    // no such item
        {u"Open", 0},          // not on the top level
        {u"File//Open", 0},
        {u"", 0},
    };
    for (const Case& c : cases) {
        // One path is pushed and one used up per row; a path left behind would answer the next row
        // instead. "File/Open" matches "&File" on the top level, then "&Open\tCtrl+O" inside it,
        // and the call returns 101.
        cehost::push_menu_answer(c.path);
        EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 5, 6, owner_, nullptr), BOOL(c.id))
            << std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path));
    }
    // Paths that dismissed the menu have been used up too, not only those that chose an item.
    EXPECT_EQ(cehost::pending_menu_answers(), 0u);
}

// Without TPM_RETURNCMD the result says only whether something was chosen; the id, 201 here,
// travels in the wParam of WM_COMMAND.
TEST_F(MenuTrack, WithoutReturnCmdTheChoiceIsPostedToTheOwner) {
    cehost::push_menu_answer(u"Tools/Options");
    EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 100, 200, owner_, nullptr), TRUE);
    MSG msg;
    // PM_REMOVE takes the message off the queue, so the second peek below can prove that the
    // dismissed menu added none.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, owner_);
    EXPECT_EQ(msg.message, WM_COMMAND);
    EXPECT_EQ(msg.wParam, WPARAM(kOptions));
    EXPECT_EQ(msg.lParam, 0);
    // A dismissed menu posts nothing.
    cehost::push_menu_answer(u"Tools/Locked");
    EXPECT_EQ(TrackPopupMenu(menu_, 0, 1, 2, 0, owner_, nullptr), FALSE);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Three menus are tracked with two paths queued, so the third meets an empty queue and is
// dismissed, yet still recorded.
TEST_F(MenuTrack, EachMenuShownIsRecordedAndADismissedOneSaysWhy) {
    cehost::push_menu_answer(u"File/Exit");
    cehost::push_menu_answer(u"Tools/Locked");
    TPMPARAMS params{sizeof(TPMPARAMS), {0, 0, 4, 4}};
    EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 7, 8, owner_, &params), BOOL(kExit));
    EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD | TPM_CENTERALIGN, 9, 10, owner_, nullptr), 0);
    EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 11, 12, owner_, nullptr), 0); // nothing queued

    auto shown = cehost::menus_shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].owner, owner_);
    EXPECT_EQ(shown[0].flags, TPM_RETURNCMD);
    EXPECT_EQ(shown[0].x, 7);
    EXPECT_EQ(shown[0].y, 8);
    // The record keeps the top level's captions as they were appended, marks included; the log
    // line below shows the same items with the marks resolved.
    EXPECT_EQ(shown[0].items, (std::vector<std::u16string>{u"&File", u"&Tools", u"Rock && Roll", u"&About"}));
    EXPECT_EQ(shown[0].path, u"File/Exit");
    EXPECT_EQ(shown[0].chosen, kExit);
    EXPECT_EQ(shown[1].flags, TPM_RETURNCMD | TPM_CENTERALIGN);
    EXPECT_EQ(shown[1].path, u"Tools/Locked");
    EXPECT_EQ(shown[1].chosen, 0u);
    EXPECT_EQ(shown[2].path, u"");
    EXPECT_EQ(shown[2].chosen, 0u);

    // Only the two dismissed menus are logged; the first one, where kExit was chosen, adds no
    // line.
    const std::string items = "gwes: pop-up menu [File, Tools, Rock & Roll, About]";
    EXPECT_EQ(
        menu_log(),
        (Lines{items +
                   " at (9, 10) dismissed: the queued answer \"Tools/Locked\" names no enabled item of it",
               items + " at (11, 12) dismissed: no queued answer"}));
}

// Each row has one bad argument among good ones, so the error can come from that argument alone.
// The single queued path has to survive all the calls.
TEST_F(MenuTrack, BadArgumentsFailWithTheirErrorAndTakeNoAnswer) {
    HMENU destroyed = CreatePopupMenu();
    DestroyMenu(destroyed);
    TPMPARAMS short_params{sizeof(TPMPARAMS) - 1, {}};
    struct Case {
        const char* what;
        HMENU menu;
        UINT flags;
        HWND owner;
        TPMPARAMS* params;
        DWORD error;
    };
    const Case cases[] = {
        {"unknown flag", menu_, TPM_RETURNCMD | 0x8000, owner_, nullptr, ERROR_INVALID_PARAMETER},
        {"params of a wrong size", menu_, TPM_RETURNCMD, owner_, &short_params, ERROR_INVALID_PARAMETER},
        {"no owner", menu_, TPM_RETURNCMD, nullptr, nullptr, ERROR_INVALID_WINDOW_HANDLE},
        {"destroyed menu", destroyed, TPM_RETURNCMD, owner_, nullptr, ERROR_INVALID_MENU_HANDLE},
    };
    cehost::push_menu_answer(u"About");
    for (const Case& c : cases) {
        // Two rows in succession expect the same error, so the last error is cleared to keep an
        // old value from passing for a new one.
        SetLastError(0);
        EXPECT_EQ(TrackPopupMenuEx(c.menu, c.flags, 0, 0, c.owner, c.params), FALSE) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    SetLastError(0);
    // TrackPopupMenu has a reserved argument that the Ex form lacks; the 1 passed there is what
    // gets refused.
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 0, 0, 1, owner_, nullptr), FALSE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // The refusal comes before the queue is read and before the menu is recorded.
    EXPECT_EQ(cehost::pending_menu_answers(), 1u);
    EXPECT_TRUE(cehost::menus_shown().empty());
}

} // namespace
} // namespace gwestest
