// Threads, events, critical sections and the device clock.
#include <ce/kernel.h>
#include <cehost/clock.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

using cehost::ClockMode;

namespace {

class Sync : public ::testing::Test {
  protected:
    // Ticks count from 0 in each test, which lets the tests compare GetTickCount with plain
    // numbers such as 3000.
    void SetUp() override {
        cehost::set_clock_mode(ClockMode::Manual);
        cehost::reset_clock();
    }
    // Undoes discrete() as well, and does so for tests that never called it. Handles given to
    // keep() are closed here, so a test must not close them itself.
    void TearDown() override {
        for (HANDLE h : handles_)
            CloseHandle(h);
        cehost::participate_in_clock(false);
        cehost::set_clock_mode(ClockMode::Manual);
    }
    // The discrete clock must not run ahead while this thread sets up, as a scenario's thread.
    static void discrete() {
        // Joining comes before the switch. The other way round, there would be a moment in which
        // the discrete clock runs without counting this thread and could jump ahead.
        cehost::participate_in_clock(true);
        cehost::set_clock_mode(ClockMode::Discrete);
    }
    // Takes over the closing of H and returns it, so a create call can be wrapped in place.
    HANDLE keep(HANDLE h) {
        handles_.push_back(h);
        return h;
    }
    // ARG reaches the thread as a bare pointer, so what it points to must live until the thread
    // has finished with it. FLAGS lets a test create the thread suspended.
    template <class F> HANDLE spawn(F* body, void* arg, DWORD flags = 0) {
        HANDLE h = CreateThread(nullptr, 0, body, arg, flags, nullptr);
        EXPECT_NE(h, nullptr);
        return keep(h);
    }
    // Gives STILL_ACTIVE for a thread that has not ended, which a test can use to show that it is
    // still waiting.
    static DWORD exit_code(HANDLE thread) {
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeThread(thread, &code));
        return code;
    }

  private:
    std::vector<HANDLE> handles_;
};

// Carries the event in and the outcome out. The thread writes the last two fields, so the test
// reads them once the thread has ended or the device is idle.
struct TimedWait {
    HANDLE event;
    DWORD result = 0;
    DWORD woke_at = 0;
};

// The exit code 7 differs from both 0 and STILL_ACTIVE, so it shows that the body ran to its
// return.
DWORD timed_wait(void* arg) {
    auto* w = static_cast<TimedWait*>(arg);
    w->result = WaitForSingleObject(w->event, 3000);
    w->woke_at = GetTickCount();
    return 7;
}

TEST_F(Sync, TimedWaitEndsExactlyWhenTheClockReachesItsDeadline) {
    TimedWait w{keep(CreateEventW(nullptr, FALSE, FALSE, nullptr))};
    HANDLE thread = spawn(timed_wait, &w);
    // The thread must be inside its wait before the clock moves. If it began waiting after the
    // first advance, its deadline would be 2999 + 3000 = 5999 and the last millisecond would not
    // end it.
    ASSERT_TRUE(cehost::wait_device_idle());
    cehost::advance_clock(2999);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(exit_code(thread), STILL_ACTIVE);
    cehost::advance_clock(1);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(w.result, WAIT_TIMEOUT);
    EXPECT_EQ(w.woke_at, 3000u);
    EXPECT_EQ(exit_code(thread), 7u);
}

