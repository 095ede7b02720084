// The device clock and blocking: every wait of every device thread goes through block(), so the
// clock knows when the whole device waits and can jump to the next deadline.
#include "critical_section.h"
#include "scheduler.h"

#include <ce/errors.h>
#include <cehost/clock.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <list>
#include <thread>

namespace ce::kernel {
namespace {

using Steady = std::chrono::steady_clock;

struct Scheduler {
    std::mutex lock;
    std::condition_variable idle; // someone waits for the device to settle
    cehost::ClockMode mode = cehost::ClockMode::Manual;
    ULONGLONG now = 0;
    Steady::time_point wall_base = Steady::now();
    std::list<ThreadRecord*> blocked; // in the order they blocked
    std::vector<ThreadRecord*> threads;
    int running = 0; // participants that are not blocked
    // On the discrete clock one participant runs at a time, so the order of what device threads do
    // is the scheduler's, never the host's: the turn passes, in the order they became runnable,
    // only when its holder blocks, yields, parks or ends.
    ThreadRecord* turn = nullptr;
    std::list<ThreadRecord*> ready;
    // Moves whenever a thread other than a yielding one starts, ends, blocks or wakes: a yielder
    // that yielded before the last move may not have seen what changed.
    ULONGLONG generation = 0;
};

Scheduler& sched() {
    static Scheduler* s = new Scheduler; // never destroyed: threads may outlive static destruction
    return *s;
}

ULONGLONG wall_now(const Scheduler& s) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - s.wall_base).count();
}

ULONGLONG now_locked(const Scheduler& s) {
    return s.mode == cehost::ClockMode::Wall ? wall_now(s) : s.now;
}

// How long a runnable thread waits for its turn before it runs regardless: only a thread that
// blocks outside the kernel (a host lock held across a kernel wait) keeps the turn so long, and
// the device then goes on rather than hang, saying so.
constexpr auto kTurnLimit = std::chrono::seconds(20);

bool takes_turns(const Scheduler& s, const ThreadRecord& t) {
    return s.mode == cehost::ClockMode::Discrete && t.participant;
}

void pass_turn(Scheduler& s) {
    if (s.turn || s.ready.empty()) return;
    s.turn = s.ready.front();
    s.ready.pop_front();
    s.turn->queued = false;
    s.turn->cv.notify_all();
}

// T becomes runnable: it runs once the turn comes to it.
void enqueue(Scheduler& s, ThreadRecord& t) {
    if (!takes_turns(s, t) || s.turn == &t || t.queued) return;
    t.queued = true;
    s.ready.push_back(&t);
    pass_turn(s);
}

// T stops running (blocks, parks, ends or leaves the clock): the next runnable thread goes on.
void give_up_turn(Scheduler& s, ThreadRecord& t) {
    if (t.queued) {
        s.ready.remove(&t);
        t.queued = false;
    }
    if (s.turn != &t) return;
    s.turn = nullptr;
    pass_turn(s);
}

// Holds the runnable caller until its turn comes (at once off the discrete clock).
void await_turn(Scheduler& s, ThreadRecord& me, std::unique_lock<std::mutex>& lock) {
    enqueue(s, me);
    auto mine = [&] { return !me.queued; };
    if (mine()) return;
    if (me.cv.wait_for(lock, kTurnLimit, mine)) return;
    std::fprintf(stderr, "kernel: thread %u ran without its turn after %lld s\n",
                 static_cast<unsigned>(me.id), static_cast<long long>(kTurnLimit.count()));
    give_up_turn(s, me);
}

// Clears the turns when the clock leaves discrete mode: every runnable thread goes on.
void drop_turns(Scheduler& s) {
    for (ThreadRecord* t : s.ready) {
        t->queued = false;
        t->cv.notify_all();
    }
    s.ready.clear();
    s.turn = nullptr;
}

