// The message API: taking, posting, sending and dispatching messages.
#include "input_host.h"
#include "message_queue.h"
#include "window_manager.h"

#include <ce/errors.h>
#include <ce/kernel.h>
#include <ce/keybd.h>

using namespace gwes;

namespace {

// Virtual keys that TranslateMessage turns into characters, without and with Shift (the US
// keyboard's).
struct KeyChar {
    WPARAM key;
    WCHAR character;
    WCHAR shifted;
};
// Letters are left out, as character_of computes them. Backspace, Tab, Enter, Escape and Space
// give the same character with Shift.
constexpr KeyChar kKeyChars[] = {
    {VK_BACK, 0x08, 0x08},      {VK_TAB, 0x09, 0x09},        {VK_RETURN, 0x0D, 0x0D},
    {VK_ESCAPE, 0x1B, 0x1B},    {VK_SPACE, u' ', u' '},      {'0', u'0', u')'},
    {'1', u'1', u'!'},          {'2', u'2', u'@'},           {'3', u'3', u'#'},
    {'4', u'4', u'$'},          {'5', u'5', u'%'},           {'6', u'6', u'^'},
    {'7', u'7', u'&'},          {'8', u'8', u'*'},           {'9', u'9', u'('},
    {VK_OEM_1, u';', u':'},     {VK_OEM_PLUS, u'=', u'+'},   {VK_OEM_COMMA, u',', u'<'},
    {VK_OEM_MINUS, u'-', u'_'}, {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},
    {VK_OEM_3, u'`', u'~'},     {VK_OEM_4, u'[', u'{'},      {VK_OEM_5, u'\\', u'|'},
    {VK_OEM_6, u']', u'}'},     {VK_OEM_7, u'\'', u'"'},
};

// The character of a virtual key: letters (capitals with Shift), then the table.
WCHAR character_of(WPARAM key, bool shifted) {
    // Virtual keys for letters equal the capitals, so only the unshifted case is converted: 0x41
    // becomes 0x61, 'a'.
    if (key >= 'A' && key <= 'Z') return WCHAR(shifted ? key : key - 'A' + 'a');
    for (const KeyChar& k : kKeyChars)
        if (k.key == key) return shifted ? k.shifted : k.character;
    // 0 stands for a key without a character, such as an arrow; TranslateMessage then posts
    // nothing.
    return 0;
}

bool valid_msg(const void* msg) {
    if (msg) return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

} // namespace

CEAPI BOOL PeekMessageW(LPMSG msg, HWND window, UINT first, UINT last, UINT remove) {
    if (!valid_msg(msg)) return FALSE;
    // Only the PM_REMOVE bit counts. Even without it, peek runs waiting sent messages and drops
    // posted ones whose window is gone.
    return peek(*msg, window, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Returns -1 for a null msg or an unknown window, FALSE for WM_QUIT and TRUE otherwise, so a
// caller's loop must test for more than non-zero.
CEAPI BOOL GetMessageW(LPMSG msg, HWND window, UINT first, UINT last) {
    if (!valid_msg(msg)) return -1;
    if (window) {
        WmLock wm;
        if (!window_of(*wm, window)) return -1;
    }
    for (;;) {
        if (peek(*msg, window, first, last, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
        std::shared_ptr<ThreadQueue> queue;
        DWORD wait;
        {
            WmLock wm;
            queue = own_queue(*wm);
            // Timer messages are made by peek on demand and not posted, so the wait must end when
            // the next one falls due. The lock is dropped before waiting so that other threads can
            // post.
            wait = until_next_timer(*queue);
        }
        wait_for_queue(*queue, wait);
    }
}

CEAPI BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    // Shift is read from the key message itself, so the character matches the key press even if
    // Shift has been let go since.
    WCHAR c = character_of(msg->wParam, (msg->lParam & cehost::kKeyShiftedBit) != 0);
    if (!c) return FALSE;
    // The character joins the end of the posted queue, behind messages already there, and keeps
    // the key's lParam.
    return PostMessageW(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, c, msg->lParam);
}

CEAPI LRESULT DispatchMessageW(const MSG* msg) {
    if (!valid_msg(msg)) return 0;
    // A timer callback is called directly in place of the window procedure. This comes before the
    // window test, so a timer without a window still fires.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd) return 0;
    {
        WmLock wm;
        Window* w = window_of(*wm, msg->hwnd);
        if (!w) return 0;
        // A window procedure runs only in the thread that owns the window. The lock ends with this
        // block, before the procedure is called.
        if (w->thread_id != GetCurrentThreadId()) {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return 0;
        }
    }
    return call_procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

CEAPI BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!window) return PostThreadMessageW(GetCurrentThreadId(), message, wparam, lparam);
    WmLock wm;
    if (window == HWND_BROADCAST) {
        // Posts to top-level windows only; one that cannot be reached does not stop the rest or
        // change the result.
        for (HWND target : wm->top_level)
            post_to(*wm, target, message, wparam, lparam);
        return TRUE;
    }
    return post_to(*wm, window, message, wparam, lparam) ? TRUE : FALSE;
}

CEAPI BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
    bool own = thread_id == GetCurrentThreadId();
    WmLock wm;
    // For another thread the queue may be missing, which is reported as an invalid thread id.
    auto queue = own ? own_queue(*wm) : queue_of(*wm, thread_id);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    // With no window, the message is taken only by an unfiltered peek, and DispatchMessageW
    // ignores it, so the thread's loop must handle it itself.
    queue->posted.push_back(MSG{nullptr, message, wparam, lparam, GetTickCount(), POINT{}});
    queue->wake();
    return TRUE;
}

CEAPI void PostQuitMessage(int exit_code) {
    WmLock wm;
    auto queue = own_queue(*wm);
    // Quit is a flag and not a queued message: peek reports it only after the posted messages that
    // match. A second call before that replaces the exit code.
    queue->quit = true;
    queue->quit_code = exit_code;
    queue->wake();
}

CEAPI LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT, UINT timeout,
                                  DWORD_PTR* out) {
    LRESULT result = 0;
    if (window == HWND_BROADCAST) {
        // The targets are a copied list, so no lock is held while procedures run. The timeout
        // applies to each window in turn: three silent windows at 1000 ms can take about 3000 ms.
        for (HWND target : broadcast_targets())
            send_to(target, message, wparam, lparam, timeout, false, result);
        if (out) *out = 0;
        return TRUE;
    }
    // On failure or timeout the caller's out value is left untouched.
    if (send_to(window, message, wparam, lparam, timeout, false, result) != SendOutcome::Done) return 0;
    if (out) *out = DWORD_PTR(result);
    return TRUE;
}

CEAPI LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT result = 0;
    if (window == HWND_BROADCAST) {
        for (HWND target : broadcast_targets())
            send_to(target, message, wparam, lparam, INFINITE, false, result);
        return TRUE;
    }
    send_to(window, message, wparam, lparam, INFINITE, false, result);
    // send_to clears the result first, so a failed send returns 0, which looks the same as a
    // procedure answering 0.
    return result;
}

