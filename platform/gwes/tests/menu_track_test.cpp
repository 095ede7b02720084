// TrackPopupMenuEx on a running device: the item comes from the host's queue of caption paths,
// a path naming no enabled item dismisses the menu, the choice is returned or posted, and every
// menu shown is recorded.
#include "window_support.h"

#include "../menu_layout.h"

#include <ce/errors.h>
#include <ce/keybd.h>
#include <ce/menus.h>
#include <cehost/answers.h>
#include <cehost/clock.h>
#include <cehost/input.h>
#include <cehost/panel.h>

namespace gwestest {
namespace {

// A record's tree as words: "caption:id", a separator "-", a pop-up "caption>{...}", checked
// "+", grey "~".
std::string tree(const std::vector<cehost::MenuRecordItem>& items) {
    std::string out;
    for (const cehost::MenuRecordItem& item : items) {
        std::string word(item.caption.begin(), item.caption.end());
        if (item.separator)
            word = "-";
        else if (item.popup)
            word += ">{" + tree(item.items) + "}";
        else
            word += ":" + std::to_string(item.id);
        if (item.checked) word += "+";
        if (item.grey) word += "~";
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// Runs pop-up menus with nobody at the screen. A test queues caption paths with push_menu_answer,
// tracks the menu made by build(), then checks the return value, the posted message, the record
// from menus_shown() or the log. The queue and the record belong to the host and outlive a
// fixture, so both are cleared around each test. A call that shows a menu uses up one path even
// when that path chooses nothing, while a call refused for its arguments leaves the queue alone.
constexpr UINT kOpen = 101, kSaveAs = 102, kExit = 103, kOptions = 201, kLocked = 202, kAbout = 301;

class MenuTrack : public WindowDevice {
  protected:
    void SetUp() override {
        cehost::clear_menu_answers();
        cehost::clear_menus_shown();
        WindowDevice::SetUp();
        owner_ = make(u"owner", 0, {0, 0, 10, 10});
        menu_ = build();
    }
    void TearDown() override {
        DestroyMenu(menu_);
        cehost::clear_menu_answers();
        cehost::clear_menus_shown();
        WindowDevice::TearDown();
    }
    // "&File" { "&Open\tCtrl+O", "Save &As" checked, separator, "E&xit" }, "&Tools" { "&Options",
    // "&Locked" grayed, "&Empty" {} }, "Rock && Roll" (an id of its own), "&About".
    static HMENU build() {
        HMENU file = CreatePopupMenu(), tools = CreatePopupMenu(), empty = CreatePopupMenu();
        HMENU top = CreatePopupMenu();
        AppendMenuW(file, MF_STRING, kOpen, u"&Open\tCtrl+O");
        AppendMenuW(file, MF_STRING | MF_CHECKED, kSaveAs, u"Save &As");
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
    EXPECT_EQ(
        tree(shown[0].items),
        "&File>{&Open\tCtrl+O:101 Save &As:102+ - E&xit:103} &Tools>{&Options:201 &Locked:202~ &Empty>{}} "
        "Rock && Roll:401 &About:301");
    EXPECT_EQ(shown[0].path, u"File/Exit");
    EXPECT_EQ(shown[0].chosen, kExit);
    EXPECT_EQ(shown[0].ended, cehost::MenuEnd::Answer);
    EXPECT_EQ(shown[0].shown.right - shown[0].shown.left, 0); // chosen without being drawn
    EXPECT_EQ(shown[1].flags, TPM_RETURNCMD | TPM_CENTERALIGN);
    EXPECT_EQ(shown[1].path, u"Tools/Locked");
    EXPECT_EQ(shown[1].chosen, 0u);
    EXPECT_EQ(shown[2].path, u"");
    EXPECT_EQ(shown[2].chosen, 0u);
    EXPECT_EQ(shown[2].ended, cehost::MenuEnd::NoAnswer);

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

// Where a level stands: each alignment around the point, moved onto the 240 x 320 screen when it
// would leave it; a sub-menu to the right of its parent, or to the left without room.
TEST(MenuPlacement, AlignmentsAroundThePointKeptOnTheScreen) {
    const RECT screen{0, 0, 240, 320};
    const SIZE size{50, 30};
    struct Case {
        UINT flags;
        POINT at;
        RECT expected;
    };
    const Case cases[] = {
        {TPM_LEFTALIGN | TPM_TOPALIGN, {100, 100}, {100, 100, 150, 130}},
        {TPM_CENTERALIGN | TPM_VCENTERALIGN, {100, 100}, {75, 85, 125, 115}},
        {TPM_CENTERALIGN | TPM_VCENTERALIGN, {100, 101}, {75, 86, 125, 116}}, // halves of 30 and 50
        {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {100, 100}, {50, 70, 100, 100}},
        {TPM_LEFTALIGN | TPM_BOTTOMALIGN, {100, 100}, {100, 70, 150, 100}},
        {TPM_RIGHTALIGN | TPM_TOPALIGN, {100, 100}, {50, 100, 100, 130}},
        {TPM_LEFTALIGN | TPM_TOPALIGN, {230, 310}, {190, 290, 240, 320}},  // off the right and bottom
        {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {10, 10}, {0, 0, 50, 30}},      // off the left and top
        {TPM_CENTERALIGN | TPM_VCENTERALIGN, {0, 319}, {0, 290, 50, 320}}, // a corner
    };
    for (const Case& c : cases) {
        RECT r = gwes::place_menu(size, c.at, c.flags, screen);
        EXPECT_TRUE(r.left == c.expected.left && r.top == c.expected.top && r.right == c.expected.right &&
                    r.bottom == c.expected.bottom)
            << "flags " << c.flags << " at " << c.at.x << "," << c.at.y << ": " << r.left << "," << r.top
            << "," << r.right << "," << r.bottom;
    }
    struct Cascade {
        RECT parent, row;
        RECT expected;
    };
    const Cascade cascades[] = {
        {{100, 50, 150, 90}, {101, 61, 149, 75}, {150, 60, 200, 90}},  // to the right
        {{180, 50, 230, 90}, {181, 61, 229, 75}, {130, 60, 180, 90}},  // no room on the right
        {{10, 300, 60, 320}, {11, 305, 59, 319}, {60, 290, 110, 320}}, // raised onto the screen
        {{20, 0, 225, 20}, {21, 1, 224, 19}, {190, 0, 240, 30}},       // no room either side: kept on it
    };
    for (const Cascade& c : cascades) {
        RECT r = gwes::place_cascade(size, c.parent, c.row, screen);
        EXPECT_TRUE(r.left == c.expected.left && r.top == c.expected.top && r.right == c.expected.right &&
                    r.bottom == c.expected.bottom)
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

// The menu drawn and tracked: a device thread tracks it (queued "open"), the test taps through
// GWES's touch input and presses keys on the focus window.
class MenuOnScreen : public MenuTrack {
  protected:
    void TearDown() override {
        if (thread_) {
            PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
            settle();
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
        }
        cehost::keep_unanswered_menus_open(false);
        MenuTrack::TearDown();
    }
    // Starts tracking on a device thread and waits until the menu is on the screen.
    void track(UINT flags, int x, int y, bool queue_open = true) {
        if (queue_open) cehost::push_menu_open();
        flags_ = flags;
        x_ = x;
        y_ = y;
        thread_ = CreateThread(nullptr, 0, body, this, 0, &thread_id_);
        ASSERT_NE(thread_, nullptr);
        settle();
        ASSERT_FALSE(levels().empty());
    }
    static DWORD body(LPVOID self) {
        auto* me = static_cast<MenuOnScreen*>(self);
        me->side_ =
            CreateWindowExW(0, kRecording, u"side", 0, 0, 0, 4, 4, nullptr, nullptr, nullptr, nullptr);
        me->result_ =
            TrackPopupMenuEx(me->menu_, me->flags_ | TPM_RETURNCMD, me->x_, me->y_, me->owner_, nullptr);
        MSG msg;
        me->quit_after_ = PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
        return 0;
    }
    static void settle() { ASSERT_TRUE(cehost::wait_device_idle()); }
    static std::vector<cehost::OpenMenuLevel> levels() { return cehost::open_menu(); }
    // The result once the menu ended (the thread is gone then).
    BOOL result() {
        settle();
        EXPECT_TRUE(levels().empty());
        EXPECT_EQ(WaitForSingleObject(thread_, INFINITE), WAIT_OBJECT_0);
        CloseHandle(thread_);
        thread_ = nullptr;
        return result_;
    }
    bool running() const { return thread_ && WaitForSingleObject(thread_, 0) == WAIT_TIMEOUT; }
    static POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    static void tap(POINT p) {
        cehost::touch_screen(p.x, p.y, true);
        settle();
        cehost::touch_screen(p.x, p.y, false);
        settle();
    }
    // Taps item ROW of open level DEPTH.
    void tap_item(size_t depth, size_t row) {
        auto open = levels();
        ASSERT_LT(depth, open.size());
        ASSERT_LT(row, open[depth].items.size());
        tap(centre(open[depth].items[row]));
    }
    static void key(WPARAM vk) {
        PostMessageW(GetFocus(), WM_KEYDOWN, vk, 0);
        settle();
    }
    cehost::MenuRecord last() const { return cehost::menus_shown().back(); }

    UINT flags_ = 0;
    int x_ = 0, y_ = 0;
    HANDLE thread_ = nullptr;
    DWORD thread_id_ = 0;
    BOOL result_ = -1;
    bool quit_after_ = false;
    HWND side_ = nullptr; // a window of the tracking thread
};

TEST_F(MenuOnScreen, KeysMoveOpenCloseChooseAndDismiss) {
    struct Case {
        const char* what;
        std::vector<WPARAM> keys;
        UINT chosen;
    };
    const Case cases[] = {
        {"down, right opens File on its first item, return chooses it",
         {VK_DOWN, VK_RIGHT, VK_RETURN},
         kOpen},
        {"up from nothing is the last item", {VK_UP, VK_RETURN}, kAbout},
        {"down skips the separator", {VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}, kExit},
        {"down wraps to the top", {VK_UP, VK_DOWN, VK_RIGHT, VK_UP, VK_RETURN}, kExit},
        {"left closes the level, return opens one",
         {VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN, VK_RETURN},
         kOptions},
        {"return on a grey item does nothing; escape dismisses",
         {VK_DOWN, VK_DOWN, VK_RETURN, VK_DOWN, VK_RETURN, VK_ESCAPE},
         0},
        {"escape in a sub-menu dismisses the whole menu", {VK_DOWN, VK_RIGHT, VK_ESCAPE}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        track(0, 20, 20);
        for (WPARAM k : c.keys)
            key(k);
        EXPECT_EQ(result(), BOOL(c.chosen));
        EXPECT_EQ(last().chosen, c.chosen);
        EXPECT_EQ(last().ended, cehost::MenuEnd::Keys);
    }
}

TEST_F(MenuOnScreen, KeysWalkTheLevelsTheyOpen) {
    track(0, 20, 20);
    key(VK_DOWN);
    EXPECT_EQ(levels()[0].selected, 0);
    key(VK_RIGHT);
    ASSERT_EQ(levels().size(), 2u);
    EXPECT_EQ(levels()[1].opened_by, 0);
    EXPECT_EQ(levels()[1].selected, 0);
    key(VK_LEFT);
    EXPECT_EQ(levels().size(), 1u);
    key(VK_LEFT); // the top level stays
    EXPECT_EQ(levels().size(), 1u);
    key(VK_DOWN);
    key(VK_DOWN);
    key(VK_RIGHT); // "Rock && Roll" opens nothing
    EXPECT_EQ(levels().size(), 1u);
    EXPECT_EQ(levels()[0].selected, 2);
    key(VK_ESCAPE);
    EXPECT_EQ(result(), 0);
}

TEST_F(MenuOnScreen, TapsChooseOpenSubMenusAndDismissOutside) {
    track(0, 20, 20);
    EXPECT_EQ(last().ended, cehost::MenuEnd::Open); // recorded as it shows
    tap_item(0, 0);                                 // File opens
    ASSERT_EQ(levels().size(), 2u);
    EXPECT_EQ(levels()[1].opened_by, 0);
    tap_item(0, 0); // and stays open
    ASSERT_EQ(levels().size(), 2u);
    tap_item(0, 1); // Tools takes its place
    ASSERT_EQ(levels().size(), 2u);
    EXPECT_EQ(levels()[1].opened_by, 1);
    tap_item(1, 1); // Locked is grey: nothing
    EXPECT_TRUE(running());
    tap_item(1, 2); // Empty opens an empty level
    EXPECT_EQ(levels().size(), 3u);
    tap_item(1, 0);
    EXPECT_EQ(result(), BOOL(kOptions));
    EXPECT_EQ(last().ended, cehost::MenuEnd::Stylus);

    track(0, 20, 20);
    tap_item(0, 0);
    tap(POINT{235, 315}); // outside every level
    EXPECT_EQ(result(), 0);
    EXPECT_EQ(last().chosen, 0u);
    EXPECT_EQ(last().ended, cehost::MenuEnd::Stylus);
}

// With nothing queued the menu waits for the person when the host keeps unanswered menus open
// (cesim view); a queued path still chooses at once.
TEST_F(MenuOnScreen, UnansweredMenusStayOpenWhenTheHostKeepsThem) {
    cehost::keep_unanswered_menus_open(true);
    track(0, 20, 20, false);
    EXPECT_TRUE(running());
    key(VK_ESCAPE);
    EXPECT_EQ(result(), 0);
    cehost::push_menu_answer(u"About");
    EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 0, 0, owner_, nullptr), BOOL(kAbout));
    EXPECT_TRUE(levels().empty());
}

// The release of a stroke that began before the menu showed goes where its press went; the menu
// stays open.
TEST_F(MenuOnScreen, AStrokeBegunBeforeTheMenuDoesNotEndIt) {
    cehost::touch_screen(235, 315, true);
    track(0, 20, 20);
    POINT in = centre(levels()[0].items[3]);
    cehost::touch_screen(in.x, in.y, false);
    settle();
    EXPECT_TRUE(running());
    tap_item(0, 3);
    EXPECT_EQ(result(), BOOL(kAbout));
}

TEST_F(MenuOnScreen, LevelsStandByTheirAlignmentAndCascadeWhereThereIsRoom) {
    track(TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 104, 300);
    RECT top = levels()[0].rect;
    EXPECT_EQ(top.right, 104);
    EXPECT_EQ(top.bottom, 300);
    RECT shown = last().shown;
    EXPECT_TRUE(shown.left == top.left && shown.top == top.top && shown.right == top.right &&
                shown.bottom == top.bottom);
    tap_item(0, 0);
    ASSERT_EQ(levels().size(), 2u) << top.left << "," << top.top << "," << top.right << "," << top.bottom;
    RECT sub = levels()[1].rect;
    EXPECT_EQ(sub.left, top.right); // room on the right
    EXPECT_EQ(sub.top, levels()[0].items[0].top - 1);
    key(VK_ESCAPE);
    result();

    track(TPM_RIGHTALIGN, 240, 0);
    top = levels()[0].rect;
    EXPECT_EQ(top.right, 240);
    tap_item(0, 1);
    ASSERT_EQ(levels().size(), 2u) << top.left << "," << top.top << "," << top.right << "," << top.bottom;
    sub = levels()[1].rect;
    EXPECT_EQ(sub.right, top.left); // none: to the left
    key(VK_ESCAPE);
    result();

    track(0, 239, 319); // kept on the 240 x 320 screen
    EXPECT_EQ(levels()[0].rect.right, 240);
    EXPECT_EQ(levels()[0].rect.bottom, 320);
}

// The modal loop runs the thread's other messages; WM_QUIT dismisses the menu and stays for the
// thread's own loop.
TEST_F(MenuOnScreen, TheModalLoopDispatchesAndQuitDismisses) {
    track(0, 20, 20);
    EXPECT_EQ(SendMessageW(side_, WM_USER, 2, 3), 5);
    HANDLE posted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    PostMessageW(side_, WM_APP, 0, reinterpret_cast<LPARAM>(posted));
    settle();
    EXPECT_EQ(WaitForSingleObject(posted, 0), WAIT_OBJECT_0);
    CloseHandle(posted);
    EXPECT_TRUE(running());
    PostThreadMessageW(thread_id_, WM_QUIT, 4, 0);
    EXPECT_EQ(result(), 0);
    EXPECT_TRUE(quit_after_);
    EXPECT_EQ(last().ended, cehost::MenuEnd::Quit);
}

// A tiny menu on the panel's own driver, pixel by pixel: A checked, a separator, B grey and C a
// pop-up, in colours of its own; then A highlighted.
class MenuOnGlass : public MenuOnScreen {
  protected:
    std::string registry() const override {
        return "[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"DDI.DLL\"\n\n"
               "[HKEY_LOCAL_MACHINE\\System\\GDI\\Rotation]\n\"Angle\"=dword:00000000\n";
    }
};

TEST_F(MenuOnGlass, RowsCheckMarkSeparatorGreyItemAndArrow) {
    constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kBlue = 0x0000FF, kGreen = 0x00FF00,
                       kMagenta = 0xFF00FF, kRed = 0xFF0000, kYellow = 0xFFFF00;
    // COLORREFs are 0x00BBGGRR; the glass answers 0xRRGGBB.
    auto ref = [](uint32_t rgb) { return COLORREF((rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16)); };
    const int indices[] = {COLOR_MENU,     COLOR_MENUTEXT,  COLOR_WINDOWFRAME,  COLOR_BTNSHADOW,
                           COLOR_GRAYTEXT, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT};
    const COLORREF colours[] = {ref(kWhite),   ref(kBlack), ref(kBlue),  ref(kGreen),
                                ref(kMagenta), ref(kRed),   ref(kYellow)};
    ASSERT_TRUE(SetSysColors(7, indices, colours));
    DestroyMenu(menu_);
    menu_ = CreatePopupMenu();
    AppendMenuW(menu_, MF_STRING | MF_CHECKED, 1, u"A");
    AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu_, MF_STRING | MF_GRAYED, 2, u"B");
    AppendMenuW(menu_, MF_POPUP, UINT_PTR(CreatePopupMenu()), u"C");
    track(0, 10, 10);
    const cehost::OpenMenuLevel level = levels()[0];
    const RECT& r = level.rect;
    ASSERT_EQ(level.items.size(), 4u);
    const RECT a = level.items[0], line = level.items[1], b = level.items[2], c = level.items[3];
    const LONG text = a.bottom - a.top - 4; // the font's cell, between 2 pixels above and below
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(a.top, 11);
    EXPECT_EQ(line.top, a.bottom);
    EXPECT_EQ(line.bottom - line.top, 5);
    EXPECT_EQ(c.bottom, r.bottom - 1);
    const LONG cx = r.left + 1 + text / 2, ay = (a.top + a.bottom) / 2, cy = (c.top + c.bottom) / 2;
    const LONG tip = r.right - 1 - text / 2 + 2;
    struct Probe {
        const char* what;
        LONG x, y;
        uint32_t colour;
    };
    auto expect = [](const std::vector<Probe>& probes) {
        for (const Probe& p : probes)
            EXPECT_EQ(cehost::panel_pixel(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
    };
    expect({
        {"frame, top left", r.left, r.top, kBlue},
        {"frame, bottom right", r.right - 1, r.bottom - 1, kBlue},
        {"row A's corner", a.left, a.top, kWhite},
        {"tick's first step", cx - 3, ay - 1, kBlack},
        {"tick's first step", cx - 3, ay, kBlack},
        {"below the first step", cx - 3, ay + 1, kWhite},
        {"tick's low point", cx - 1, ay + 2, kBlack},
        {"above the low point", cx - 1, ay, kWhite},
        {"tick's last step", cx + 3, ay - 3, kBlack},
        {"separator line", line.left, line.top + 2, kGreen},
        {"separator line's end", line.right - 1, line.top + 2, kGreen},
        {"above the line", line.left, line.top + 1, kWhite},
        {"arrow's base, top", tip - 4, cy - 3, kBlack},
        {"arrow's base, bottom", tip - 4, cy + 3, kBlack},
        {"below the base", tip - 4, cy + 4, kWhite},
        {"arrow's tip", tip - 1, cy, kBlack},
        {"below the tip", tip - 1, cy + 1, kWhite},
    });
    int grey = 0, black = 0;
    for (LONG y = b.top; y < b.bottom; ++y)
        for (LONG x = b.left; x < b.right; ++x) {
            grey += cehost::panel_pixel(int(x), int(y)) == kMagenta;
            black += cehost::panel_pixel(int(x), int(y)) == kBlack;
        }
    EXPECT_GT(grey, 0);
    EXPECT_EQ(black, 0) << "B is drawn in the grey text colour only";

    key(VK_DOWN);
    expect({
        {"highlighted row", a.left, a.top, kRed},
        {"tick in the highlight text colour", cx - 3, ay, kYellow},
        {"the separator stays", line.left, line.top + 2, kGreen},
    });
    key(VK_ESCAPE);
    EXPECT_EQ(result(), 0);
}

} // namespace
} // namespace gwestest