bool try_satisfy(WaitBlock& wb, DWORD thread_id) {
    if (wb.section) return wb.section->try_take(thread_id);
    for (size_t i = 0; i < wb.objects.size(); ++i) {
        if (wb.objects[i]->signaled()) {
            wb.objects[i]->consume();
            wb.result = WAIT_OBJECT_0 + static_cast<DWORD>(i);
            return true;
        }
    }
    return false;
}

void make_runnable(Scheduler& s, ThreadRecord* t) {
    if (!t->wait->yield) ++s.generation;
    t->wait->done = true;
    t->wait = nullptr;
    if (t->participant) ++s.running;
    enqueue(s, *t);
    t->cv.notify_all();
}

// Wakes the blocked threads selected by PICK (which also sets their result), in blocking order.
template <class Pick> void wake_if(Scheduler& s, Pick pick) {
    for (auto it = s.blocked.begin(); it != s.blocked.end();) {
        ThreadRecord* t = *it;
        if (t->wait && !t->wait->done && pick(*t)) {
            it = s.blocked.erase(it);
            make_runnable(s, t);
        } else {
            ++it;
        }
    }
}

void wake_expired(Scheduler& s) {
    ULONGLONG now = now_locked(s);
    wake_if(s, [&](ThreadRecord& t) {
        if (t.wait->yield || !t.wait->has_deadline || t.wait->deadline > now) return false;
        t.wait->result = WAIT_TIMEOUT;
        return true;
    });
}

bool earliest_deadline(const Scheduler& s, ULONGLONG& deadline) {
    bool found = false;
    for (ThreadRecord* t : s.blocked) {
        const WaitBlock* wb = t->wait;
        if (!wb || wb->yield || !wb->has_deadline) continue;
        if (!found || wb->deadline < deadline) deadline = wb->deadline;
        found = true;
    }
    return found;
}

// The discrete clock: when no participant runs, time jumps to the earliest deadline; threads that
// only yield are let go whenever everyone else waits.
void settle(Scheduler& s) {
    // A participant waiting in wait_device_idle counts as running: it must hear of the others too.
    if (s.running <= 1) s.idle.notify_all();
    if (s.running > 0) return;
    if (s.mode != cehost::ClockMode::Discrete) return;
    bool yielders = false, stale_yielders = false;
    for (ThreadRecord* t : s.blocked) {
        if (!t->wait || !t->wait->yield) continue;
        yielders = true;
        stale_yielders |= t->wait->yield_generation != s.generation;
    }
    // Let pollers look again before time moves: they may be about to see what changed.
    if (stale_yielders) {
        wake_if(s, [](ThreadRecord& t) { return t.wait->yield; });
        return;
    }
    ULONGLONG deadline;
    if (earliest_deadline(s, deadline)) {
        if (deadline > s.now) s.now = deadline;
        wake_expired(s);
    }
    if (yielders) wake_if(s, [](ThreadRecord& t) { return t.wait->yield; });
}

void unblock_terminated(Scheduler& s, ThreadRecord& t) {
    s.blocked.remove(&t);
    t.wait->terminated = true;
    make_runnable(s, &t);
}

int live_count(const Scheduler& s, DWORD pid) {
    return static_cast<int>(std::count_if(s.threads.begin(), s.threads.end(), [&](ThreadRecord* t) {
        return t->device && (pid == 0 || t->process_id == pid);
    }));
}

} // namespace

std::mutex& sched_mutex() {
    return sched().lock;
}

void wake_waiters() {
    auto& s = sched();
    wake_if(s, [](ThreadRecord& t) { return !t.wait->yield && try_satisfy(*t.wait, t.id); });
}

ULONGLONG device_now_locked() {
    return now_locked(sched());
}

ULONGLONG device_now() {
    auto& s = sched();
    std::lock_guard g(s.lock);
    return now_locked(s);
}

// A registered participant counts as running until it blocks or parks.
void register_thread(ThreadRecord& t) {
    auto& s = sched();
    s.threads.push_back(&t);
    ++s.generation;
    if (t.participant) {
        ++s.running;
        enqueue(s, t);
    }
}

