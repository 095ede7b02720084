// Message queues: posting, taking, sending across threads, broadcasts, and the windows of a
// thread that ends.
#include "window_support.h"

#include <ce/errors.h>
#include <cehost/clock.h>

#include <algorithm>

namespace gwestest {
namespace {

using WindowMessages = WindowDevice;

// Window and thread messages share one queue here. The first peek leaves WM_USER + 1 at the head,
// and the range then passes over it to take WM_USER + 2, so the next unfiltered peek finds WM_USER
// + 1 again.
TEST_F(WindowMessages, PostedMessagesComeInOrderAndStayWithoutRemove) {
    HWND w = make(u"w", 0, {0, 0, 5, 5});
    ASSERT_TRUE(PostMessageW(w, WM_USER + 1, 1, 0));
    ASSERT_TRUE(PostMessageW(w, WM_USER + 2, 2, 0));
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 3, 0));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 3, PM_REMOVE)); // a range
    EXPECT_EQ(msg.message, WM_USER + 2);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_EQ(msg.hwnd, w);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 3);
    // A message posted to a thread belongs to no window.
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowMessages, QuitEndsGetMessageWithItsCode) {
    PostQuitMessage(5);
    MSG msg;
    // GetMessageW returns zero for WM_QUIT, which is what ends an ordinary message loop, yet it
    // still fills in the message with the exit code.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, WPARAM(5));
}

TEST_F(WindowMessages, PostingFailsForWindowsAndThreadsThatDoNotExist) {
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x7777), WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(PostThreadMessageW(0x7FFF0000, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_THREAD_ID));
    EXPECT_EQ(SendMessageW(reinterpret_cast<HWND>(0x7777), WM_USER, 1, 2), 0);
}

TEST_F(WindowMessages, DispatchRunsTheProcedureOfTheMessagesWindow) {
    HWND w = make(u"w", 0, {0, 0, 5, 5});
    PostMessageW(w, WM_USER, 4, 5);
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    // The recording window answers WM_USER with wparam + lparam, here 4 + 5, so the result shows
    // that both parameters arrived.
    EXPECT_EQ(DispatchMessageW(&msg), 9);
}

TEST_F(WindowMessages, CrossThreadSendRunsInTheWindowsThreadAndReturnsItsResult) {
    HWND w = nullptr;
    // The test uses the handle as soon as the constructor returns, so it relies on WindowThread
    // having run the lambda by then.
    WindowThread thread([&] { w = make(u"far", 0, {0, 0, 5, 5}); });
    // Cleared so that a thread id left by an earlier message can't satisfy the checks below.
    g_user_thread = 0;
    EXPECT_EQ(SendMessageW(w, WM_USER, 30, 12), 42);
    EXPECT_EQ(g_user_thread, thread.id());
    EXPECT_NE(g_user_thread, GetCurrentThreadId());
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutW(w, WM_USER, 1, 2, SMTO_NORMAL, 1000, &result));
    EXPECT_EQ(result, DWORD_PTR(3));
    DWORD process = 1;
    EXPECT_EQ(GetWindowThreadProcessId(w, &process), thread.id());
}

// The window's thread, inside its own SendMessage to this thread's window, still takes what this
// thread sends it meanwhile.
LRESULT CALLBACK bouncing_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_USER + 1) // sent to the far window: ask the near one (in the other thread)
        return SendMessageW(reinterpret_cast<HWND>(wparam), WM_USER + 2, 0, 0) + 1;
    // The far window's handle comes from this window's user data, so it must be stored before the
    // first send.
    if (message == WM_USER + 2) // the near window, in the main thread: call back into the far one
        return SendMessageW(reinterpret_cast<HWND>(GetWindowLongPtrW(window, GWL_USERDATA)), WM_USER + 3, 0,
                            0) +
               10;
    if (message == WM_USER + 3) return 100;
    return DefWindowProcW(window, message, wparam, lparam);
}

TEST_F(WindowMessages, SentMessagesRunWhileTheReceiverWaitsInItsOwnSend) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = bouncing_proc;
    wc.lpszClassName = u"Bouncing";
    ASSERT_NE(RegisterClassW(&wc), 0);
    auto create = [] {
        return CreateWindowExW(0, u"Bouncing", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    };
    HWND near_window = create();
    HWND far_window = nullptr;
    WindowThread thread([&] { far_window = create(); });
    SetWindowLongPtrW(near_window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(far_window));
    // The calls nest across both threads: the far window returns 100 for WM_USER + 3, the near one
    // adds 10, and the far one adds 1. If a thread waiting in its send did not serve incoming
    // sends, the two would wait for each other forever.
    EXPECT_EQ(SendMessageW(far_window, WM_USER + 1, reinterpret_cast<WPARAM>(near_window), 0), 111);
}

