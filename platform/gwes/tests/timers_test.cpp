// Timers: WM_TIMER through the owner's queue in device time, after posted messages, restarted
// by setting the id again, ended by KillTimer or by the window's end, and timer procedures.
#include "window_support.h"

#include <ce/errors.h>
#include <cehost/clock.h>

#include <vector>

namespace gwestest {
namespace {

using Timers = WindowDevice;

std::vector<UINT_PTR> g_fired;

// The timers' ids that come through the queue now, in order (dispatched).
std::vector<UINT_PTR> fire_now() {
    g_fired.clear();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_TIMER && !msg.lParam) g_fired.push_back(msg.wParam);
        DispatchMessageW(&msg);
    }
    return g_fired;
}

TEST_F(Timers, ComeAtTheirIntervalAfterPostedMessages) {
    HWND w = make(u"w", 0, {0, 0, 5, 5});
    ASSERT_EQ(SetTimer(w, 7, 100, nullptr), UINT_PTR(7));
    ASSERT_EQ(SetTimer(w, 8, 250, nullptr), UINT_PTR(8));
    cehost::advance_clock(99);
    EXPECT_TRUE(fire_now().empty());
    cehost::advance_clock(1);
    PostMessageW(w, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER); // the posted message first
    EXPECT_EQ(fire_now(), std::vector<UINT_PTR>{7});
    EXPECT_TRUE(fire_now().empty()); // once per round, however long it waited
    cehost::advance_clock(150);      // 250: the second's first round, the first's second
    EXPECT_EQ(fire_now(), (std::vector<UINT_PTR>{7, 8}));
}

TEST_F(Timers, SettingAgainRestartsAndKillingEnds) {
    HWND w = make(u"w", 0, {0, 0, 5, 5});
    SetTimer(w, 1, 100, nullptr);
    cehost::advance_clock(60);
    SetTimer(w, 1, 100, nullptr);
    cehost::advance_clock(60);
    EXPECT_TRUE(fire_now().empty());
    cehost::advance_clock(40);
    EXPECT_EQ(fire_now(), std::vector<UINT_PTR>{1});
    EXPECT_TRUE(KillTimer(w, 1));
    cehost::advance_clock(500);
    EXPECT_TRUE(fire_now().empty());
    EXPECT_FALSE(KillTimer(w, 1));
}

TEST_F(Timers, EndWithTheirWindow) {
    HWND w = make(u"w", 0, {0, 0, 5, 5});
    SetTimer(w, 1, 10, nullptr);
    DestroyWindow(w);
    cehost::advance_clock(20);
    EXPECT_TRUE(fire_now().empty());
    EXPECT_EQ(SetTimer(w, 1, 10, nullptr), UINT_PTR(0));
}

TEST_F(Timers, AProcedureRunsInTheMessagesPlace) {
    g_fired.clear();
    UINT_PTR id = SetTimer(nullptr, 0, 30, [](HWND window, UINT message, UINT_PTR id, DWORD) {
        if (!window && message == WM_TIMER) g_fired.push_back(id + 1000);
    });
    ASSERT_NE(id, UINT_PTR(0));
    cehost::advance_clock(30);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageW(&msg);
    EXPECT_EQ(g_fired, std::vector<UINT_PTR>{id + 1000});
    EXPECT_TRUE(KillTimer(nullptr, id));
}

// A thread in GetMessage wakes for its timer: the device clock jumps to it.
TEST_F(Timers, GetMessageWaitsForTheNextTimer) {
    HWND w = make(u"w", 0, {0, 0, 5, 5});
    cehost::set_clock_mode(cehost::ClockMode::Discrete);
    DWORD start = GetTickCount();
    SetTimer(w, 3, 2000, nullptr);
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(GetTickCount() - start, 2000u);
}

} // namespace
} // namespace gwestest
