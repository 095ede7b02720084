// Device threads: start, exit, termination, priorities, the last error and waits on handles.
#include "critical_section.h"
#include "faults.h"
#include "scheduler.h"

#include <ce/errors.h>
#include <ce/sync.h>
#include <cehost/system.h>

#include <thread>

namespace ce::kernel {
namespace {

// The pseudo handle GetCurrentThread returns; it names the calling thread wherever a thread
// handle is taken.
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

std::atomic<DWORD> g_next_thread_id{0x1000};
std::atomic<ThreadExitHook> g_exit_hook{nullptr};

void run_exit_hook(DWORD thread_id) {
    if (ThreadExitHook hook = g_exit_hook.load()) hook(thread_id);
}

DWORD new_thread_id() {
    return g_next_thread_id.fetch_add(4);
}

// The record of a thread the kernel did not start (a test's main thread, cesim's), made on first
// use and dropped when that thread ends.
thread_local ThreadRecord* t_self = nullptr;

// What a foreign thread's kernel calls use once its record is gone: the main thread's record goes
// at exit() before the static destructors, which may still call the kernel (setting an event,
// waiting for a thread of their own). Never registered, so no clock waits for it.
ThreadRecord g_ended_thread;

struct ForeignThread {
    std::shared_ptr<ThreadObject> object;
    ~ForeignThread() {
        if (!object) return;
        run_exit_hook(object->record.id);
        {
            std::lock_guard g(sched_mutex());
            unregister_thread(object->record);
        }
        t_self = &g_ended_thread;
    }
};

thread_local ForeignThread t_foreign;

// How many run_until_reset calls a host thread is inside: there a granted reset ends the call.
thread_local int t_reset_scopes = 0;
// Exit code of a thread a reset ended, as of those the reset's tear-down ends.
constexpr DWORD kResetExitCode = 0;

struct ThreadExit {
    DWORD code;
};

void run_thread(std::shared_ptr<ThreadObject> object, std::function<DWORD()> body,
                std::function<void(DWORD)> on_exit) {
    ThreadRecord& me = object->record;
    t_self = &me;
    DWORD code = 0;
    try {
        take_turn();
        checkpoint(); // a thread created suspended waits here for ResumeThread
        code = body();
    } catch (const ThreadTerminated&) {
        code = me.terminate_code;
        hand_on_sections(me.id);
    } catch (const ThreadExit& exit) {
        code = exit.code;
    }
    me.exiting = true;
    if (on_exit) {
        try {
            on_exit(code);
        } catch (const ThreadTerminated&) {
        }
    }
    run_exit_hook(me.id);
    std::lock_guard g(sched_mutex());
    object->exit_code = code;
    object->finished = true;
    wake_waiters(); // before the thread stops counting, or the clock could jump past its waiters
    unregister_thread(me);
    t_self = nullptr;
}

int ce_priority_from_win(int priority) {
    return 248 + priority;
}

} // namespace

void set_thread_exit_hook(ThreadExitHook hook) {
    g_exit_hook = hook;
}

ThreadRecord& self() {
    if (t_self) return *t_self;
    auto object = std::make_shared<ThreadObject>();
    object->record.id = new_thread_id();
    object->record.object = object.get();
    {
        std::lock_guard g(sched_mutex());
        register_thread(object->record);
    }
    t_foreign.object = object;
    t_self = &object->record;
    return *t_self;
}

std::shared_ptr<ThreadObject> thread_from_handle(HANDLE handle) {
    if (handle == kCurrentThread) {
        ThreadRecord& me = self();
        if (t_foreign.object && &t_foreign.object->record == &me) return t_foreign.object;
        // A device thread's object lives while the thread runs: a non-owning pointer is enough.
        return std::shared_ptr<ThreadObject>(std::shared_ptr<ThreadObject>{}, me.object);
    }
    return handle_as<ThreadObject>(handle, ObjectKind::Thread);
}

DWORD current_process_id() {
    return self().process_id;
}

DWORD caller_process_id() {
    return t_self ? t_self->process_id : 0;
}

HANDLE start_thread(DWORD process_id, std::function<DWORD()> body, DWORD flags, DWORD* thread_id,
                    std::function<void(DWORD)> on_exit) {
    auto object = std::make_shared<ThreadObject>();
    ThreadRecord& t = object->record;
    t.id = new_thread_id();
    t.process_id = process_id;
    t.device = true;
    t.participant = true;
    t.object = object.get();
    t.priority = self().priority;
    if (flags & CREATE_SUSPENDED) t.suspend_count = 1;
    HANDLE handle = handle_insert(object);
    {
        std::lock_guard g(sched_mutex());
        register_thread(t);
    }
    try {
        std::thread(run_thread, object, std::move(body), std::move(on_exit)).detach();
    } catch (const std::system_error&) {
        std::lock_guard g(sched_mutex());
        unregister_thread(t);
        handle_close(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (thread_id) *thread_id = t.id;
    return handle;
}

void end_caller_for_reset(bool host_may_unwind) {
    ThreadRecord& me = self();
    if (!me.device && (t_reset_scopes == 0 || !host_may_unwind)) return;
    std::unique_lock lock(sched_mutex());
    terminate_record(me, kResetExitCode);
    checkpoint(lock);
}

} // namespace ce::kernel

using namespace ce::kernel;

bool cehost::run_until_reset(const std::function<void()>& body) {
    struct Scope {
        Scope() { ++t_reset_scopes; }
        ~Scope() { --t_reset_scopes; }
    };
    ThreadRecord& me = self();
    try {
        Scope scope;
        body();
    } catch (const ThreadTerminated&) {
        if (me.device) throw; // a device thread is not brought back
    }
    // A body that caught the unwinding and dropped it was cut short all the same.
    if (me.device || !me.terminating) return true;
    me.terminating = false;
    hand_on_sections(me.id);
    return false;
}

CEAPI DWORD GetLastError() {
    return self().last_error;
}
CEAPI void SetLastError(DWORD error) {
    self().last_error = error;
}

CEAPI HANDLE CreateThread(LPSECURITY_ATTRIBUTES, DWORD, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                          DWORD flags, LPDWORD thread_id) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (fault_fires(cehost::FaultPoint::Thread)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return start_thread(
        current_process_id(), [start, parameter] { return start(parameter); }, flags, thread_id);
}

CEAPI void ExitThread(DWORD exit_code) {
    if (!self().device) return; // a host thread is not the kernel's to end
    throw ThreadExit{exit_code};
}

CEAPI BOOL TerminateThread(HANDLE handle, DWORD exit_code) {
    auto thread = thread_from_handle(handle);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    bool me = &thread->record == &self();
    std::unique_lock lock(sched_mutex());
    if (thread->finished) return TRUE;
    terminate_record(thread->record, exit_code);
    if (me) checkpoint(lock);
    return TRUE;
}

CEAPI DWORD ResumeThread(HANDLE handle) {
    auto thread = thread_from_handle(handle);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0xFFFFFFFFu;
    }
    std::lock_guard g(sched_mutex());
    DWORD previous = thread->record.suspend_count;
    resume_locked(thread->record);
    return previous;
}

CEAPI DWORD SuspendThread(HANDLE handle) {
    auto thread = thread_from_handle(handle);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0xFFFFFFFFu;
    }
    DWORD previous;
    {
        std::lock_guard g(sched_mutex());
        if (thread->finished) return 0;
        previous = thread->record.suspend_count++;
    }
    // The thread stops at its next kernel call; the caller suspending itself stops now.
    if (&thread->record == &self()) checkpoint();
    return previous;
}

