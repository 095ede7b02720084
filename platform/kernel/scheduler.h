// The scheduler's records: device threads, what they wait on, and the device clock.
// Everything here is guarded by sched_mutex().
#pragma once

#include "object.h"
#include "sched.h"
#include "valgrind_sync.h"

#include <ce/sync.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <vector>

namespace ce::kernel {

class CriticalSectionState;

// What a blocked thread waits for: any one of some objects, a critical section, a deadline, or
// (a yield) for every other participant to block.
struct WaitBlock {
    std::vector<Waitable*> objects;
    CriticalSectionState* section = nullptr;
    bool has_deadline = false;
    ULONGLONG deadline = 0; // device milliseconds
    bool yield = false;
    ULONGLONG yield_generation = 0; // the scheduler's generation when the thread yielded
    bool done = false;
    bool terminated = false;
    DWORD result = WAIT_TIMEOUT;
};

class ThreadObject;

// A word read without sched_mutex on the fast path of every kernel call (and written under it):
// an atomic, whose unordered accesses the thread checkers are told are its own.
template <class T> class UnlockedAtomic : public std::atomic<T> {
  public:
    explicit UnlockedAtomic(T value) : std::atomic<T>(value) { valgrind::atomic_bytes(this, sizeof *this); }
    ~UnlockedAtomic() { valgrind::bytes_forgotten(this, sizeof *this); }
    using std::atomic<T>::operator=;
};

struct ThreadRecord {
    DWORD id = 0;
    DWORD process_id = 0;
    bool device = false;      // started by the kernel (counts as a clock participant)
    bool participant = false; // the discrete clock waits for it while it runs
    std::condition_variable cv;
    WaitBlock* wait = nullptr;
    UnlockedAtomic<int> suspend_count{0};
    bool parked = false; // held in checkpoint() while suspended
    bool queued = false; // runnable, waiting for its turn on the discrete clock
    UnlockedAtomic<bool> terminating{false};
    bool exiting = false; // past its body: a terminated one no longer unwinds (its process ends)
    DWORD terminate_code = 0;
    DWORD last_error = 0;
    int priority = 251; // CE priority 0..255; THREAD_PRIORITY_NORMAL is 251
    ThreadObject* object = nullptr;
};

class ThreadObject : public Waitable {
  public:
    ObjectKind kind() const override { return ObjectKind::Thread; }
    bool signaled() const override { return finished; }
    ThreadRecord record;
    bool finished = false;
    DWORD exit_code = STILL_ACTIVE;
};

// The calling thread's record; a thread the kernel did not start gets one on first use, which
// takes sched_mutex(): call it before taking that lock.
ThreadRecord& self();
std::shared_ptr<ThreadObject> thread_from_handle(HANDLE handle);

// Blocks the caller (sched_mutex held through LOCK) until BLOCK is done. Throws ThreadTerminated
// when the thread's process is terminated meanwhile.
DWORD block(std::unique_lock<std::mutex>& lock, WaitBlock& block);
// Unwinds the calling thread if it is being terminated, and holds it while it is suspended.
void checkpoint();
void checkpoint(std::unique_lock<std::mutex>& lock);
// Holds the runnable caller until the discrete clock gives it its turn (a new thread, first thing).
void take_turn();

ULONGLONG device_now();
ULONGLONG device_now_locked();

// Thread bookkeeping for threads.cpp; sched_mutex() held.
void register_thread(ThreadRecord& thread);
void unregister_thread(ThreadRecord& thread);
void set_participant(ThreadRecord& thread, bool participates);
void resume_locked(ThreadRecord& thread);
void terminate_record(ThreadRecord& thread, DWORD exit_code);

} // namespace ce::kernel