void unregister_thread(ThreadRecord& t) {
    auto& s = sched();
    s.threads.erase(std::remove(s.threads.begin(), s.threads.end(), &t), s.threads.end());
    ++s.generation;
    if (t.participant) --s.running;
    give_up_turn(s, t);
    settle(s);
}

void set_participant(ThreadRecord& t, bool participates) {
    auto& s = sched();
    if (t.participant == participates) return;
    if (!participates) give_up_turn(s, t);
    t.participant = participates;
    if (!t.wait && !t.parked) s.running += participates ? 1 : -1;
    settle(s);
}

void unpark(Scheduler& s, ThreadRecord& t) {
    t.parked = false;
    if (t.participant) ++s.running;
    enqueue(s, t);
    t.cv.notify_all();
}

void resume_locked(ThreadRecord& t) {
    if (t.suspend_count == 0 || --t.suspend_count > 0) return;
    if (t.parked) unpark(sched(), t);
}

// A thread being terminated unwinds from its next kernel call; one that is already unwinding (a
// destructor calling the kernel on the way out) or past its body (ending its process, whose
// modules' destructors run then) gets a failed call instead, as an exception there would end the
// whole host.
static bool unwinding(const ThreadRecord& me) {
    if (!me.terminating) return false;
    if (std::uncaught_exceptions() == 0 && !me.exiting) throw ThreadTerminated{};
    return true;
}

static DWORD failed_wait(ThreadRecord& me) {
    me.last_error = ERROR_PROCESS_ABORTED;
    return WAIT_FAILED;
}

DWORD block(std::unique_lock<std::mutex>& lock, WaitBlock& wb) {
    auto& s = sched();
    ThreadRecord& me = self();
    if (unwinding(me)) return failed_wait(me);
    if (!wb.yield && try_satisfy(wb, me.id)) return wb.result;
    if (wb.has_deadline && !wb.yield && wb.deadline <= now_locked(s)) return WAIT_TIMEOUT;
    if (wb.yield && s.mode != cehost::ClockMode::Discrete) {
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
        return 0;
    }

    if (wb.yield)
        wb.yield_generation = s.generation;
    else
        ++s.generation;
    me.wait = &wb;
    s.blocked.push_back(&me);
    if (me.participant) --s.running;
    give_up_turn(s, me);
    settle(s);
    while (!wb.done) {
        if (s.mode == cehost::ClockMode::Wall && wb.has_deadline && !wb.yield) {
            auto until = s.wall_base + std::chrono::milliseconds(wb.deadline);
            me.cv.wait_until(lock, until);
            if (!wb.done && now_locked(s) >= wb.deadline) {
                wb.result = WAIT_TIMEOUT;
                s.blocked.remove(&me);
                make_runnable(s, &me);
            }
        } else {
            me.cv.wait(lock);
        }
    }
    await_turn(s, me, lock);
    if (wb.terminated && unwinding(me)) return failed_wait(me);
    checkpoint(lock);
    return wb.result;
}

void checkpoint(std::unique_lock<std::mutex>& lock) {
    auto& s = sched();
    ThreadRecord& me = self();
    if (unwinding(me) || me.suspend_count == 0) return;
    me.parked = true;
    if (me.participant) --s.running;
    give_up_turn(s, me);
    settle(s);
    me.cv.wait(lock, [&] { return !me.parked; });
    await_turn(s, me, lock);
    unwinding(me);
}

void take_turn() {
    auto& s = sched();
    ThreadRecord& me = self();
    std::unique_lock lock(s.lock);
    await_turn(s, me, lock);
}

void let_others_run() {
    auto& s = sched();
    ThreadRecord& me = self();
    std::unique_lock lock(s.lock);
    give_up_turn(s, me);
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lock.lock();
    await_turn(s, me, lock);
}

void checkpoint() {
    ThreadRecord& me = self();
    if (unwinding(me) || me.suspend_count == 0) return;
    std::unique_lock lock(sched_mutex());
    checkpoint(lock);
}

