// Critical sections: an uncontended enter or leave never takes the scheduler lock; a contended
// enter blocks through the scheduler, so the device clock sees the waiter as waiting.
#include "critical_section.h"
#include "scheduler.h"
#include "valgrind_sync.h"

#include <ce/sync.h>

#include <mutex>
#include <unordered_set>

using ce::kernel::CriticalSectionState;

namespace {

// Every section not yet deleted, so that those of an ended thread can be found.
struct LiveSections {
    std::mutex lock;
    std::unordered_set<CriticalSectionState*> states;
};

LiveSections& live_sections() {
    static auto* live = new LiveSections; // never destroyed: sections may outlive static destruction
    return *live;
}

CriticalSectionState* state_of(LPCRITICAL_SECTION section) {
    return static_cast<CriticalSectionState*>(section->hCrit);
}

bool enter_owned(LPCRITICAL_SECTION section, CriticalSectionState* state, DWORD me) {
    if (state->owner() == me) {
        ++state->recursion;
    } else if (state->try_take(me)) {
        ce::kernel::valgrind::lock_acquired(state);
        state->recursion = 1;
    } else {
        return false;
    }
    section->LockCount = state->recursion;
    section->OwnerThread = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(me));
    return true;
}

} // namespace

CEAPI void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    *section = {};
    auto* state = new CriticalSectionState;
    // Its words are changed atomically or by the owner alone; the checkers see it as a lock.
    ce::kernel::valgrind::atomic_bytes(state, sizeof *state);
    ce::kernel::valgrind::lock_created(state);
    section->hCrit = state;
    std::lock_guard g(live_sections().lock);
    live_sections().states.insert(state);
}

CEAPI void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    CriticalSectionState* state = state_of(section);
    if (state) {
        {
            std::lock_guard g(live_sections().lock);
            live_sections().states.erase(state);
        }
        ce::kernel::valgrind::lock_destroyed(state);
        ce::kernel::valgrind::bytes_forgotten(state, sizeof *state);
    }
    delete state;
    *section = {};
}

CEAPI BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    ce::kernel::checkpoint();
    return enter_owned(section, state_of(section), GetCurrentThreadId());
}

CEAPI void EnterCriticalSection(LPCRITICAL_SECTION section) {
    using namespace ce::kernel;
    checkpoint();
    CriticalSectionState* state = state_of(section);
    DWORD me = GetCurrentThreadId();
    if (enter_owned(section, state, me)) return;

    std::unique_lock lock(sched_mutex());
    ++section->dwContentions;
    state->waiters.fetch_add(1);
    WaitBlock wb;
    wb.section = state;
    try {
        block(lock, wb); // block() takes the section for us the moment it is free
    } catch (...) {
        state->waiters.fetch_sub(1);
        // Handed the section just as termination came: the next waiter gets it, or it would stay
        // held by a thread that is gone.
        if (state->owner() == me && state->recursion == 0) {
            state->release();
            if (!lock.owns_lock()) lock.lock();
            wake_waiters();
        }
        throw;
    }
    state->waiters.fetch_sub(1);
    if (state->owner() != me) return; // a thread unwinding from termination does not get it
    valgrind::lock_acquired(state);
    state->recursion = 1;
    section->LockCount = 1;
    section->OwnerThread = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(me));
}

CEAPI void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    CriticalSectionState* state = state_of(section);
    if (state->owner() != GetCurrentThreadId() || state->recursion == 0) return;
    section->LockCount = --state->recursion;
    if (state->recursion > 0) return;
    section->OwnerThread = nullptr;
    ce::kernel::valgrind::lock_released(state);
    state->release();
    if (state->waiters.load() > 0) {
        std::lock_guard g(ce::kernel::sched_mutex());
        ce::kernel::wake_waiters();
    }
}

void ce::kernel::hand_on_sections(DWORD thread_id) {
    bool freed = false;
    {
        std::lock_guard g(live_sections().lock);
        for (CriticalSectionState* state : live_sections().states) {
            if (state->owner() != thread_id) continue;
            state->recursion = 0;
            valgrind::lock_released(state);
            state->release();
            freed = true;
        }
    }
    if (!freed) return;
    std::lock_guard g(sched_mutex());
    wake_waiters();
}
