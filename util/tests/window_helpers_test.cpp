// Window helpers on a small window tree: snapshots and re-layout after the work area or a
// window's client area changed, class and title paths, subclassing.
#include "util/window_helpers.h"

#include <ce/kernel.h>
#include <cehost/device.h>
#include <cehost/heap.h>
#include <cehost/subsystems.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds small window trees on a booted device and checks the helpers that search, snapshot,
// re-lay and subclass windows. The fixture registers the window classes with this procedure and
// destroys the top-level windows before the device shuts down. The layout tests share one order:
// make windows, take a snapshot with GetWindowRects, change the area, call ResizeChildWindows and
// free the snapshot. The subclass tests compare procedure addresses, so they need this procedure
// and a second one that behaves the same.
LRESULT CALLBACK plain_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(window, message, wparam, lparam);
}
// Behaves like plain_proc; only its address matters, as the replacement in the subclass tests.
LRESULT CALLBACK other_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(window, message, wparam, lparam);
}

// CreateWindowExW fails for an unregistered class, so a class used by a new test has to be added
// here. The path tests use ClassD as a name that matches nothing and rely on its absence.
constexpr const char16_t* kClasses[] = {u"ClassA", u"ClassB",      u"ClassC",
                                        u"App",    u"menu_worker", u"SipWndClass"};

// A booted device (its window manager answers the work area), on the panel's own driver.
class WindowHelpers : public testing::Test {
  protected:
    // The subsystems are installed before the boot, and the classes are registered after it, once
    // there is a window manager to take them.
    void SetUp() override {
        std::string error;
        auto profile = cehost::find_profile("ppc-421-qvga", error);
        ASSERT_TRUE(profile) << error;
        cehost::install_device_subsystems();
        cehost::device().set_clock(cehost::ClockMode::Manual);
        ASSERT_TRUE(cehost::device().boot(*profile, image_.root(), error)) << error;
        for (const char16_t* name : kClasses) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = plain_proc;
            wc.lpszClassName = name;
            ASSERT_NE(RegisterClassW(&wc), 0);
        }
    }
    void TearDown() override {
        // Only top-level windows are listed; destroying one also destroys its children. This has
        // to happen before the shutdown below.
        for (HWND w : made_)
            DestroyWindow(w);
        cehost::device().shutdown();
    }
    // Takes a rectangle by its edges and converts it to the position and size that CreateWindowExW
    // expects. For a child the edges are in the parent's client coordinates.
    HWND make(const char16_t* cls, const char16_t* title, RECT r, HWND parent = nullptr) {
        DWORD style = WS_VISIBLE | (parent ? WS_CHILD : 0);
        HWND w = CreateWindowExW(0, cls, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                 parent, nullptr, nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        // Children are left out because they go with their parent; listing them would destroy them
        // twice.
        if (!parent) made_.push_back(w);
        return w;
    }
    // Gives a child's rectangle in its parent's client coordinates and a top-level window's in
    // screen coordinates, the same terms in which make() takes them. A failed call would show as
    // all zeros.
    static RECT rect_of(HWND w) {
        RECT r{};
        GetWindowRectScreenToClient(w, &r);
        return r;
    }
    static void set_work_area(RECT r) { ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &r, 0)); }

    cetest::TestImage image_;
    std::vector<HWND> made_;
};

// Turns the four edges into "left,top,right,bottom", so a failed comparison prints readable
// numbers.
std::string text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST_F(WindowHelpers, FindWindowExWalksClassAndTitlePaths) {
    HWND a = make(u"ClassA", u"A", {0, 0, 100, 100});
    // Made first, so it is the first child of a, which the case with an empty last class component
    // relies on.
    HWND c = make(u"ClassC", u"c", {0, 0, 10, 10}, a);
    HWND b1 = make(u"ClassB", u"first B", {0, 0, 10, 10}, a);
    HWND b2 = make(u"ClassB", u"second B", {0, 0, 10, 10}, a);
    HWND deep = make(u"ClassC", u"deep", {0, 0, 5, 5}, b2);
    struct Case {
        const char16_t* classes;
        const char16_t* titles; // null: none given
        HWND expected;
    };
    // Each level takes the first child that fits both class and title, and an empty component fits
    // anything. In the fifth case the middle class is empty and the title "second B" selects b2,
    // below which ClassC is deep. The sixth gives no title, so the search settles on b1 and fails;
    // it does not go back to try b2, which does have such a child.
    const Case cases[] = {
        {u"ClassA\\ClassB", u"", b1},           // two class components, an empty title path
        {u"ClassA\\ClassB", nullptr, b1},       //
        {u"classa\\CLASSB", u"\\SECOND b", b2}, // without regard to case; an empty first title
        {u"ClassA\\", u"", c},                  // an empty last component: the first child
        {u"ClassA\\\\ClassC", u"\\second B\\", deep},
        {u"ClassA\\ClassB\\ClassC", u"", nullptr}, // the first B has no children
        {u"ClassA\\ClassD", u"", nullptr},
        {u"ClassA", u"A", a},
        {u"ClassA\\ClassB", u"A\\third B", nullptr},
    };
    for (const Case& k : cases) {
        // Fresh writable copies for each case, because the call cuts the path up where it stands.
        std::u16string classes = k.classes, titles = k.titles ? k.titles : u"";
        EXPECT_EQ(FindWindowEx(classes.data(), k.titles ? titles.data() : nullptr), k.expected)
            << std::string(k.classes, k.classes + std::char_traits<char16_t>::length(k.classes)).c_str();
    }
    std::u16string split = u"ClassA\\ClassB";
    FindWindowEx(split.data(), nullptr);
    // "ClassA" fills positions 0 to 5, so position 6 held the backslash that has become a
    // terminator.
    EXPECT_EQ(split[6], u'\0'); // the path is split in place
}