// A window whose thread holds off its queue until HOLD is set, and a sender with a timeout.
struct Deaf {
    // Both events are manual-reset and start unset, so a signal given before the other side waits
    // is not lost.
    HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE hold = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND window = nullptr;
    // Starts at a value the timed-out send does not return, so the later check for 0 proves that
    // the call wrote it.
    LRESULT sent = -1;
    DWORD error = 0;
    ~Deaf() {
        CloseHandle(made);
        CloseHandle(hold);
    }
};

TEST_F(WindowMessages, SendTimesOutWhenTheOwnerDoesNotListen) {
    Deaf deaf;
    HANDLE owner = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* d = static_cast<Deaf*>(p);
            d->window =
                CreateWindowExW(0, kRecording, u"deaf", 0, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
            SetEvent(d->made);
            WaitForSingleObject(d->hold, INFINITE);
            // Drops what the window heard while it was created, so the count returned below covers
            // only messages run after the hold.
            Heard::all().take();
            MSG msg;
            // Peeking also runs messages sent from other threads, so a WM_USER still pending would
            // be heard here and counted in the exit code.
            PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); // the timed-out message was taken back
            return DWORD(Heard::all().of(WM_USER).size());
        },
        &deaf, 0, nullptr);
    // The sender reads the window handle from the shared structure, so the owner must have stored
    // it first.
    WaitForSingleObject(deaf.made, INFINITE);
    HANDLE sender = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* d = static_cast<Deaf*>(p);
            DWORD_PTR result = 0;
            d->sent = SendMessageTimeoutW(d->window, WM_USER, 1, 1, SMTO_NORMAL, 50, &result);
            // The last error is kept per thread, so it has to be read here and handed to the test
            // through the structure.
            d->error = GetLastError();
            return 0;
        },
        &deaf, 0, nullptr);
    // The sender must already be blocked in its send before the clock moves, or its 50 ms would
    // start from a later time.
    ASSERT_TRUE(cehost::wait_device_idle());
    // One millisecond short of the timeout; the next step of 1 reaches exactly 50.
    cehost::advance_clock(49);
    EXPECT_EQ(WaitForSingleObject(sender, 0), WAIT_TIMEOUT); // still waiting
    cehost::advance_clock(1);
    EXPECT_EQ(WaitForSingleObject(sender, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(deaf.sent, 0);
    EXPECT_EQ(deaf.error, DWORD(ERROR_TIMEOUT));
    // The owner is let go only after the sender has given up, so a message it ran now would be a
    // late one.
    SetEvent(deaf.hold);
    WaitForSingleObject(owner, INFINITE);
    // Starts nonzero so that a failed GetExitCodeThread can't pass for a count of 0.
    DWORD ran_late = 1;
    GetExitCodeThread(owner, &ran_late);
    EXPECT_EQ(ran_late, 0u);
    CloseHandle(owner);
    CloseHandle(sender);
}

TEST_F(WindowMessages, NotifyDoesNotWaitAndRunsInTheOwnersThread) {
    HWND w = nullptr;
    WindowThread thread([&] { w = make(u"far", 0, {0, 0, 5, 5}); });
    g_user_thread = 0;
    Heard::all().take();
    EXPECT_TRUE(SendNotifyMessageW(w, WM_USER, 0, 0));
    // A send after it returns only once the notification ran before it.
    EXPECT_EQ(SendMessageW(w, WM_USER, 1, 1), 2);
    // Two entries show that the notification ran as well as the send. The send's result alone
    // would not tell.
    EXPECT_EQ(Heard::all().of(WM_USER), (Lines{"far user", "far user"}));
    EXPECT_EQ(g_user_thread, thread.id());
}

TEST_F(WindowMessages, PostedBroadcastReachesEveryTopLevelWindowOnce) {
    HWND here = make(u"here", 0, {0, 0, 5, 5});
    make(u"here-child", WS_CHILD, {0, 0, 1, 1}, here);
    HWND there = nullptr;
    WindowThread thread([&] {
        there = make(u"there", 0, {0, 0, 5, 5});
        // Without WS_CHILD the window given as parent is only an owner, so this one is still
        // top-level and gets the broadcast. The WS_CHILD window above must not.
        make(u"there-owned", 0, {0, 0, 5, 5}, there);
    });
    Heard::all().take();
    ASSERT_TRUE(PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, 0));
    // Runs this thread's share of the broadcast; the other thread's loop handles its own.
    pump();
    HANDLE reached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The far thread takes its posts in order, so once this event is set its windows have already
    // heard the broadcast.
    PostMessageW(there, WM_APP, 0, reinterpret_cast<LPARAM>(reached)); // behind the broadcast
    WaitForSingleObject(reached, INFINITE);
    CloseHandle(reached);
    Lines heard = Heard::all().of(WM_SETTINGCHANGE);
    // The two threads log in no fixed order, so the lines are sorted before comparing.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (Lines{"here setting", "there setting", "there-owned setting"}));
}

