// Window classes, the window tree, geometry, window values and the work area.
#include "window_support.h"

#include <ce/errors.h>

namespace gwestest {
namespace {

using WindowTree = WindowDevice;

// Relies on SetUp() having registered the "Recording" class. Each refusal is checked together with
// its error code, since callers tell the cases apart by GetLastError.
TEST_F(WindowTree, ClassesRefuseDuplicatesUnknownNamesAndRemovalWhileInUse) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = recording_proc;
    wc.lpszClassName = u"recording"; // names compare without case
    EXPECT_EQ(RegisterClassW(&wc), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));

    EXPECT_EQ(CreateWindowExW(0, u"Nobody", u"x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));

    HWND w = make(u"w", 0, {0, 0, 10, 10});
    // One live window is enough to hold the class. After DestroyWindow the same call succeeds, and
    // a repeat then fails because the name is gone.
    EXPECT_FALSE(UnregisterClassW(kRecording, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassW(kRecording, nullptr));
    EXPECT_FALSE(UnregisterClassW(kRecording, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_DOES_NOT_EXIST));
}

TEST_F(WindowTree, ClassKeepsItsStylesAndCursor) {
    WNDCLASSW wc{};
    wc.style = CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcW;
    // An arbitrary value will do, because the class just stores the cursor handle and hands it
    // back. No window of this class is made.
    wc.hCursor = reinterpret_cast<HCURSOR>(0x1234);
    wc.lpszClassName = u"Pointed";
    ASSERT_NE(RegisterClassW(&wc), 0);
    WNDCLASSW back{};
    // The lookup spells the name in capitals, as class names are compared without regard to case.
    ASSERT_TRUE(GetClassInfoW(nullptr, u"POINTED", &back));
    EXPECT_EQ(back.style, CS_HREDRAW | CS_DBLCLKS);
    EXPECT_EQ(back.hCursor, wc.hCursor);
    EXPECT_EQ(back.lpfnWndProc, &DefWindowProcW);
}

// Creation order is a, b, then c1 and c2 inside a. From the top down, the top-level list reads b,
// a, while the children of a read c1, c2.
TEST_F(WindowTree, ChildrenRunInCreationOrderAndTopLevelWindowsNewestFirst) {
    HWND a = make(u"a", WS_VISIBLE, {0, 0, 100, 100});
    HWND b = make(u"b", WS_VISIBLE, {0, 0, 100, 100});
    HWND c1 = make(u"c1", WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, a);
    HWND c2 = make(u"c2", WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, a);
    EXPECT_EQ(GetWindow(a, GW_CHILD), c1);
    EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
    EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetParent(c2), a);
    EXPECT_EQ(GetParent(a), nullptr);
    // A null title matches any window, and the search runs from the top, so this returns the
    // topmost window of the class. Later tests use the same call to read the Z order.
    EXPECT_EQ(FindWindowW(kRecording, nullptr), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);

    // Given a child, the call acts on the top-level window above it: a moves over b, and a, not
    // c1, is reported as the foreground window.
    SetForegroundWindow(c1); // brings its top-level window up
    EXPECT_EQ(FindWindowW(kRecording, nullptr), a);
    EXPECT_EQ(GetForegroundWindow(), a);
    EXPECT_EQ(FindWindowW(nullptr, u"B"), b);        // titles compare without case
    EXPECT_EQ(FindWindowW(nullptr, u"c1"), nullptr); // only top-level windows
}

TEST_F(WindowTree, CreateFailsWhenTheProcedureRefusesWmCreate) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        // Answering -1 to WM_CREATE vetoes the creation. Other messages get the default handling,
        // so the window can still be taken down in the normal way.
        return m == WM_CREATE ? -1 : DefWindowProcW(w, m, wp, lp);
    };
    wc.lpszClassName = u"Refusing";
    ASSERT_NE(RegisterClassW(&wc), 0);
    EXPECT_EQ(CreateWindowExW(0, u"Refusing", u"", 0, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(FindWindowW(u"Refusing", nullptr), nullptr);
    // Unregistering fails while a window of the class exists, so success here proves that the
    // half-made window was fully removed.
    EXPECT_TRUE(UnregisterClassW(u"Refusing", nullptr)); // no window of it is left
}

TEST_F(WindowTree, OwnedWindowIsTopLevelAndGoesWithItsOwner) {
    HWND owner = make(u"owner", 0, {0, 0, 50, 50});
    // A parent given without WS_CHILD becomes the owner. GetParent then reports the owner, but the
    // owner does not list the window among its children.
    HWND owned = make(u"owned", 0, {0, 0, 20, 20}, owner);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    EXPECT_EQ(GetParent(owned), owner);
    EXPECT_EQ(GetWindow(owner, GW_CHILD), nullptr);
    HWND other = make(u"other", 0, {0, 0, 50, 50});
    // The list now reads other, owned, owner from the top. Raising the owner turns it into owned,
    // owner, other, which the next three checks walk through.
    EXPECT_EQ(FindWindowW(kRecording, nullptr), other);
    SetForegroundWindow(owner); // its owned window comes up with it, above it
    EXPECT_EQ(FindWindowW(kRecording, nullptr), owned);
    EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), owner);
    EXPECT_EQ(GetWindow(owner, GW_HWNDNEXT), other);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowTree, DestroyTellsTheWindowThenItsChildrenAndRemovesThemAll) {
    HWND top = make(u"top", 0, {0, 0, 50, 50});
    HWND child = make(u"child", WS_CHILD, {0, 0, 10, 10}, top);
    HWND grandchild = make(u"grandchild", WS_CHILD, {0, 0, 5, 5}, child);
    // Creation lines are dropped here. The of() call below also empties the record and keeps just
    // the lines ending in " destroy".
    Heard::all().take();
    EXPECT_TRUE(DestroyWindow(top));
    // Parents hear before their children, so a procedure can still reach its child windows while
    // handling WM_DESTROY.
    EXPECT_EQ(Heard::all().of(WM_DESTROY), (Lines{"top destroy", "child destroy", "grandchild destroy"}));
    for (HWND w : {top, child, grandchild})
        EXPECT_FALSE(IsWindow(w));
    // The handle is dead by now, so a second destroy is an error and not a quiet success.
    EXPECT_FALSE(DestroyWindow(top));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTree, ChildRectanglesFollowTheirParent) {
    HWND top = make(u"top", WS_VISIBLE, {10, 20, 110, 220});
    // Child coordinates count from the parent's client origin: (5,6) inside a parent at (10,20)
    // lands at (15,26) on the screen. The client rectangle starts at 0,0, so its right and bottom
    // are the size, 20 by 30.
    HWND child = make(u"child", WS_CHILD | WS_VISIBLE, {5, 6, 25, 36}, top);
    RECT r;
    ASSERT_TRUE(GetWindowRect(child, &r));
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.top, 26);
    ASSERT_TRUE(GetClientRect(child, &r));
    EXPECT_EQ(r.right, 20);
    EXPECT_EQ(r.bottom, 30);

    // Moving the parent to (0,0) carries the child along, and its offset (5,6) becomes its screen
    // position.
    ASSERT_TRUE(MoveWindow(top, 0, 0, 100, 200, TRUE));
    ASSERT_TRUE(GetWindowRect(child, &r));
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 6);

    // The child's origin is now (5,6), so screen point (7,8) is (2,2) inside it, and converting
    // back must restore the same point.
    POINT p{7, 8};
    ASSERT_TRUE(ScreenToClient(child, &p));
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 2);
    ASSERT_TRUE(ClientToScreen(child, &p));
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 8);
}