TEST_F(WindowHelpers, FindWindowExKeepsItsPlaceInEachCall) {
    HWND a = make(u"ClassA", u"A", {0, 0, 100, 100});
    HWND b = make(u"ClassB", u"b", {0, 0, 10, 10}, a);
    HWND c = make(u"ClassC", u"c", {0, 0, 10, 10}, b);
    struct Job {
        HWND expected;
        const char16_t* path;
        int wrong = 0;
    } jobs[] = {{b, u"ClassA\\ClassB"}, {c, u"ClassA\\ClassB\\ClassC"}};
    // Both threads split paths of different depth at the same time. A parsing position shared
    // between calls would make one thread continue in the other's path and return a wrong window.
    auto run = [](LPVOID p) -> DWORD {
        auto* job = static_cast<Job*>(p);
        // Repeated so that the two searches have many chances to overlap.
        for (int i = 0; i < 300; ++i) {
            std::u16string path = job->path;
            if (FindWindowEx(path.data(), nullptr) != job->expected) ++job->wrong;
        }
        return 0;
    };
    HANDLE threads[2];
    for (int i = 0; i < 2; ++i)
        threads[i] = CreateThread(nullptr, 0, run, &jobs[i], 0, nullptr);
    // Both threads must end before the counters are read and before jobs, which they point into,
    // goes out of scope.
    for (HANDLE t : threads) {
        WaitForSingleObject(t, INFINITE);
        CloseHandle(t);
    }
    EXPECT_EQ(jobs[0].wrong, 0);
    EXPECT_EQ(jobs[1].wrong, 0);
}

TEST_F(WindowHelpers, GetWindowRectsRecordsTheTreeInZOrder) {
    set_work_area({0, 26, 240, 320});
    HWND a = make(u"ClassA", u"A", {10, 30, 110, 130});
    HWND c1 = make(u"ClassC", u"c1", {5, 5, 15, 15}, a);
    HWND c2 = make(u"ClassC", u"c2", {20, 5, 30, 15}, a);
    LXWindowRects* tree = nullptr;
    ASSERT_TRUE(GetWindowRects(a, &tree));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->Window, a);
    // The window's rectangle is in screen coordinates, while the client rectangle starts at 0,0:
    // 110 - 10 and 130 - 30 give 100 by 100.
    EXPECT_EQ(text(tree->WindowRect), "10,30,110,130");
    EXPECT_EQ(text(tree->ClientRect), "0,0,100,100");
    ASSERT_EQ(tree->ChildCount, 2u);
    LXWindowRects* first = tree->FirstChild;
    EXPECT_EQ(first->Window, c1);
    EXPECT_EQ(first->Parent, a);
    EXPECT_EQ(first->ParentNode, tree);
    EXPECT_EQ(text(first->WindowRect), "5,5,15,15"); // parent's client coordinates
    EXPECT_EQ(first->NextSibling->Window, c2);
    EXPECT_EQ(first->NextSibling->PrevSibling, first);
    EXPECT_EQ(first->NextSibling->NextSibling, nullptr);
    // Frees the children's nodes along with the root, so first must not be used after this.
    EXPECT_TRUE(FreeWindowRects(tree));

    // A null window stands for the desktop, whose node carries the work area in both rectangles
    // instead of a window's own.
    ASSERT_TRUE(GetWindowRects(nullptr, &tree));
    EXPECT_EQ(tree->Window, nullptr);
    EXPECT_EQ(text(tree->WindowRect), "0,26,240,320");
    EXPECT_EQ(text(tree->ClientRect), "0,26,240,320");
    bool listed = false;
    // Searched rather than taken as the first child, since the desktop may hold other top-level
    // windows too.
    for (LXWindowRects* n = tree->FirstChild; n; n = n->NextSibling)
        listed = listed || (n->Window == a && n->ChildCount == 2);
    EXPECT_TRUE(listed);
    EXPECT_TRUE(FreeWindowRects(tree));
    EXPECT_TRUE(FreeWindowRects(nullptr));
}

