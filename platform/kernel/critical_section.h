// The kernel side of a CRITICAL_SECTION: an owner word taken without the scheduler lock when free.
#pragma once

#include <ce/types.h>

#include <atomic>

namespace ce::kernel {

class CriticalSectionState {
  public:
    // Takes a free section for THREAD_ID; true on success.
    bool try_take(DWORD thread_id) {
        DWORD expected = 0;
        return owner_.compare_exchange_strong(expected, thread_id);
    }
    DWORD owner() const { return owner_.load(); }
    void release() { owner_.store(0); }

    std::atomic<int> waiters{0};
    DWORD recursion = 0; // written only by the owner

  private:
    std::atomic<DWORD> owner_{0};
};

// Gives up every section THREAD_ID still holds, as a thread that ends by termination leaves
// them: the next waiter gets each one, so the device's tear-down can still take them.
void hand_on_sections(DWORD thread_id);

} // namespace ce::kernel