TEST_F(WindowTree, WindowFromPointFindsTheDeepestShownWindow) {
    HWND low = make(u"low", WS_VISIBLE, {0, 0, 200, 200});
    HWND high = make(u"high", WS_VISIBLE, {100, 100, 150, 150});
    HWND child = make(u"child", WS_CHILD | WS_VISIBLE, {10, 10, 50, 50}, low);
    HWND hidden = make(u"hidden", WS_CHILD, {60, 60, 90, 90}, low);
    struct Case {
        POINT at;
        HWND expected;
    };
    // (70,70) lies in the child that is still hidden and so falls through to its parent. (199,199)
    // is the last pixel of the low window. (200,5) is outside, because right and bottom edges are
    // exclusive.
    const Case cases[] = {
        {{20, 20}, child}, {{70, 70}, low}, {{120, 120}, high}, {{199, 199}, low}, {{200, 5}, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowFromPoint(c.at), c.expected) << c.at.x << "," << c.at.y;
    ShowWindow(hidden, SW_SHOW);
    EXPECT_EQ(WindowFromPoint(POINT{70, 70}), hidden);
    // ShowWindow returns the previous visibility, not success.
    EXPECT_TRUE(ShowWindow(high, SW_HIDE)); // it was visible
    EXPECT_EQ(WindowFromPoint(POINT{120, 120}), low);
}

TEST_F(WindowTree, SetWindowPosChangesZOrderAndSendsSizeAndMove) {
    HWND a = make(u"a", WS_VISIBLE, {0, 0, 10, 10});
    HWND b = make(u"b", WS_VISIBLE, {0, 0, 10, 10});
    // The flags make the zero position and size meaningless, so this changes the order alone. b
    // was on top as the newer window, and a takes its place.
    ASSERT_TRUE(SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(FindWindowW(kRecording, nullptr), a);
    Heard::all().take();
    // SWP_NOZORDER makes the null insert-after handle irrelevant. The window goes to (3,4) with
    // size 30 x 40, so its right edge is 33 and its bottom edge 44.
    ASSERT_TRUE(SetWindowPos(a, nullptr, 3, 4, 30, 40, SWP_NOZORDER));
    Lines heard = Heard::all().take();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "a size"), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "a move"), heard.end());
    RECT r;
    GetWindowRect(a, &r);
    EXPECT_EQ(r.right, 33);
    EXPECT_EQ(r.bottom, 44);
}

