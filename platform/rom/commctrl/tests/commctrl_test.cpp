// commctrl.dll loaded by a program on a device with the fake display (240 x 320): the classes
// InitCommonControlsEx registers, the tab control's items, selection and display area, and
// taps and drags as a person gives them, with what the parent hears.
#include "window_support.h"

#include <ce/commctrl.h>
#include <ce/dialog.h>
#include <ce/keybd.h>
#include <ce/modules.h>
#include <cehost/clock.h>
#include <cehost/input.h>

#include <string>
#include <vector>

namespace gwestest {
namespace {

// Loads commctrl.dll as a program would and checks what its two controls answer and what their
// parent hears. The fixture makes a parent window whose procedure writes WM_NOTIFY and WM_HSCROLL
// as lines into heard(), and the tests compare those lines in order. Program messages go straight
// to the control with SendMessageW, while taps and drags enter as screen touches that pump then
// serves. The lines and g_refuse_change outlive a test, so SetUp resets them.
constexpr int kTabId = 21, kTrackId = 22;

// What the parent heard: "notify ID CODE" (the code as a signed number) and
// "hscroll CODE POS at GETPOS".
std::vector<std::string>& heard() {
    static std::vector<std::string> lines;
    return lines;
}
// The parent's answer to TCN_SELCHANGING; nonzero refuses the change.
LRESULT g_refuse_change = 0;

LRESULT parent_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<const NMHDR*>(lparam);
        // The header must name the same control as the message does. If not, the line gets a
        // suffix that makes the comparison with the expected text fail.
        bool same = header->idFrom == wparam && header->hwndFrom == GetDlgItem(w, int(wparam));
        heard().push_back("notify " + std::to_string(header->idFrom) + " " +
                          std::to_string(int(header->code)) + (same ? "" : " (header disagrees)"));
        return header->code == TCN_SELCHANGING ? g_refuse_change : 0;
    }
    if (message == WM_HSCROLL) {
        auto control = reinterpret_cast<HWND>(lparam);
        // The position is asked for while the message is being handled, so the line also shows
        // that the control moved before it told its parent.
        heard().push_back("hscroll " + std::to_string(LOWORD(wparam)) + " " + std::to_string(HIWORD(wparam)) +
                          " at " + std::to_string(SendMessageW(control, TBM_GETPOS, 0, 0)));
        return 0;
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

class CommonControls : public WindowDevice {
  protected:
    void SetUp() override {
        WindowDevice::SetUp();
        heard().clear();
        g_refuse_change = 0;
        module_ = LoadLibraryW(u"commctrl.dll");
        ASSERT_NE(module_, nullptr);
        init_ = reinterpret_cast<PFN_InitCommonControlsEx>(GetProcAddressW(module_, u"InitCommonControlsEx"));
        ASSERT_NE(init_, nullptr);
        WNDCLASSW wc{};
        wc.lpfnWndProc = parent_proc;
        wc.lpszClassName = u"ControlsParent";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        ASSERT_NE(RegisterClassW(&wc), 0);
        parent_ = CreateWindowExW(0, u"ControlsParent", u"Parent", WS_VISIBLE, 0, 20, 240, 200, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
    }
    void TearDown() override {
        // The windows go before the library, because the procedures of the child controls live in
        // it.
        if (parent_) DestroyWindow(parent_);
        if (module_) FreeLibrary(module_);
        WindowDevice::TearDown();
    }
    // SIZE can be set wrong on purpose, to see the call refused.
    BOOL init(DWORD classes, DWORD size = sizeof(INITCOMMONCONTROLSEX)) {
        INITCOMMONCONTROLSEX icc{size, classes};
        return init_(&icc);
    }
    HWND child(LPCWSTR cls, DWORD style, int id, RECT r) {
        HWND w = CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, parent_, reinterpret_cast<HMENU>(INT_PTR(id)), nullptr,
                                 nullptr);
        EXPECT_NE(w, nullptr);
        return w;
    }
    HWND tabs(DWORD style, std::initializer_list<const char16_t*> texts) {
        EXPECT_TRUE(init(ICC_TAB_CLASSES));
        HWND w = child(WC_TABCONTROL, style, kTabId, RECT{10, 10, 210, 110});
        int i = 0;
        for (const char16_t* text : texts) {
            // The param 100 + i marks each item, so a test can tell which one it reads after
            // others were inserted.
            TCITEMW item{TCIF_TEXT | TCIF_PARAM, 0, 0, const_cast<LPWSTR>(text), 0, 0, LPARAM(100 + i)};
            EXPECT_EQ(SendMessageW(w, TCM_INSERTITEMW, WPARAM(i), LPARAM(&item)), i);
            ++i;
        }
        return w;
    }
    // The stylus down at the first point, over the others, and up at the last, each served.
    void stroke(HWND w, std::initializer_list<POINT> client_points) {
        // The points are given in the control's client area, but touch_screen takes screen
        // positions.
        std::vector<POINT> at;
        for (POINT p : client_points) {
            ClientToScreen(w, &p);
            at.push_back(p);
        }
        // The first press puts the stylus down; the others move it while it stays down.
        for (POINT p : at)
            press(p, true);
        press(at.back(), false);
    }
    static void press(POINT p, bool down) {
        cehost::touch_screen(p.x, p.y, down);
        ASSERT_TRUE(cehost::wait_device_idle());
        pump();
    }
    static std::u16string item_text(HWND tab, int index) {
        // Zeroed, so that a failed read gives an empty string and not stray characters.
        WCHAR text[16] = {};
        TCITEMW item{TCIF_TEXT, 0, 0, text, 16, 0, 0};
        SendMessageW(tab, TCM_GETITEMW, WPARAM(index), LPARAM(&item));
        return text;
    }

    HMODULE module_ = nullptr;
    PFN_InitCommonControlsEx init_ = nullptr;
    HWND parent_ = nullptr;
};

TEST_F(CommonControls, EachFlagRegistersItsClassAndAWrongSizeNone) {
    struct Case {
        const char* what;
        DWORD size, classes;
        BOOL result;
        bool tab, trackbar; // registered after it
    };
    // The rows build on each other, since a class stays registered: the tab class of the second
    // row is still there in the third, which asks for bars alone. The right size is 8, two DWORDs;
    // the last row shows that asking again succeeds.
    const Case cases[] = {
        {"wrong size", 12, ICC_TAB_CLASSES | ICC_BAR_CLASSES, FALSE, false, false},
        {"tabs", 8, ICC_TAB_CLASSES, TRUE, true, false},
        {"bars", 8, ICC_BAR_CLASSES, TRUE, true, true},
        {"both again", 8, ICC_TAB_CLASSES | ICC_BAR_CLASSES, TRUE, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(init(c.classes, c.size), c.result) << c.what;
        WNDCLASSW wc{};
        EXPECT_EQ(GetClassInfoW(nullptr, WC_TABCONTROL, &wc) != FALSE, c.tab) << c.what;
        EXPECT_EQ(GetClassInfoW(nullptr, TRACKBAR_CLASS, &wc) != FALSE, c.trackbar) << c.what;
    }
}

TEST_F(CommonControls, TabItemsKeepTheirFieldsAndTheSelectionFollowsInsertions) {
    HWND tab = tabs(TCS_BOTTOM, {u"One", u"Three"});
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0); // the first item is selected
    // The answer is the selection before, tab 0.
    EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 1, 0), 0);
    TCITEMW two{TCIF_TEXT | TCIF_IMAGE, 0, 0, const_cast<LPWSTR>(u"Two"), 0, 4, 0};
    // Goes in at the selected index 1, which pushes "Three" and the selection to 2.
    EXPECT_EQ(SendMessageW(tab, TCM_INSERTITEMW, 1, LPARAM(&two)), 1);
    EXPECT_EQ(SendMessageW(tab, TCM_INSERTITEMW, 99, LPARAM(&two)), 3); // past the end: appended
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 2) << "\"Three\" moved along";
    EXPECT_EQ(item_text(tab, 1), u"Two");
    EXPECT_EQ(item_text(tab, 2), u"Three");
    WCHAR small[3] = {};
    // The -9 values are marks: a field the control failed to write would still hold them.
    TCITEMW read{TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM, 0, 0, small, 3, -9, -9};
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMW, 2, LPARAM(&read)));
    EXPECT_EQ(std::u16string(small), u"Th"); // cut to the buffer with its terminator
    // "Three" was the second item made by tabs(), so its param is 100 + 1, unchanged by its move.
    EXPECT_EQ(read.lParam, 101);
    // No image was given at insertion, so the item has the default.
    EXPECT_EQ(read.iImage, -1);
    read.mask = TCIF_IMAGE;
    SendMessageW(tab, TCM_GETITEMW, 1, LPARAM(&read));
    EXPECT_EQ(read.iImage, 4);
    EXPECT_FALSE(SendMessageW(tab, TCM_GETITEMW, 4, LPARAM(&read)));
    // With four items, index 4 is the first one refused, and the selection stays at 2.
    EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 4, 0), -1);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(tab, CCM_SETVERSION, 0x20C, 0), 0);
    EXPECT_EQ(SendMessageW(tab, CCM_GETVERSION, 0, 0), 0x20C);
    EXPECT_TRUE(heard().empty()) << "messages from the program are not notified";
}

