// Moving messages between threads: posting into a queue, sending to a window's own thread, and
// taking the next message in the calling thread.
#pragma once

#include "window_manager.h"

#include <vector>

namespace gwes {

// Under the lock: appends the message to the queue of WINDOW's thread and wakes it.
bool post_to(WindowManager& wm, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Under the lock: tells the shell's task bar (when it is up) which window is in the foreground.
void tell_task_bar(WindowManager& wm);
// The windows a broadcast reaches: every top-level window, once.
std::vector<HWND> broadcast_targets();

enum class SendOutcome { Done, Failed, TimedOut };
// Runs the message in WINDOW's thread: at once in the caller's own, else queued for the owner
// while the caller waits (up to TIMEOUT ms), running what others send to it meanwhile. NOTIFY
// queues it without waiting.
SendOutcome send_to(HWND window, UINT message, WPARAM wparam, LPARAM lparam, DWORD timeout, bool notify,
                    LRESULT& result);

// The calling thread's next message for FILTER in [FIRST, LAST] (0, 0: any): sent messages run
// first, then posted ones in order, then WM_QUIT, then WM_PAINT for a window that needs it.
bool peek(MSG& out, HWND filter, UINT first, UINT last, bool remove);

// Under the lock: the earliest due timer of QUEUE for FILTER as WM_TIMER (its next round starts
// when REMOVE takes it); timers of windows that are gone are dropped.
bool take_timer(WindowManager& wm, ThreadQueue& queue, MSG& out, HWND filter, bool remove);
// Under the lock: how long until QUEUE's next timer is due (INFINITE without one).
DWORD until_next_timer(const ThreadQueue& queue);

} // namespace gwes