CEAPI BOOL SendNotifyMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT ignored;
    if (window == HWND_BROADCAST) {
        for (HWND target : broadcast_targets())
            send_to(target, message, wparam, lparam, INFINITE, true, ignored);
        return TRUE;
    }
    // A window of the calling thread is still run at once; only for another thread's window does
    // this return before the message is handled.
    return send_to(window, message, wparam, lparam, INFINITE, true, ignored) == SendOutcome::Done ? TRUE
                                                                                                  : FALSE;
}

CEAPI LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return proc ? proc(window, message, wparam, lparam) : 0;
}

CEAPI BOOL InSendMessage() {
    WmLock wm;
    auto queue = queue_of(*wm, GetCurrentThreadId());
    // Counts messages that came from other threads. A send within the same thread calls the
    // procedure directly and does not show here.
    return queue && queue->in_send > 0 ? TRUE : FALSE;
}

CEAPI DWORD GetMessagePos() {
    WmLock wm;
    auto queue = queue_of(*wm, GetCurrentThreadId());
    // x is in the low word and y in the high word, taken from the last message peek handed out,
    // removed or not. Messages posted through this API carry the point (0, 0).
    return queue ? DWORD(MAKELONG(queue->last.pt.x, queue->last.pt.y)) : 0;
}

CEAPI LONG GetMessageTime() {
    WmLock wm;
    auto queue = queue_of(*wm, GetCurrentThreadId());
    return queue ? LONG(queue->last.time) : 0;
}