TEST_F(WindowHelpers, GetWindowRectsFreesWhatItBuiltWhenMemoryRunsOut) {
    HWND a = make(u"ClassA", u"A", {0, 0, 100, 100});
    make(u"ClassC", u"c1", {0, 0, 10, 10}, a);
    make(u"ClassC", u"c2", {0, 0, 10, 10}, a);
    // Measured after the windows exist, so that only the snapshot's own memory can make a
    // difference.
    ULONGLONG before = cehost::device_memory_in_use();
    // With one allocation for each node, the root and c1 succeed and c2 fails, so two finished
    // nodes have to be released again.
    cehost::fail_allocation(3); // the second child
    // A value that is not null, to show that the failing call itself clears the pointer.
    LXWindowRects* tree = reinterpret_cast<LXWindowRects*>(1);
    EXPECT_FALSE(GetWindowRects(a, &tree));
    EXPECT_EQ(tree, nullptr);
    EXPECT_EQ(cehost::device_memory_in_use(), before);
}

TEST_F(WindowHelpers, ResizeChildWindowsOnTheDesktopKeepsWindowsAtTheirEdges) {
    set_work_area({0, 26, 240, 320});
    struct Case {
        const char16_t* cls;
        RECT before;
        const char* after;
    };
    // The right edge moves from 240 to 320 and the bottom from 320 to 240. ClassB is 10 from the
    // right and 200 from the left, so it moves by 80 from 200 to 280. App ends at 294, 26 above
    // the bottom, and keeps that gap: 240 - 26 = 214. ClassA spans the width and is stretched, but
    // it ends 120 above the bottom and keeps its height.
    const Case cases[] = {
        {u"App", {0, 26, 240, 294}, "0,26,320,214"},           // full width, bottom just above the menu bar
        {u"menu_worker", {0, 294, 240, 320}, "0,214,320,240"}, // nearer the bottom: moves with it
        {u"ClassB", {200, 100, 230, 130}, "280,100,310,130"},  // nearer the right edge
        {u"ClassC", {10, 40, 50, 80}, "10,40,50,80"},          // at the top left: stays
        {u"ClassA", {0, 26, 240, 200}, "0,26,320,200"},        // full width, bottom elsewhere: the top
    };
    std::vector<HWND> windows;
    for (const Case& c : cases)
        windows.push_back(make(c.cls, u"", c.before));
    LXWindowRects* tree = nullptr;
    // The snapshot must be taken before the work area changes, since its stored rectangles are the
    // old layout that the new one is worked out from.
    ASSERT_TRUE(GetWindowRects(nullptr, &tree));
    set_work_area({0, 26, 320, 240});
    EXPECT_TRUE(ResizeChildWindows(tree));
    FreeWindowRects(tree);
    for (size_t i = 0; i < windows.size(); ++i)
        EXPECT_EQ(text(rect_of(windows[i])), cases[i].after) << i;
}

TEST_F(WindowHelpers, ResizeChildWindowsCountsTheInputPanelGap) {
    set_work_area({0, 26, 240, 320});
    // The bottom edge at 214 is the top of the input panel made below: 320 less 26 for the menu
    // bar and 80 for the panel.
    HWND app = make(u"App", u"", {0, 26, 240, 214});
    make(u"menu_worker", u"", {0, 294, 240, 320});
    make(u"SipWndClass", u"", {0, 214, 240, 294});
    LXWindowRects* tree = nullptr;
    ASSERT_TRUE(GetWindowRects(nullptr, &tree));
    set_work_area({0, 26, 240, 400});
    ResizeChildWindows(tree);
    FreeWindowRects(tree);
    // The gap of 106 is kept: 400 - 106 = 294. Without counting the panel, the window would look
    // like one that ends at an arbitrary height and would not be stretched.
    EXPECT_EQ(text(rect_of(app)), "0,26,240,294");
}

