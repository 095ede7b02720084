// The window manager's state: classes, the window tree, the per-thread queues, focus and the
// work area, behind one host mutex. The mutex is held only for short bookkeeping, never across a
// window procedure or a wait, so it never stands between a thread and the device clock.
//
// The state belongs to one boot: the first call after a boot finds the previous boot's windows,
// classes and queues gone, and the system colours and fonts read again from the registry.
#pragma once

#include "region.h"

#include <ce/window.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace gwes {

struct WindowClass {
    std::u16string name;
    HINSTANCE instance = nullptr;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int class_extra = 0;
    int window_extra = 0;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::u16string menu;
    ATOM atom = 0;
    int windows = 0;      // windows of the class that exist
    DWORD process_id = 0; // the process that registered it: the class goes when it ends
};

// One scroll bar of a window (SB_HORZ or SB_VERT): SCROLLINFO's values.
struct ScrollBar {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int track = 0; // the thumb's position while it is dragged
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    std::u16string text;
    DWORD style = 0;
    DWORD ex_style = 0;
    WNDPROC proc = nullptr;
    LONG_PTR user_data = 0;
    LONG_PTR id = 0; // the menu argument of a child
    HINSTANCE instance = nullptr;
    HWND parent = nullptr; // null for a top-level window
    HWND owner = nullptr;
    std::vector<HWND> children; // z-order, topmost first
    RECT rect{};                // the window in screen coordinates
    DWORD thread_id = 0;
    DWORD process_id = 0;
    std::vector<BYTE> extra; // cbWndExtra bytes
    Region update;           // what needs painting, in client coordinates
    bool erase = false;      // WM_ERASEBKGND is due with the next BeginPaint
    bool destroying = false;
    bool frame_dirty = false; // the non-client area needs drawing (WM_NCPAINT)
    bool redraw_off = false;  // WM_SETREDRAW FALSE: nothing of it is painted
    ScrollBar scroll[2];      // SB_HORZ, SB_VERT
    int pressed = 0;          // the frame part (a Hit) the stylus went down on, while it is held
    int drag_from = -1;       // a thumb drag: the stylus's offset into the thumb, in pixels

    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool child() const { return (style & WS_CHILD) != 0; }
};

// A message sent to a window of another thread, waiting for the owner's thread to run it.
struct SentMessage {
    MSG msg{};
    bool notify = false; // SendNotifyMessage: nobody waits for the result
    bool done = false;
    LRESULT result = 0;
    std::shared_ptr<struct ThreadQueue> sender; // woken when done (null for a notification)
};

class QueueSignal;

// A timer of a thread's window (or of the thread itself, with a null window).
struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    DWORD interval = 0;
    DWORD due = 0; // device ticks
    TIMERPROC proc = nullptr;
};

// The queue of one thread: posted messages, messages sent from other threads, the quit flag.
struct ThreadQueue {
    explicit ThreadQueue(DWORD thread);
    ~ThreadQueue();
    DWORD thread_id;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    bool quit = false;
    int quit_code = 0;
    int in_send = 0; // sent messages being run on this thread now
    std::vector<Timer> timers;
    MSG last{}; // the last message taken (GetMessagePos, GetMessageTime)
    std::unique_ptr<QueueSignal> signal;
    // Wakes the thread from its wait (under no lock but the manager's).
    void wake();
};

struct WindowManager {
    std::mutex mutex;
    std::atomic<int> epoch{-1};
    std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
    std::vector<HWND> top_level; // z-order, topmost first
    std::vector<std::shared_ptr<WindowClass>> classes;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    uintptr_t next_handle = 0x20000;
    ATOM next_atom = 0xC000;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND foreground = nullptr;
    bool work_area_set = false;
    RECT work_area{};

    Window* find(HWND handle) const;
    // Every window of the tree below (and including) ROOT, parents before children.
    std::vector<HWND> subtree(HWND root) const;
    // Children of PARENT, or the top-level list for null.
    std::vector<HWND>& siblings_of(HWND parent);
    void remove_window(Window& window);
};

// A new boot's first call starts the manager afresh and loads the system colours and fonts. It
// takes GDI's lock, then the manager's: the order every caller keeps (never GDI's lock while
// holding the manager's).
void ensure_boot_state();

// The manager, locked; a new boot's first call starts it afresh.
class WmLock {
  public:
    WmLock();
    ~WmLock() = default;
    WindowManager* operator->() { return &wm_; }
    WindowManager& operator*() { return wm_; }
    std::unique_lock<std::mutex>& lock() { return lock_; }

  private:
    WindowManager& wm_;
    std::unique_lock<std::mutex> lock_;
};

// Under the lock: the window, or null with ERROR_INVALID_WINDOW_HANDLE.
Window* window_of(WindowManager& wm, HWND handle);
// Under the lock: the calling thread's queue, made on first use (the thread then takes its
// windows along when it ends).
std::shared_ptr<ThreadQueue> own_queue(WindowManager& wm);
std::shared_ptr<ThreadQueue> queue_of(WindowManager& wm, DWORD thread_id);

// The screen size (the display's, or 0 x 0 without one).
RECT screen_rect();

// CreateWindowExW for GWES's own top-level windows (a tracked menu's levels): no fault point
// counts it.
HWND create_own_window(DWORD ex_style, LPCWSTR class_name, DWORD style, const RECT& rect);

// Runs the window's procedure in the calling thread (which must be the owner).
LRESULT call_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Gives a sent message its result and wakes its sender (also while the running thread unwinds:
// it makes no kernel call that could end it).
void finish_sent(ThreadQueue& runner, SentMessage& sent, LRESULT result);

// Waits until the calling thread's queue is woken (or MILLISECONDS pass); true when woken.
bool wait_for_queue(ThreadQueue& queue, DWORD milliseconds);
// Runs the messages other threads sent to the calling thread; true when it ran any.
bool run_sent_messages(const std::shared_ptr<ThreadQueue>& queue);

// Load the system colours and fonts of a new boot from the registry (under GDI's lock).
void load_sys_colours();
void load_system_fonts();

} // namespace gwes