TEST_F(WindowTree, WindowValuesAndExtraBytes) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = recording_proc;
    wc.cbWndExtra = 8;
    wc.lpszClassName = u"Extra";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND w = CreateWindowExW(0, u"Extra", u"e", WS_VISIBLE, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&recording_proc));
    // Setting a value returns the previous one, which is how a caller that replaces the procedure
    // gets hold of the one to pass messages on to.
    EXPECT_EQ(SetWindowLongPtrW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW)),
              reinterpret_cast<LONG_PTR>(&recording_proc));
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    EXPECT_EQ(SetWindowLongW(w, GWL_USERDATA, 42), 0);
    EXPECT_EQ(GetWindowLongW(w, GWL_USERDATA), 42);
    EXPECT_EQ(DWORD(GetWindowLongW(w, GWL_STYLE)), WS_VISIBLE);
    // Extra bytes start out as zero, so the first write returns 0 as the old value.
    EXPECT_EQ(SetWindowLongW(w, 4, 9), 0);
    EXPECT_EQ(GetWindowLongW(w, 4), 9);
    EXPECT_EQ(GetWindowLongW(w, 8), 0); // past the extra bytes
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
}

TEST_F(WindowTree, WindowTextGoesThroughTheProcedure) {
    HWND w = make(u"before", 0, {0, 0, 5, 5});
    ASSERT_TRUE(SetWindowTextW(w, u"after"));
    EXPECT_EQ(text_of(w), "after");
    WCHAR name[4];
    // The size counts the terminating null: a buffer of 4 holds "Rec" plus the null, and 3
    // characters are reported.
    EXPECT_EQ(GetClassNameW(w, name, 4), 3); // cut to the buffer
    EXPECT_EQ(std::u16string(name), u"Rec");
    EXPECT_EQ(GetWindowTextLengthW(w), 5);

    // A procedure that keeps WM_SETTEXT to itself keeps the old text.
    SetWindowLongPtrW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
                          return TRUE;
                      }));
    // The result is what the procedure answered to WM_SETTEXT, so it is TRUE although nothing was
    // stored.
    EXPECT_TRUE(SetWindowTextW(w, u"ignored"));
    EXPECT_EQ(text_of(w), "after");
}

TEST_F(WindowTree, FocusMovesWithNotices) {
    HWND a = make(u"a", WS_VISIBLE, {0, 0, 5, 5});
    HWND b = make(u"b", WS_CHILD | WS_VISIBLE, {0, 0, 5, 5}, a);
    // SetFocus returns the window that had the focus before, which is none at this point. Focus on
    // a child makes its top-level window the active one.
    EXPECT_EQ(SetFocus(b), nullptr);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(SetFocus(a), b);
    // b goes together with a, and the focus must not be left on a destroyed window.
    DestroyWindow(a);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowTree, WorkAreaIsTheScreenUntilSet) {
    RECT r{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0));
    EXPECT_EQ(r.right, 240);
    EXPECT_EQ(r.bottom, 320);
    // This takes 26 rows off the top and 26 off the bottom (320 - 294).
    RECT set{0, 26, 240, 294};
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &set, 0));
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0));
    EXPECT_EQ(r.top, 26);
    EXPECT_EQ(r.bottom, 294);
    // Left equals right, so the rectangle has no width and is refused. The window made below still
    // fills rows 26 to 294, which shows that the refused call changed nothing.
    RECT empty{10, 10, 10, 20};
    EXPECT_FALSE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &empty, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // A default-sized window fills the work area.
    HWND w = CreateWindowExW(0, kRecording, u"full", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.top, 26);
    EXPECT_EQ(r.bottom, 294);
}

} // namespace
} // namespace gwestest