TEST_F(WindowMessages, SentBroadcastWaitsForEveryTopLevelWindow) {
    make(u"one", 0, {0, 0, 5, 5});
    WindowThread thread([&] { make(u"two", 0, {0, 0, 5, 5}); });
    Heard::all().take();
    // Needs no pump or event: the call returns only after both windows, one in each thread, have
    // run the message.
    SendMessageW(HWND_BROADCAST, WM_USER, 0, 0);
    Lines heard = Heard::all().of(WM_USER);
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (Lines{"one user", "two user"}));
}

TEST_F(WindowMessages, AThreadThatEndsTakesItsWindowsAlong) {
    HWND w = nullptr;
    auto thread = std::make_unique<WindowThread>([&] {
        w = make(u"short", 0, {0, 0, 5, 5});
        SetWindowLongW(w, GWL_USERDATA, 1); // its WM_DESTROY posts quit code 7
    });
    ASSERT_TRUE(IsWindow(w));
    // The default handling of WM_CLOSE destroys the window, whose WM_DESTROY then posts the quit
    // code that join returns.
    PostMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(thread->join(), 7u);
    EXPECT_FALSE(IsWindow(w)); // destroyed by its own thread

    HWND kept = nullptr;
    thread = std::make_unique<WindowThread>([&] { kept = make(u"kept", 0, {0, 0, 5, 5}); });
    // Read while the object still exists, since the reset below destroys it.
    DWORD id = thread->id();
    thread.reset();               // quits without destroying its window
    EXPECT_FALSE(IsWindow(kept)); // gone before the wait for its thread returned
    EXPECT_FALSE(PostThreadMessageW(id, WM_USER, 0, 0));
}

} // namespace
} // namespace gwestest

namespace gwestest {
namespace {

// A thread in GetMessage waits for the device clock like any other wait: with every thread
// waiting, the clock jumps to the sleeper's deadline and the posted message arrives at 100 ms.
struct Clocked {
    HWND window = nullptr;
    DWORD heard_at = 0;
};
// Window and thread procedures are lambdas that can't capture, so they reach the test's local
// through this pointer. Both threads must therefore end before the test returns.
Clocked* g_clocked = nullptr;

TEST_F(WindowMessages, GetMessageWaitsOnTheDeviceClock) {
    Clocked clocked;
    g_clocked = &clocked;
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) {
            g_clocked->heard_at = GetTickCount();
            PostQuitMessage(0);
        }
        return DefWindowProcW(w, m, wp, lp);
    };
    wc.lpszClassName = u"Clocked";
    ASSERT_NE(RegisterClassW(&wc), 0);
    cehost::set_clock_mode(cehost::ClockMode::Discrete);
    HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE owner = CreateThread(
        nullptr, 0,
        [](LPVOID made) -> DWORD {
            g_clocked->window =
                CreateWindowExW(0, u"Clocked", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
            SetEvent(made);
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0)
                DispatchMessageW(&msg);
            return 0;
        },
        made, 0, nullptr);
    WaitForSingleObject(made, INFINITE);
    // Read before the sleeper exists, and the clock stands still while this thread runs, so the
    // sleep ends exactly 100 ms after it.
    DWORD start = GetTickCount();
    HANDLE sleeper = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            Sleep(100);
            PostMessageW(g_clocked->window, WM_USER, 0, 0);
            return 0;
        },
        nullptr, 0, nullptr);
    // Now the main thread, the owner and the sleeper all wait, which is what lets the clock jump.
    EXPECT_EQ(WaitForSingleObject(owner, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(clocked.heard_at - start, 100u);
    WaitForSingleObject(sleeper, INFINITE);
    for (HANDLE h : {made, owner, sleeper})
        CloseHandle(h);
    // Goes back to stepping by hand, which the send timeout test needs for advance_clock.
    cehost::set_clock_mode(cehost::ClockMode::Manual);
}

} // namespace
} // namespace gwestest

namespace gwestest {
namespace {

TEST_F(WindowMessages, SenderGetsZeroWhenTheOwnerEndsWhileRunningItsMessage) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        // Ends the thread in the middle of the sender's message, so the procedure never returns a
        // result. The sender must be released with 0 instead of waiting forever, and the window
        // goes with its thread.
        if (m == WM_USER) ExitThread(3);
        return DefWindowProcW(w, m, wp, lp);
    };
    wc.lpszClassName = u"Quitter";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND w = nullptr;
    WindowThread thread(
        [&] { w = CreateWindowExW(0, u"Quitter", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr); });
    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 0);
    EXPECT_EQ(thread.join(), 3u);
    EXPECT_FALSE(IsWindow(w));
}

} // namespace
} // namespace gwestest