TEST_F(CommonControls, TheDisplayAreaLeavesOutTheRowOfTabsOnItsSide) {
    // The system font is 15 pixels high: rows of 21, and the frame of 2 inside them.
    struct Case {
        DWORD style;
        RECT display; // of the 200 x 100 control
    };
    // With tabs at the bottom the area ends at 100 - 21 - 2 = 77; with tabs on top it starts at 21
    // + 2 = 23.
    const Case cases[] = {{TCS_BOTTOM, {2, 2, 198, 77}}, {0, {2, 23, 198, 98}}};
    for (const Case& c : cases) {
        HWND tab = tabs(c.style, {u"One", u"Two"});
        RECT r{0, 0, 200, 100};
        SendMessageW(tab, TCM_ADJUSTRECT, FALSE, LPARAM(&r));
        EXPECT_EQ(r.left, c.display.left);
        EXPECT_EQ(r.top, c.display.top) << c.style;
        EXPECT_EQ(r.right, c.display.right);
        EXPECT_EQ(r.bottom, c.display.bottom) << c.style;
        // LARGER has to lead back from the display area to the window's rectangle.
        SendMessageW(tab, TCM_ADJUSTRECT, TRUE, LPARAM(&r));
        EXPECT_EQ(r.top, 0) << c.style;
        EXPECT_EQ(r.bottom, 100) << c.style;
        RECT second{};
        ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, 1, LPARAM(&second)));
        // The tab must lie in its row and outside the display area: at the bottom it starts at 100
        // - 21 = 79, below 77; on top it ends at 21, above 23.
        EXPECT_TRUE(c.style ? second.top >= c.display.bottom : second.bottom <= c.display.top) << c.style;
        // The next case makes a control with the same id under the same parent.
        DestroyWindow(tab);
    }
}

