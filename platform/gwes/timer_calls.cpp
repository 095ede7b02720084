// Timers: kept in the queue of the thread that owns them, taken by peek as WM_TIMER.
#include "message_queue.h"
#include "window_manager.h"

#include <ce/errors.h>
#include <ce/kernel.h>

#include <algorithm>

using namespace gwes;

namespace {

// Thread timers get ids of their own, above any a program picks for a window.
constexpr UINT_PTR kFirstThreadTimer = 0x7F00;

// A timer is identified by window and id together; thread timers have a null window. The iterator
// points into queue.timers, so it must not be used after a push_back or erase.
std::vector<Timer>::iterator find_timer(ThreadQueue& queue, HWND window, UINT_PTR id) {
    return std::find_if(queue.timers.begin(), queue.timers.end(),
                        [&](const Timer& t) { return t.window == window && t.id == id; });
}

} // namespace

CEAPI UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC proc) {
    WmLock wm;
    std::shared_ptr<ThreadQueue> queue;
    if (window) {
        Window* w = window_of(*wm, window);
        if (!w) return 0;
        if (w->thread_id != GetCurrentThreadId()) {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return 0;
        }
        queue = queue_of(*wm, w->thread_id);
    } else {
        queue = own_queue(*wm);
        // The caller's id is ignored without a window. The search takes the first free number:
        // with 0x7F00 in use, the next timer gets 0x7F01.
        id = kFirstThreadTimer;
        while (find_timer(*queue, nullptr, id) != queue->timers.end())
            ++id;
    }
    if (!queue) return 0;
    Timer timer{window, id, DWORD(milliseconds), GetTickCount() + DWORD(milliseconds), proc};
    // Setting a window timer again under the same id replaces it, so its interval, procedure and
    // due time all start afresh.
    auto it = find_timer(*queue, window, id);
    if (it != queue->timers.end())
        *it = timer;
    else
        queue->timers.push_back(timer);
    queue->wake();
    // 0 means failure to the caller, so a window timer with id 0 reports 1, though it stays stored
    // under 0.
    return window && id == 0 ? 1 : id;
}

CEAPI BOOL KillTimer(HWND window, UINT_PTR id) {
    WmLock wm;
    // Only the calling thread's queue is searched; a timer of another thread counts as unknown.
    std::shared_ptr<ThreadQueue> queue = own_queue(*wm);
    auto it = find_timer(*queue, window, id);
    if (it == queue->timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    queue->timers.erase(it);
    return TRUE;
}

namespace gwes {

bool take_timer(WindowManager& wm, ThreadQueue& queue, MSG& out, HWND filter, bool remove) {
    DWORD now = GetTickCount();
    auto& timers = queue.timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& t) { return t.window && !wm.find(t.window); }),
                 timers.end());
    Timer* next = nullptr;
    // Picks the matching timer that has been due longest. The signed differences survive the tick
    // count's wrap: now = 5 and due = 0xFFFFFFFB give 10, so the timer is due.
    for (Timer& t : timers)
        if ((!filter || filter == t.window) && LONG(now - t.due) >= 0 &&
            (!next || LONG(t.due - next->due) < 0))
            next = &t;
    if (!next) return false;
    out = MSG{next->window, WM_TIMER, next->id, LPARAM(next->proc), now, POINT{}};
    // Counted from now, not from the old due time, so missed ticks are not made up: interval 100,
    // due at 1000, taken at 1350, next at 1450.
    if (remove) next->due = now + next->interval;
    queue.last = out;
    return true;
}

DWORD until_next_timer(const ThreadQueue& queue) {
    DWORD now = GetTickCount(), wait = INFINITE;
    for (const Timer& t : queue.timers) {
        // An overdue timer gives 0, and an empty list leaves INFINITE.
        LONG left = LONG(t.due - now);
        wait = std::min(wait, left <= 0 ? 0 : DWORD(left));
    }
    return wait;
}

} // namespace gwes