// A scenario's thread holds the discrete clock and waits for the device between its steps: it must
// be told as soon as the others wait, not at the end of its real-time limit.
TEST_F(Sync, ParticipantWaitingForIdleHearsWhenTheOthersWait) {
    discrete();
    TimedWait w{keep(CreateEventW(nullptr, FALSE, FALSE, nullptr))};
    spawn(timed_wait, &w);
    auto start = std::chrono::steady_clock::now();
    // The limit is 20 seconds of real time and the check below allows 10, so an answer that came
    // at the limit would still fail the test.
    ASSERT_TRUE(cehost::wait_device_idle(20000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // This thread takes part in the clock and has not slept, so device time has not reached the
    // 3000 ms deadline. The wait therefore ends by the event and not by its timeout.
    SetEvent(w.event);
    ASSERT_TRUE(cehost::wait_device_idle(20000));
    EXPECT_EQ(w.result, WAIT_OBJECT_0);
}

// Shared by three waiters that may wake together, hence the atomic count.
struct Counter {
    HANDLE event;
    std::atomic<int> woken{0};
};

// Counts a wake only when the event caused it, so a failed wait does not pass for one.
DWORD wait_and_count(void* arg) {
    auto* c = static_cast<Counter*>(arg);
    if (WaitForSingleObject(c->event, INFINITE) == WAIT_OBJECT_0) ++c->woken;
    return 0;
}

TEST_F(Sync, AutoResetWakesOneWaiterPerSetAndManualResetWakesAll) {
    for (BOOL manual : {FALSE, TRUE}) {
        Counter c{CreateEventW(nullptr, manual, FALSE, nullptr)};
        std::vector<HANDLE> threads;
        for (int i = 0; i < 3; ++i)
            threads.push_back(spawn(wait_and_count, &c));
        // All three threads must be blocked before the set. Otherwise a late one could find a
        // manual-reset event already signaled, and the count would not show that the set woke
        // waiters.
        ASSERT_TRUE(cehost::wait_device_idle());
        SetEvent(c.event);
        ASSERT_TRUE(cehost::wait_device_idle());
        EXPECT_EQ(c.woken.load(), manual ? 3 : 1) << "manual " << manual;
        if (!manual) {
            EXPECT_EQ(WaitForSingleObject(c.event, 0), WAIT_TIMEOUT) << "the set was consumed";
            // One waiter went with the first set and two remain, so two more sets bring the count
            // to 1 + 2 = 3. The sets follow each other directly, and each has to release a waiter
            // of its own.
            SetEvent(c.event);
            SetEvent(c.event);
        }
        for (HANDLE t : threads)
            ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(c.woken.load(), 3);
        CloseHandle(c.event);
    }
}

TEST_F(Sync, NamedEventsAreSharedUntilTheLastHandleCloses) {
    HANDLE a = CreateEventW(nullptr, TRUE, FALSE, u"LXTestEvent");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    // Asks for auto-reset, but the name exists already and the event keeps the manual reset it was
    // created with. That is why the waits on c and then on a both succeed after a single set: with
    // auto-reset the first wait would have consumed it.
    HANDLE b = CreateEventW(nullptr, FALSE, FALSE, u"LXTestEvent");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    HANDLE c = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"LXTestEvent");
    ASSERT_NE(c, nullptr);
    SetEvent(b);
    EXPECT_EQ(WaitForSingleObject(c, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0) << "manual reset, as first created";
    for (HANDLE h : {a, b, c})
        CloseHandle(h);
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"LXTestEvent"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(Sync, WaitForMultipleObjectsReportsTheSignaledIndex) {
    HANDLE events[3];
    for (HANDLE& e : events)
        e = keep(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    SetEvent(events[2]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
    // The events are manual-reset and events[2] was not consumed by the wait above, so now indexes
    // 1 and 2 are both signaled.
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1) << "the lowest index wins";
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_FAILED) << "the device has no wait-all";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    // A made-up number that no create call in this test returned as a handle.
    HANDLE bogus[1] = {reinterpret_cast<HANDLE>(0x7FF0)};
    EXPECT_EQ(WaitForMultipleObjects(1, bogus, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

// The counters are plain integers on purpose: the section is their sole protection, so a failure
// to exclude can show as max_inside above 1 or as a lost increment in total. try_result starts as
// TRUE so that the first try has to write FALSE to pass.
struct Shared {
    CRITICAL_SECTION cs;
    int inside = 0;
    int max_inside = 0;
    long total = 0;
    BOOL try_result = TRUE;
};

// Each pass enters twice and leaves twice, since a nested section is released by the last matching
// leave. The count of threads inside goes up once per pass, after both enters, so it stays at 1 if
// the section excludes the others.
DWORD hammer(void* arg) {
    auto* s = static_cast<Shared*>(arg);
    for (int i = 0; i < 2000; ++i) {
        EnterCriticalSection(&s->cs);
        EnterCriticalSection(&s->cs); // recursion
        int now = ++s->inside;
        if (now > s->max_inside) s->max_inside = now;
        ++s->total;
        --s->inside;
        LeaveCriticalSection(&s->cs);
        LeaveCriticalSection(&s->cs);
    }
    return 0;
}

DWORD try_enter(void* arg) {
    auto* s = static_cast<Shared*>(arg);
    s->try_result = TryEnterCriticalSection(&s->cs);
    return 0;
}

TEST_F(Sync, CriticalSectionExcludesOtherThreadsAndNests) {
    Shared s;
    InitializeCriticalSection(&s.cs);
    std::vector<HANDLE> threads;
    for (int i = 0; i < 4; ++i)
        threads.push_back(spawn(hammer, &s));
    for (HANDLE t : threads)
        ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    // 4 threads of 2000 passes each.
    EXPECT_EQ(s.total, 8000);
    EXPECT_EQ(s.max_inside, 1);

    EnterCriticalSection(&s.cs);
    // The try needs a thread of its own, because a section nests and this thread would be let in
    // again.
    HANDLE t = spawn(try_enter, &s);
    ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_FALSE(s.try_result) << "held by this thread";
    LeaveCriticalSection(&s.cs);
    t = spawn(try_enter, &s);
    ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(s.try_result);
    DeleteCriticalSection(&s.cs);
}

struct Ticker {
    DWORD period;
    int count;
    std::vector<DWORD> ticks;
};

// Each sleep starts at the wake from the one before. On the discrete clock the code between them
// takes no device time, so a period of 150 gives ticks at 150, 300, 450 and so on without drift.
DWORD tick(void* arg) {
    auto* t = static_cast<Ticker*>(arg);
    for (int i = 0; i < t->count; ++i) {
        Sleep(t->period);
        t->ticks.push_back(GetTickCount());
    }
    return 0;
}

TEST_F(Sync, DiscreteClockRunsTimersInDeadlineOrderWithoutRealWaiting) {
    discrete();
    // The fast thread ends at 6 * 150 = 900 and the slow one at 2 * 500 = 1000, the very tick at
    // which the run below stops. A deadline on the last tick of a run thus still counts.
    Ticker fast{150, 6, {}}, slow{500, 2, {}};
    HANDLE a = spawn(tick, &fast), b = spawn(tick, &slow);
    cehost::run_device_for(1000);
    EXPECT_EQ(GetTickCount(), 1000u);
    ASSERT_EQ(WaitForSingleObject(a, INFINITE), WAIT_OBJECT_0);
    ASSERT_EQ(WaitForSingleObject(b, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(fast.ticks, (std::vector<DWORD>{150, 300, 450, 600, 750, 900}));
    EXPECT_EQ(slow.ticks, (std::vector<DWORD>{500, 1000}));
    EXPECT_EQ(GetTickCount(), 1000u) << "nothing left to wait for, the clock stays";
}

// Threads that run at once write into one log without any lock between their waits.
struct Turns {
    static constexpr int kThreads = 4, kWrites = 100000;
    HANDLE go = nullptr;
    std::atomic<int> next{0};
    // Holds 2 phases * 4 threads * 100000 writes = 800000 entries, allocated up front. Each write
    // takes its own index from next, so writers do not touch the same element and the vector does
    // not grow under them.
    std::vector<int> log = std::vector<int>(2 * kThreads * kWrites);
};

struct TurnTaker {
    Turns* turns;
    int id;
};

// Writes one phase, waits for the event, then writes the other. The loops are long so that threads
// the host ran side by side would be likely to mix their entries.
DWORD write_turns(void* arg) {
    auto* t = static_cast<TurnTaker*>(arg);
    for (int phase = 0; phase < 2; ++phase) {
        for (int i = 0; i < Turns::kWrites; ++i)
            t->turns->log[t->turns->next++] = t->id;
        if (phase == 0) WaitForSingleObject(t->turns->go, INFINITE);
    }
    return 0;
}

// On the discrete clock the scheduler, not the host, orders device threads: one runs at a time,
// to its next wait, in the order they became runnable (started, then woken by one event).
TEST_F(Sync, DiscreteClockRunsOneThreadAtATimeInTheOrderTheyBecameRunnable) {
    discrete();
    Turns turns;
    turns.go = keep(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::vector<TurnTaker> takers;
    for (int id = 0; id < Turns::kThreads; ++id)
        takers.push_back({&turns, id});
    std::vector<HANDLE> threads;
    for (TurnTaker& taker : takers)
        threads.push_back(spawn(write_turns, &taker));
    // The clock cannot reach the next tick while a device thread can still run, so on return all
    // four have written their first phase and wait for the event.
    Sleep(1);
    SetEvent(turns.go);
    for (HANDLE thread : threads)
        ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    // Equal neighbours collapse into one entry. Two phases of four uninterrupted threads leave
    // eight runs; a thread interrupted by another would add more.
    std::vector<int> runs; // the writer of each run of equal entries
    for (int id : turns.log)
        if (runs.empty() || runs.back() != id) runs.push_back(id);
    EXPECT_EQ(runs, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
}

// The largest count is a wait like any other for the host, though Sleep reads it as for ever.
TEST_F(Sync, LongestRunOfTheDeviceEnds) {
    discrete();
    DWORD before = GetTickCount();
    cehost::run_device_for(INFINITE);
    // The sum is taken in DWORD arithmetic. From tick 0 it is 0xFFFFFFFF.
    EXPECT_EQ(GetTickCount(), before + INFINITE);
}

struct Poller {
    std::atomic<bool> ready{false};
    DWORD seen_at = 0;
};

DWORD set_ready_later(void* arg) {
    Sleep(3000);
    static_cast<Poller*>(arg)->ready = true;
    return 0;
}

// Sleep(0) sets no deadline, so this thread stays runnable all along. The clock has to move on to
// the other thread's deadline at 3000 although the device is not idle.
DWORD poll_ready(void* arg) {
    auto* p = static_cast<Poller*>(arg);
    while (!p->ready)
        Sleep(0);
    p->seen_at = GetTickCount();
    return 0;
}

TEST_F(Sync, DiscreteClockJumpsWhileThreadsOnlyYield) {
    discrete();
    Poller p;
    HANDLE poller = spawn(poll_ready, &p);
    spawn(set_ready_later, &p);
    // The limit is in device time and lies far behind the 3000 ms at which the flag is set.
    ASSERT_EQ(WaitForSingleObject(poller, 60000), WAIT_OBJECT_0);
    EXPECT_EQ(p.seen_at, 3000u);
}

// The event is one that the test does not set, so a thread waiting on it leaves by termination
// alone.
struct Guarded {
    HANDLE never;
    std::atomic<bool> unwound{false};
};

// Raises the flag when the thread's stack is unwound, which proves that termination ran
// destructors.
struct Flag {
    std::atomic<bool>* f;
    ~Flag() { *f = true; }
};

// The return value 1 is neither of the codes the test terminates with, so a wait that simply
// returned would show in the exit code.
DWORD block_forever(void* arg) {
    auto* g = static_cast<Guarded*>(arg);
    Flag flag{&g->unwound};
    WaitForSingleObject(g->never, INFINITE);
    return 1;
}

TEST_F(Sync, TerminatedThreadsUnwindFromTheirWaitWithTheGivenCode) {
    Guarded g{keep(CreateEventW(nullptr, TRUE, FALSE, nullptr))};
    HANDLE a = spawn(block_forever, &g);
    // Termination is to hit the thread inside its wait, so the test first lets it get there.
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(cehost::live_threads(0), 1);
    cehost::terminate_threads(0, 0xDEAD);
    ASSERT_EQ(WaitForSingleObject(a, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(exit_code(a), 0xDEADu);
    EXPECT_TRUE(g.unwound) << "destructors ran on the way out";
    EXPECT_EQ(cehost::live_threads(0), 0);

    // unwound is still true from the first thread, so this second round judges TerminateThread by
    // its exit code.
    HANDLE b = spawn(block_forever, &g);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_TRUE(TerminateThread(b, 5));
    ASSERT_EQ(WaitForSingleObject(b, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(exit_code(b), 5u);
}

// Destructors on the way out of a terminated thread may call the kernel: their calls fail instead of
// throwing a second time.
struct WaitsOnTheWayOut {
    HANDLE event;
    std::atomic<DWORD>* result;
    // Runs while the termination is already unwinding the stack. An exception leaving a destructor
    // at that point would end the whole process, so both calls have to return.
    ~WaitsOnTheWayOut() {
        *result = WaitForSingleObject(event, INFINITE);
        Sleep(10);
    }
};

struct Unwinding {
    HANDLE never;
    // Starts as 0, which is also WAIT_OBJECT_0, so WAIT_FAILED must have come from the
    // destructor's wait.
    std::atomic<DWORD> result{0};
};

DWORD wait_with_a_waiting_destructor(void* arg) {
    auto* u = static_cast<Unwinding*>(arg);
    // Built before the wait, so that unwinding out of the wait destroys it.
    WaitsOnTheWayOut guard{u->never, &u->result};
    WaitForSingleObject(u->never, INFINITE);
    return 1;
}

TEST_F(Sync, DestructorsOfATerminatedThreadGetFailedWaitsNotASecondUnwind) {
    Unwinding u{keep(CreateEventW(nullptr, TRUE, FALSE, nullptr))};
    HANDLE t = spawn(wait_with_a_waiting_destructor, &u);
    ASSERT_TRUE(cehost::wait_device_idle());
    cehost::terminate_threads(0, 77);
    ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(exit_code(t), 77u);
    EXPECT_EQ(u.result.load(), WAIT_FAILED);
}

// Hands the thread's own last error back as its exit code, where the test can compare it with the
// one of the creating thread.
DWORD record_start(void* arg) {
    static_cast<std::atomic<bool>*>(arg)->store(true);
    SetLastError(1234);
    return GetLastError();
}

TEST_F(Sync, SuspendedThreadStartsOnResumeAndLastErrorIsPerThread) {
    std::atomic<bool> started{false};
    HANDLE t = spawn(record_start, &started, CREATE_SUSPENDED);
    SetLastError(55);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_FALSE(started);
    EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_HIGHEST);
    // The eight thread priorities map to the lowest of the 256 system levels, 248 to 255, so
    // THREAD_PRIORITY_HIGHEST, which is 1, becomes 249. The 9 tried next lies outside 0 to 7.
    EXPECT_EQ(CeGetThreadPriority(t), 249);
    EXPECT_FALSE(SetThreadPriority(t, 9));
    // The result is the suspend count before the call, so 1 means that this call set the thread
    // going.
    EXPECT_EQ(ResumeThread(t), 1u);
    ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(started);
    EXPECT_EQ(exit_code(t), 1234u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << "from the refused priority";
}

} // namespace
