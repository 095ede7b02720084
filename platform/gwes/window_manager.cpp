#include "window_manager.h"

#include "../kernel/scheduler.h"
#include "dialog_state.h"
#include "gdi_state.h"
#include "message_queue.h"
#include "window_frame.h"

#include <ce/errors.h>
#include <ce/sync.h>
#include <cehost/device.h>

#include <algorithm>

namespace gwes {

// What a queue's owner waits on: a device waitable, so the scheduler and its clock see the wait.
class QueueSignal : public ce::kernel::Waitable {
  public:
    ce::kernel::ObjectKind kind() const override { return ce::kernel::ObjectKind::Event; }
    bool signaled() const override { return pending; }
    void consume() override { pending = false; }
    bool pending = false; // under sched_mutex()
};

namespace {

// Made while coredll loads, on one thread, never destroyed (threads may end after the host's
// exit starts). A function-local static would be made by the first caller, and threads ending at
// once race for its guard, which the thread checkers cannot see.
WindowManager* g_manager = nullptr;

WindowManager& manager() {
    if (!g_manager) g_manager = new WindowManager; // only before the static below, during the load
    return *g_manager;
}

[[maybe_unused]] const bool g_manager_made = (manager(), true);

// The boot the device is in (or was last in).
int current_epoch() {
    const cehost::Device& d = cehost::device();
    return d.state() == cehost::DeviceState::Booting ? d.boot_count() + 1 : d.boot_count();
}

void wake_sender(SentMessage& sent) {
    sent.done = true;
    if (sent.sender) sent.sender->wake();
}

// Drops a queue: whoever waits for one of its sent messages gets 0.
void drop_queue(ThreadQueue& queue) {
    for (auto& sent : queue.sent)
        wake_sender(*sent);
    queue.sent.clear();
    queue.posted.clear();
}

// Forgets every window of THREAD without calling procedures: the thread is gone.
// Drops the windows OWNED says are going (and what hangs below them), without their WM_DESTROY.
template <class Owned> void forget_windows(WindowManager& wm, Owned owned) {
    std::vector<HWND> roots;
    for (auto& [key, window] : wm.windows)
        if (owned(*window)) roots.push_back(window->handle);
    for (HWND root : roots)
        if (Window* w = wm.find(root)) wm.remove_window(*w);
}

void start_afresh(WindowManager& wm) {
    for (auto& [id, queue] : wm.queues)
        drop_queue(*queue);
    wm.queues.clear();
    wm.windows.clear();
    wm.top_level.clear();
    wm.classes.clear();
    wm.focus = wm.active = wm.foreground = nullptr;
    wm.work_area_set = false;
    wm.work_area = RECT{};
    load_sys_colours();
    load_system_fonts();
    load_scroll_sizes();
    add_system_classes(wm);
}

// A thread's windows and queue go with it.
void thread_ended(DWORD thread_id) {
    WindowManager& wm = manager();
    std::lock_guard g(wm.mutex);
    forget_windows(wm, [&](const Window& w) { return w.thread_id == thread_id; });
    auto it = wm.queues.find(thread_id);
    if (it != wm.queues.end()) {
        drop_queue(*it->second);
        wm.queues.erase(it);
    }
}

// The kernel runs it before the thread's handle is signaled.
[[maybe_unused]] const bool g_exit_hook_set = (ce::kernel::set_thread_exit_hook(thread_ended), true);

// A process's classes go with it, as its module may go too: a program started again registers its
// class afresh instead of finding one whose procedure was in the last instance of its file.
void process_ended(DWORD process_id) {
    WindowManager& wm = manager();
    std::lock_guard g(wm.mutex);
    // Its windows too, those of its main thread among them, which is still on its way out: none
    // may call into the module once it is freed.
    forget_windows(wm, [&](const Window& w) { return w.process_id == process_id; });
    std::erase_if(wm.classes, [&](const std::shared_ptr<WindowClass>& cls) {
        return cls->process_id == process_id && cls->windows == 0;
    });
}
[[maybe_unused]] const bool g_process_exit_hook_set =
    (ce::kernel::set_process_exit_hook(process_ended), true);

// For a thread the kernel never saw end (a host thread without a record): when it finishes.
struct QueueHolder {
    DWORD thread_id = 0;
    ~QueueHolder() {
        if (thread_id) thread_ended(thread_id);
    }
};
thread_local QueueHolder t_queue_holder;

} // namespace

ThreadQueue::ThreadQueue(DWORD thread) : thread_id(thread), signal(std::make_unique<QueueSignal>()) {}
ThreadQueue::~ThreadQueue() = default;

void ThreadQueue::wake() {
    std::lock_guard g(ce::kernel::sched_mutex());
    signal->pending = true;
    ce::kernel::wake_waiters();
}

void ensure_boot_state() {
    WindowManager& wm = manager();
    int epoch = current_epoch();
    if (wm.epoch.load() == epoch) return;
    GdiLock gdi_lock; // the colours' brushes and the stock font are GDI's
    std::lock_guard g(wm.mutex);
    if (wm.epoch.load() == epoch) return;
    start_afresh(wm);
    wm.epoch = epoch;
}

int window_boot() {
    return manager().epoch.load();
}

WmLock::WmLock() : wm_(manager()) {
    ensure_boot_state();
    lock_ = std::unique_lock(wm_.mutex);
}

Window* WindowManager::find(HWND handle) const {
    auto it = windows.find(reinterpret_cast<uintptr_t>(handle));
    return it == windows.end() ? nullptr : it->second.get();
}

std::vector<HWND> WindowManager::subtree(HWND root) const {
    std::vector<HWND> out{root};
    for (size_t i = 0; i < out.size(); ++i)
        if (const Window* w = find(out[i])) out.insert(out.end(), w->children.begin(), w->children.end());
    return out;
}

std::vector<HWND>& WindowManager::siblings_of(HWND parent) {
    if (Window* p = find(parent)) return p->children;
    return top_level;
}

void WindowManager::remove_window(Window& window) {
    std::vector<HWND> all = subtree(window.handle);
    auto& list = siblings_of(window.parent);
    list.erase(std::remove(list.begin(), list.end(), window.handle), list.end());
    // Owned top-level windows go with their owner.
    for (auto& [key, other] : windows)
        if (other->owner && std::find(all.begin(), all.end(), other->owner) != all.end() &&
            std::find(all.begin(), all.end(), other->handle) == all.end())
            other->owner = nullptr;
    bool lost_foreground = false;
    for (HWND h : all) {
        if (focus == h) focus = nullptr;
        if (active == h) active = nullptr;
        if (foreground == h) foreground = nullptr, lost_foreground = true;
        auto it = windows.find(reinterpret_cast<uintptr_t>(h));
        if (it == windows.end()) continue;
        --it->second->cls->windows;
        windows.erase(it);
    }
    if (lost_foreground) tell_task_bar(*this);
    // Posted messages of the windows stay in their queue; they are dropped when taken.
}

void finish_sent(ThreadQueue& runner, SentMessage& sent, LRESULT result) {
    std::shared_ptr<ThreadQueue> sender;
    {
        std::lock_guard g(manager().mutex);
        --runner.in_send;
        sent.result = result;
        sent.done = true;
        sender = sent.sender;
    }
    if (sender) sender->wake();
}

Window* window_of(WindowManager& wm, HWND handle) {
    Window* w = wm.find(handle);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

std::shared_ptr<ThreadQueue> own_queue(WindowManager& wm) {
    DWORD thread_id = GetCurrentThreadId();
    auto& queue = wm.queues[thread_id];
    if (!queue) {
        queue = std::make_shared<ThreadQueue>(thread_id);
        t_queue_holder.thread_id = thread_id;
    }
    return queue;
}

std::shared_ptr<ThreadQueue> queue_of(WindowManager& wm, DWORD thread_id) {
    auto it = wm.queues.find(thread_id);
    return it == wm.queues.end() ? nullptr : it->second;
}

RECT screen_rect() {
    GdiLock lock;
    const Display* d = gdi().display.get();
    return d ? RECT{0, 0, d->width(), d->height()} : RECT{};
}

bool wait_for_queue(ThreadQueue& queue, DWORD milliseconds) {
    ce::kernel::self(); // its record is made under the scheduler lock: never while holding it
    std::unique_lock lock(ce::kernel::sched_mutex());
    ce::kernel::WaitBlock wb;
    wb.objects.push_back(queue.signal.get());
    if (milliseconds != INFINITE) {
        wb.has_deadline = true;
        wb.deadline = ce::kernel::device_now_locked() + milliseconds;
    }
    return ce::kernel::block(lock, wb) == WAIT_OBJECT_0;
}

} // namespace gwes