// A snapshot can be out of date when it is used. Children that were moved or destroyed since then
// are passed over, and the remaining ones are still laid out.
TEST_F(WindowHelpers, ResizeChildWindowsOfAWindowSkipsMovedAndStaleChildren) {
    HWND parent = make(u"ClassA", u"", {0, 0, 100, 100});
    HWND spanning = make(u"ClassC", u"", {0, 0, 100, 100}, parent);
    HWND right = make(u"ClassC", u"", {80, 10, 90, 20}, parent);
    HWND moved = make(u"ClassC", u"", {0, 50, 10, 60}, parent);
    HWND gone = make(u"ClassC", u"", {0, 0, 100, 100}, parent);
    HWND inner = make(u"ClassB", u"", {0, 0, 100, 100}, spanning);
    LXWindowRects* tree = nullptr;
    ASSERT_TRUE(GetWindowRects(parent, &tree));
    // Both changes come after the snapshot, so the stored data for these two children no longer
    // matches.
    MoveWindow(moved, 1, 50, 10, 10, FALSE);
    DestroyWindow(gone);
    // The client area grows from 100 by 100 to 150 by 120, which is what the resize compares with
    // the snapshot.
    MoveWindow(parent, 0, 0, 150, 120, FALSE);
    EXPECT_TRUE(ResizeChildWindows(tree));
    FreeWindowRects(tree);
    EXPECT_EQ(text(rect_of(spanning)), "0,0,150,120");
    EXPECT_EQ(text(rect_of(inner)), "0,0,150,120"); // its own children follow
    // It is nearer the right edge, 10 against 80, and on the desktop it would have moved by 50.
    EXPECT_EQ(text(rect_of(right)), "80,10,90,20"); // a window node moves children with the left
    EXPECT_EQ(text(rect_of(moved)), "1,50,11,60");
}

TEST_F(WindowHelpers, ResizeChildWindowsDoesNothingWhenTheAreaIsUnchanged) {
    set_work_area({0, 26, 240, 320});
    HWND w = make(u"ClassB", u"", {200, 100, 230, 130});
    LXWindowRects* tree = nullptr;
    ASSERT_TRUE(GetWindowRects(nullptr, &tree));
    // Puts the window somewhere other than its recorded place. With an unchanged work area the
    // call must not bring it back to 200,100.
    MoveWindow(w, 0, 0, 5, 5, FALSE);
    EXPECT_TRUE(ResizeChildWindows(tree));
    FreeWindowRects(tree);
    EXPECT_EQ(text(rect_of(w)), "0,0,5,5");
}

TEST_F(WindowHelpers, SubclassWindowByHandleReplacesOnlyAnotherProcedure) {
    HWND w = make(u"ClassA", u"", {0, 0, 5, 5});
    // Preset to a procedure that is not installed, so that writing the current one to it would be
    // noticed.
    WNDPROC old = other_proc;
    EXPECT_TRUE(SubclassWindowByHandle(w, plain_proc, &old)); // already in place
    EXPECT_EQ(old, &other_proc);                              // untouched
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&plain_proc));

    EXPECT_TRUE(SubclassWindowByHandle(w, other_proc, &old));
    EXPECT_EQ(old, &plain_proc);
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&other_proc));

    // A handle that belongs to no window is reported as a failure.
    EXPECT_FALSE(SubclassWindowByHandle(reinterpret_cast<HWND>(0x7777), other_proc, &old));
}

TEST_F(WindowHelpers, SubclassWindowByClassAndNameFindsOrWaits) {
    // Not null at first, so the null checked after the failed search must come from the call.
    HWND found = reinterpret_cast<HWND>(1);
    WNDPROC old = nullptr;
    // With FALSE the search is made once and fails at once, because no such window exists yet.
    EXPECT_FALSE(SubclassWindowByClassAndName(u"ClassA\\ClassB", u"", other_proc, FALSE, &found, &old));
    EXPECT_EQ(found, nullptr);

    struct Maker {
        HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    } maker;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* m = static_cast<Maker*>(p);
            // Gives up its turn repeatedly, so that the main thread can start waiting before the
            // windows exist.
            for (int i = 0; i < 50; ++i)
                Sleep(0);
            HWND top =
                CreateWindowExW(0, u"ClassA", u"late", 0, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr);
            CreateWindowExW(0, u"ClassB", u"", WS_CHILD, 0, 0, 1, 1, top, nullptr, nullptr, nullptr);
            WaitForSingleObject(m->done, INFINITE); // its windows live as long as it does
            DestroyWindow(top);
            return 0;
        },
        &maker, 0, nullptr);
    // With TRUE the call waits until the path can be found. The title path asks for "late" on the
    // outer window and, with its empty last part, accepts any title on the child.
    EXPECT_TRUE(SubclassWindowByClassAndName(u"ClassA\\ClassB", u"late\\", other_proc, TRUE, &found, &old));
    WCHAR name[16] = {}, title[16] = {};
    GetClassNameW(found, name, 16);
    // Reading the parent's title confirms that the child was found under the right window and not
    // just by its class.
    GetWindowTextW(GetParent(found), title, 16);
    EXPECT_EQ(std::u16string(name) + u" of " + title, u"ClassB of late");
    EXPECT_EQ(old, &plain_proc);
    EXPECT_EQ(GetWindowLongPtrW(found, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&other_proc));
    // Signalled only after the checks, because the thread then destroys the windows. The wait
    // below keeps maker, which lives on this stack, and its event valid until the thread has
    // finished with them.
    SetEvent(maker.done);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(maker.done);
}

} // namespace
