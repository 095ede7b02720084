// Per-thread queues: posting, sending across threads, and taking messages in the owner's thread.
#include "message_queue.h"

#include "window_layout.h"

#include <ce/errors.h>
#include <ce/kernel.h>

#include <algorithm>

namespace gwes {
namespace {

bool in_range(UINT message, UINT first, UINT last) {
    // 0 and 0 mean no filter; otherwise both ends are included, so 5 to 7 takes 5, 6 and 7.
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool for_window(HWND filter, HWND target) {
    // Without a filter even thread messages, which have no window, match. With one, only that
    // exact window does, not its children.
    return !filter || filter == target;
}

} // namespace

LRESULT call_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WNDPROC proc;
    {
        WmLock wm;
        Window* w = window_of(*wm, window);
        if (!w) return 0;
        // Copied under the lock and called after it is released, because the procedure may run for
        // long and call back into functions that take the lock.
        proc = w->proc;
    }
    return proc ? proc(window, message, wparam, lparam) : 0;
}

namespace {

// A sent message being run: its sender hears the result, or 0 if the running thread is ended
// on the way.
class Running {
  public:
    // Shares ownership of the message, so it stays alive while it runs even if its sender has
    // timed out and gone.
    Running(ThreadQueue& runner, std::shared_ptr<SentMessage> sent)
        : runner_(runner), sent_(std::move(sent)) {}
    ~Running() { finish_sent(runner_, *sent_, result); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    LRESULT result = 0;

  private:
    ThreadQueue& runner_;
    std::shared_ptr<SentMessage> sent_;
};

} // namespace

bool run_sent_messages(const std::shared_ptr<ThreadQueue>& queue) {
    bool ran = false;
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        {
            WmLock wm;
            if (queue->sent.empty()) break;
            // Oldest first, and taken off before it runs: a procedure that itself sends and waits
            // re-enters this function and must not find the same message again.
            sent = queue->sent.front();
            queue->sent.pop_front();
            ++queue->in_send;
        }
        Running running(*queue, sent);
        running.result =
            call_procedure(sent->msg.hwnd, sent->msg.message, sent->msg.wParam, sent->msg.lParam);
        ran = true;
    }
    return ran;
}

// The caller holds the lock, which passing the manager implies. False means an unknown window or
// an owning thread without a queue.
bool post_to(WindowManager& wm, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* w = window_of(wm, window);
    if (!w) return false;
    auto queue = queue_of(wm, w->thread_id);
    if (!queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    queue->posted.push_back(MSG{window, message, wparam, lparam, GetTickCount(), POINT{}});
    queue->wake();
    return true;
}

std::vector<HWND> broadcast_targets() {
    WmLock wm;
    // Returns a copy, so callers can send without the lock while windows come and go; a window
    // destroyed meanwhile just fails its own send.
    return wm->top_level;
}

SendOutcome send_to(HWND window, UINT message, WPARAM wparam, LPARAM lparam, DWORD timeout, bool notify,
                    LRESULT& result) {
    result = 0;
    std::shared_ptr<SentMessage> sent;
    std::shared_ptr<ThreadQueue> mine, target;
    {
        WmLock wm;
        Window* w = window_of(*wm, window);
        if (!w) return SendOutcome::Failed;
        // A window of another thread gets the message through its queue; for one of this thread,
        // sent stays null and the procedure is called directly below.
        if (w->thread_id != GetCurrentThreadId()) {
            target = queue_of(*wm, w->thread_id);
            if (!target) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return SendOutcome::Failed;
            }
            sent = std::make_shared<SentMessage>();
            sent->msg = MSG{window, message, wparam, lparam, GetTickCount(), POINT{}};
            sent->notify = notify;
            // A notify message has no sender to wake, and mine stays null, which is fine because
            // the function returns before the waiting loop.
            if (!notify) sent->sender = mine = own_queue(*wm);
            target->sent.push_back(sent);
            target->wake();
        }
    }
    if (!sent) {
        result = call_procedure(window, message, wparam, lparam);
        return SendOutcome::Done;
    }
    if (notify) return SendOutcome::Done;
    // While waiting, messages other threads send to this one still run.
    DWORD start = GetTickCount();
    for (;;) {
        // Without this two threads could block each other: if the target's procedure sends back to
        // this thread, its answer waits on ours.
        run_sent_messages(mine);
        {
            WmLock wm;
            if (sent->done) {
                result = sent->result;
                return SendOutcome::Done;
            }
        }
        DWORD left = INFINITE;
        if (timeout != INFINITE) {
            // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32
            // ms, so a timeout of 100 leaves 68.
            DWORD spent = GetTickCount() - start;
            if (spent >= timeout) break;
            left = timeout - spent;
        }
        wait_for_queue(*mine, left);
    }
    // Timed out: the message is taken back if it has not started, else its result is dropped.
    WmLock wm;
    // Checked again because the answer may have come since the last look. The lock is then held to
    // the end, so the message cannot start between this test and its removal.
    if (sent->done) {
        result = sent->result;
        return SendOutcome::Done;
    }
    auto& waiting = target->sent;
    // If the message has already started it is no longer in the list, and the erase removes
    // nothing.
    waiting.erase(std::remove(waiting.begin(), waiting.end(), sent), waiting.end());
    sent->sender = nullptr;
    SetLastError(ERROR_TIMEOUT);
    return SendOutcome::TimedOut;
}

// Looks in a fixed order: sent messages are run first, then come posted messages, quit, painting
// and timers. A message range can skip a kind, but sent messages run whatever the filters are.
bool peek(MSG& out, HWND filter, UINT first, UINT last, bool remove) {
    std::shared_ptr<ThreadQueue> queue;
    {
        WmLock wm;
        queue = own_queue(*wm);
    }
    // Done before the lock is taken again, since this calls window procedures.
    run_sent_messages(queue);
    WmLock wm;
    for (auto it = queue->posted.begin(); it != queue->posted.end();) {
        if (it->hwnd && !wm->find(it->hwnd)) { // its window is gone
            it = queue->posted.erase(it);
            continue;
        }
        if (for_window(filter, it->hwnd) && in_range(it->message, first, last)) {
            out = *it;
            if (remove) queue->posted.erase(it);
            // Kept for GetMessagePos and GetMessageTime.
            queue->last = out;
            return true;
        }
        ++it;
    }
    // The window filter is not applied here, so a loop that asks for one window still hears quit.
    // Removing it clears the flag, so each request is reported once.
    if (queue->quit && in_range(WM_QUIT, first, last)) {
        out = MSG{nullptr, WM_QUIT, WPARAM(queue->quit_code), 0, GetTickCount(), POINT{}};
        if (remove) queue->quit = false;
        return true;
    }
    // Paint messages are made from the windows' state and not queued, so several changes to one
    // window end in a single message.
    if (in_range(WM_PAINT, first, last)) {
        // A window of this thread that needs painting; parents before their children.
        for (HWND top : wm->top_level) {
            for (HWND h : wm->subtree(top)) {
                Window* w = wm->find(h);
                if (!w || w->thread_id != queue->thread_id || w->redraw_off || !shown(*wm, *w) ||
                    !for_window(filter, h))
                    continue;
                // Taking the frame message clears its flag, whereas the client's update region
                // below is left alone: WM_PAINT keeps coming until the window is validated, as
                // BeginPaint does.
                if (w->frame_dirty) { // the frame before the client area
                    out = MSG{h, WM_NCPAINT, 1, 0, GetTickCount(), POINT{}};
                    if (remove) w->frame_dirty = false;
                    queue->last = out;
                    return true;
                }
                if (!w->update.empty()) {
                    out = MSG{h, WM_PAINT, 0, 0, GetTickCount(), POINT{}};
                    queue->last = out;
                    return true;
                }
            }
        }
    }
    // Timers come last, so they are delivered only when nothing else matches.
    return in_range(WM_TIMER, first, last) && take_timer(*wm, *queue, out, filter, remove);
}

} // namespace gwes