void terminate_record(ThreadRecord& t, DWORD code) {
    auto& s = sched();
    if (t.terminating) return;
    t.terminate_code = code;
    t.terminating = true;
    t.suspend_count = 0;
    if (t.wait && !t.wait->done) unblock_terminated(s, t);
    if (t.parked) unpark(s, t);
    t.cv.notify_all();
}

} // namespace ce::kernel

namespace cehost {

using namespace ce::kernel;

void set_clock_mode(ClockMode mode) {
    auto& s = sched();
    ThreadRecord& me = self();
    std::unique_lock lock(s.lock);
    if (s.mode == mode) return;
    if (s.mode == ClockMode::Discrete) drop_turns(s);
    if (s.mode == ClockMode::Wall) s.now = wall_now(s);
    if (mode == ClockMode::Wall)
        s.wall_base = std::chrono::steady_clock::now() - std::chrono::milliseconds(s.now);
    s.mode = mode;
    for (ThreadRecord* t : s.blocked)
        t->cv.notify_all();
    settle(s);
    // A participant that turns the clock discrete goes on in its turn.
    if (mode == ClockMode::Discrete) await_turn(s, me, lock);
}

ClockMode clock_mode() {
    auto& s = sched();
    std::lock_guard g(s.lock);
    return s.mode;
}

void reset_clock() {
    auto& s = sched();
    std::lock_guard g(s.lock);
    s.now = 0;
    s.wall_base = std::chrono::steady_clock::now();
}

bool wait_device_idle(DWORD real_milliseconds) {
    auto& s = sched();
    ThreadRecord& me = self();
    std::unique_lock lock(s.lock);
    auto others_running = [&] { return s.running - ((me.participant && !me.wait) ? 1 : 0); };
    // The others run meanwhile; the caller goes on in its turn (at once when they all wait).
    give_up_turn(s, me);
    bool settled = s.idle.wait_for(lock, std::chrono::milliseconds(real_milliseconds),
                                   [&] { return others_running() <= 0; });
    await_turn(s, me, lock);
    return settled;
}

void advance_clock(DWORD milliseconds) {
    auto& s = sched();
    std::unique_lock lock(s.lock);
    ULONGLONG target = s.now + milliseconds;
    for (;;) {
        lock.unlock();
        wait_device_idle();
        lock.lock();
        ULONGLONG deadline;
        if (!earliest_deadline(s, deadline) || deadline > target) break;
        s.now = std::max(s.now, deadline);
        wake_expired(s);
    }
    s.now = target;
}

void run_device_for(DWORD milliseconds) {
    // Sleep's largest count means for ever: the longest run goes in two sleeps.
    if (milliseconds == INFINITE) {
        Sleep(INFINITE - 1);
        milliseconds = 1;
    }
    if (milliseconds) Sleep(milliseconds);
}

void participate_in_clock(bool participates) {
    auto& s = sched();
    ThreadRecord& me = self();
    std::unique_lock lock(s.lock);
    set_participant(me, participates);
    if (participates) await_turn(s, me, lock);
}

void terminate_threads(DWORD process_id, DWORD exit_code) {
    auto& s = sched();
    std::lock_guard g(s.lock);
    for (ThreadRecord* t : s.threads)
        if (t->device && (process_id == 0 || t->process_id == process_id)) terminate_record(*t, exit_code);
}

int live_threads(DWORD process_id) {
    auto& s = sched();
    std::lock_guard g(s.lock);
    return live_count(s, process_id);
}

} // namespace cehost

CEAPI DWORD GetTickCount() {
    ce::kernel::checkpoint();
    return static_cast<DWORD>(ce::kernel::device_now());
}

CEAPI void Sleep(DWORD milliseconds) {
    using namespace ce::kernel;
    self();
    std::unique_lock lock(sched_mutex());
    checkpoint(lock);
    WaitBlock wb;
    if (milliseconds == 0) {
        wb.yield = true;
    } else if (milliseconds != INFINITE) {
        wb.has_deadline = true;
        wb.deadline = device_now_locked() + milliseconds;
    }
    block(lock, wb);
}