TEST_F(CommonControls, TappingAnotherTabAsksTheParentThenSelectsIt) {
    HWND tab = tabs(TCS_BOTTOM, {u"First", u"Second"});
    pump();
    RECT second{};
    SendMessageW(tab, TCM_GETITEMRECT, 1, LPARAM(&second));
    // The middle of the unselected tab also lies inside its larger selected rectangle, so the same
    // point hits it in all three cases.
    POINT on_second{(second.left + second.right) / 2, (second.top + second.bottom) / 2};
    struct Case {
        const char* what;
        LRESULT refuse;
        int selected;
        std::vector<std::string> heard;
    };
    const std::string changing = "notify 21 " + std::to_string(int(TCN_SELCHANGING));
    const std::string change = "notify 21 " + std::to_string(int(TCN_SELCHANGE));
    // The order matters, as the selection carries over: the refused tap leaves tab 0, the allowed
    // one selects tab 1, and the third finds it selected and sends nothing.
    const Case cases[] = {
        {"refused", TRUE, 0, {changing}},
        {"allowed", FALSE, 1, {changing, change}},
        {"already selected", FALSE, 1, {}},
    };
    for (const Case& c : cases) {
        heard().clear();
        g_refuse_change = c.refuse;
        stroke(tab, {on_second});
        EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), c.selected) << c.what;
        EXPECT_EQ(heard(), c.heard) << c.what;
    }
    // The rows above build their text from the same constant as the control, so a wrong value
    // would pass there; the plain number checks the constant itself.
    EXPECT_EQ(changing, "notify 21 -552");
}

TEST_F(CommonControls, TheTrackbarKeepsItsPositionInTheRange) {
    ASSERT_TRUE(init(ICC_BAR_CLASSES));
    HWND bar = child(TRACKBAR_CLASS, 0, kTrackId, RECT{10, 10, 130, 34});
    // The range a new trackbar has before the program sets one.
    EXPECT_EQ(SendMessageW(bar, TBM_GETRANGEMAX, 0, 0), 100);
    SendMessageW(bar, TBM_SETPOS, TRUE, 50);
    // The low word is the minimum and the high word the maximum, so 50 now lies above the range of
    // 2 to 10.
    SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELONG(2, 10));
    EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 10) << "a narrower range takes the position in";
    struct Case {
        int set, pos;
    };
    // One value below the range, one above it and one inside, which is kept as given.
    for (Case c : {Case{-5, 2}, Case{15, 10}, Case{7, 7}}) {
        SendMessageW(bar, TBM_SETPOS, TRUE, c.set);
        EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), c.pos) << c.set;
    }
    EXPECT_EQ(SendMessageW(bar, TBM_GETRANGEMIN, 0, 0), 2);
    // Positions set by the program are not reported to the parent.
    EXPECT_TRUE(heard().empty());
}