CEAPI BOOL GetExitCodeThread(HANDLE handle, LPDWORD exit_code) {
    auto thread = thread_from_handle(handle);
    if (!thread || !exit_code) {
        SetLastError(thread ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard g(sched_mutex());
    *exit_code = thread->exit_code;
    return TRUE;
}

CEAPI BOOL CeSetThreadPriority(HANDLE handle, int priority) {
    auto thread = thread_from_handle(handle);
    if (!thread || priority < 0 || priority > 255) {
        SetLastError(thread ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard g(sched_mutex());
    thread->record.priority = priority;
    return TRUE;
}

CEAPI int CeGetThreadPriority(HANDLE handle) {
    auto thread = thread_from_handle(handle);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    std::lock_guard g(sched_mutex());
    return thread->record.priority;
}

CEAPI BOOL SetThreadPriority(HANDLE handle, int priority) {
    if (priority < THREAD_PRIORITY_TIME_CRITICAL || priority > THREAD_PRIORITY_IDLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return CeSetThreadPriority(handle, ce_priority_from_win(priority));
}

CEAPI int GetThreadPriority(HANDLE handle) {
    int priority = CeGetThreadPriority(handle);
    if (priority == THREAD_PRIORITY_ERROR_RETURN) return priority;
    // Priorities set outside the eight levels report the nearest one.
    if (priority < 248) return THREAD_PRIORITY_TIME_CRITICAL;
    return priority - 248;
}

CEAPI HANDLE GetCurrentThread() {
    return kCurrentThread;
}
CEAPI DWORD GetCurrentThreadId() {
    return self().id;
}

CEAPI DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds) {
    // Like the device's kernel, only "wait for any" is offered.
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles || wait_all) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<Object>> keep;
    WaitBlock wb;
    for (DWORD i = 0; i < count; ++i) {
        std::shared_ptr<Object> object =
            handles[i] == GetCurrentThread() ? thread_from_handle(handles[i]) : handle_lookup(handles[i]);
        auto* waitable = dynamic_cast<Waitable*>(object.get());
        if (!waitable) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        keep.push_back(std::move(object));
        wb.objects.push_back(waitable);
    }
    self(); // the record is made under the scheduler lock: never while holding it
    std::unique_lock lock(sched_mutex());
    if (milliseconds != INFINITE) {
        wb.has_deadline = true;
        wb.deadline = device_now_locked() + milliseconds;
    }
    return block(lock, wb);
}

CEAPI DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

CEAPI LONG InterlockedIncrement(LONG volatile* value) {
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}
CEAPI LONG InterlockedDecrement(LONG volatile* value) {
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}
CEAPI LONG InterlockedExchange(LONG volatile* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
CEAPI LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