TEST_F(CommonControls, ADragTracksTheThumbAndEndsAtItsFinalPosition) {
    ASSERT_TRUE(init(ICC_BAR_CLASSES));
    // 120 wide: the thumb's centre runs from 9 to 111 over 0..10, 10.2 pixels a step.
    HWND bar = child(TRACKBAR_CLASS, 0, kTrackId, RECT{10, 10, 130, 34});
    SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELONG(0, 10));
    SendMessageW(bar, TBM_SETPOS, TRUE, 2);
    pump();
    // Two steps of 10.2 pixels, rounded down to 20, from the centre at position 0.
    LONG thumb = 9 + 20; // position 2
    // The moves lead to x 60 and x 90: (60 - 9) / 10.2 is 5, and (90 - 9) / 10.2 is 7.9, which
    // rounds to 8.
    stroke(bar, {{thumb, 12}, {thumb + 31, 12}, {thumb + 61, 14}});
    // Code 5 is the thumb being tracked, 4 its final position and 8 the end of the track. Putting
    // the stylus down on the thumb sends nothing by itself.
    EXPECT_EQ(heard(), (std::vector<std::string>{"hscroll 5 5 at 5", "hscroll 5 8 at 8", "hscroll 4 8 at 8",
                                                 "hscroll 8 0 at 8"}));
    heard().clear();
    // Taps on the channel page by a fifth of the default range's page, 20 here kept to the end.
    stroke(bar, {{4, 12}});
    // Code 2 is a page towards the minimum: 8 less 20 would be below the range, so it stops at 0.
    EXPECT_EQ(heard(), (std::vector<std::string>{"hscroll 2 0 at 0", "hscroll 8 0 at 0"}));
    heard().clear();
    SendMessageW(bar, TBM_SETPAGESIZE, 0, 3);
    // Right of the thumb, which stands at 0: the tap moves it by one page of 3 and not to the
    // place tapped.
    stroke(bar, {{100, 12}});
    EXPECT_EQ(heard(), (std::vector<std::string>{"hscroll 3 0 at 3", "hscroll 8 0 at 3"}));
}

TEST_F(CommonControls, KeysMoveByLinesAndPagesToTheEndsAndEachEndsTheTrack) {
    ASSERT_TRUE(init(ICC_BAR_CLASSES));
    HWND bar = child(TRACKBAR_CLASS, 0, kTrackId, RECT{10, 10, 130, 34});
    SendMessageW(bar, TBM_SETRANGE, FALSE, MAKELONG(0, 20));
    SendMessageW(bar, TBM_SETPAGESIZE, 0, 5);
    SendMessageW(bar, TBM_SETPOS, FALSE, 10);
    struct Case {
        WPARAM key;
        std::string heard; // before TB_ENDTRACK
    };
    // Each key starts where the one before left the position: from 10 to 11, 10, 15, 10, 20, 0,
    // and 0 again.
    const Case cases[] = {
        {VK_RIGHT, "hscroll 1 0 at 11"},
        {VK_LEFT, "hscroll 0 0 at 10"},
        {VK_NEXT, "hscroll 3 0 at 15"},
        {VK_PRIOR, "hscroll 2 0 at 10"},
        {VK_END, "hscroll 7 0 at 20"},
        {VK_HOME, "hscroll 6 0 at 0"},
        {VK_UP, ""}, // already at the minimum: no move, only the end
    };
    for (const Case& c : cases) {
        heard().clear();
        SendMessageW(bar, WM_KEYDOWN, c.key, 0);
        SendMessageW(bar, WM_KEYUP, c.key, 0);
        std::vector<std::string> want;
        if (!c.heard.empty()) want.push_back(c.heard);
        // The end of the track is expected after each key, with the position the control reports
        // once the key is up.
        want.push_back("hscroll 8 0 at " + std::to_string(SendMessageW(bar, TBM_GETPOS, 0, 0)));
        EXPECT_EQ(heard(), want) << c.key;
    }
}

} // namespace
} // namespace gwestest
