// The local heap, the device memory budget and the allocation fault injector.
#include "faults.h"
#include "storage_memory.h"

#include <ce/errors.h>
#include <ce/heap.h>
#include <ce/sync.h>
#include <cehost/heap.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace ce::kernel {
namespace {

// One lock covers both numbers, so checking the limit and adding the charge is a single step.
// Charges count the bytes asked for, not rounded capacities.
struct Budget {
    std::mutex lock;
    ULONGLONG limit = 0; // 0: unlimited
    ULONGLONG in_use = 0;
};

Budget& budget() {
    // Never deleted, so memory released while the host process exits still finds a live budget to
    // refund.
    static auto* b = new Budget;
    return *b;
}

// A block can grow in place up to its capacity.
constexpr ULONGLONG kGranule = 16;

// The size is what the caller asked for, what LocalSize reports and what the budget is charged;
// the capacity is what malloc got. A request for 20 bytes records size 20 and capacity 32.
struct Block {
    UINT size;
    UINT capacity;
};

struct Heap {
    std::mutex lock;
    std::unordered_map<uintptr_t, Block> blocks;
};

Heap& heap() {
    static auto* h = new Heap;
    return *h;
}

// The capacity for BYTES, or 0 when it does not fit the device's 32-bit address space.
UINT capacity_for(UINT bytes) {
    // The sum is made in 64 bits so it cannot wrap: 0xFFFFFFF5 rounds up to 0x100000000, which is
    // over the limit and gives 0.
    ULONGLONG rounded = (ULONGLONG(bytes) + kGranule - 1) / kGranule * kGranule;
    // A request for zero bytes still gets one granule, which keeps 0 free to mean failure.
    if (rounded == 0) rounded = kGranule;
    return rounded > 0xFFFFFFFFull ? 0 : UINT(rounded);
}

// Copies the record out under the lock, so callers hold no reference into the map that an erase
// could invalidate.
bool find_block(HLOCAL handle, Block& out) {
    auto& h = heap();
    std::lock_guard g(h.lock);
    auto it = h.blocks.find(reinterpret_cast<uintptr_t>(handle));
    if (it == h.blocks.end()) return false;
    out = it->second;
    return true;
}

} // namespace

bool allocation_allowed() {
    if (!fault_fires(cehost::FaultPoint::Allocation)) return true;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
}

bool charge_memory(ULONGLONG bytes) {
    auto& b = budget();
    std::lock_guard g(b.lock);
    // The limit may have been set below what is already in use, so that is tested first; after it
    // the subtraction cannot go below zero. With limit 100 and 80 in use, 20 more bytes pass and
    // 21 fail.
    if (b.limit != 0 && (b.in_use > b.limit || bytes > b.limit - b.in_use)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    b.in_use += bytes;
    return true;
}

void refund_memory(ULONGLONG bytes) {
    auto& b = budget();
    std::lock_guard g(b.lock);
    b.in_use = bytes > b.in_use ? 0 : b.in_use - bytes;
}

} // namespace ce::kernel

namespace cehost {

void fail_allocation(unsigned n) {
    fail_next(FaultPoint::Allocation, n);
}

// Existing charges stay as they are. With a limit below current use, further charges fail until
// refunds bring the use down.
void set_device_memory(ULONGLONG bytes) {
    auto& b = ce::kernel::budget();
    std::lock_guard g(b.lock);
    b.limit = bytes;
}

ULONGLONG device_memory() {
    auto& b = ce::kernel::budget();
    std::lock_guard g(b.lock);
    return b.limit;
}

ULONGLONG device_memory_in_use() {
    auto& b = ce::kernel::budget();
    std::lock_guard g(b.lock);
    return b.in_use;
}

} // namespace cehost

using namespace ce::kernel;

CEAPI HLOCAL LocalAlloc(UINT flags, UINT bytes) {
    if (flags & ~LMEM_VALID_FLAGS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    UINT capacity = capacity_for(bytes);
    if (capacity == 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The injector is asked first, so a refusal there leaves the budget untouched. Both calls set
    // the last error themselves.
    if (!allocation_allowed() || !charge_memory(bytes)) return nullptr;
    void* memory = std::malloc(capacity);
    if (!memory) {
        refund_memory(bytes);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Only the requested bytes are cleared. The rest of the capacity stays undefined until
    // LocalReAlloc grows into it.
    if (flags & LMEM_ZEROINIT) std::memset(memory, 0, bytes);
    auto& h = heap();
    std::lock_guard g(h.lock);
    h.blocks[reinterpret_cast<uintptr_t>(memory)] = Block{bytes, capacity};
    return memory;
}

CEAPI HLOCAL LocalReAlloc(HLOCAL handle, UINT bytes, UINT flags) {
    Block block;
    if (!handle || !find_block(handle, block)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (flags & ~(LMEM_VALID_FLAGS | LMEM_MODIFY)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!allocation_allowed()) return nullptr;
    // With LMEM_MODIFY the byte count is ignored and the block keeps its size.
    if (flags & LMEM_MODIFY) return handle;

    auto& h = heap();
    if (bytes <= block.capacity) {
        // Only the difference is charged: growing from 20 to 30 bytes within capacity 32 charges
        // 10 and keeps the address. The capacity survives shrinking, so a later growth can reuse
        // it.
        if (bytes > block.size && !charge_memory(bytes - block.size)) return nullptr;
        if (bytes < block.size) refund_memory(block.size - bytes);
        if ((flags & LMEM_ZEROINIT) && bytes > block.size)
            std::memset(static_cast<BYTE*>(handle) + block.size, 0, bytes - block.size);
        std::lock_guard g(h.lock);
        h.blocks[reinterpret_cast<uintptr_t>(handle)].size = bytes;
        return handle;
    }
    // Beyond its capacity the block has to move, which the caller must permit; on refusal the old
    // block stays valid and charged.
    if (!(flags & LMEM_MOVEABLE)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    UINT capacity = capacity_for(bytes);
    if (capacity == 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Here bytes exceeds the capacity, which is never below the size, so the difference is
    // positive.
    if (!charge_memory(bytes - block.size)) return nullptr;
    void* moved = std::malloc(capacity);
    if (!moved) {
        refund_memory(bytes - block.size);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memcpy(moved, handle, block.size);
    if (flags & LMEM_ZEROINIT) std::memset(static_cast<BYTE*>(moved) + block.size, 0, bytes - block.size);
    {
        std::lock_guard g(h.lock);
        // The old record goes before the memory is freed. Once freed, malloc may give the same
        // address to another thread, and a late erase would remove that thread's record.
        h.blocks.erase(reinterpret_cast<uintptr_t>(handle));
        h.blocks[reinterpret_cast<uintptr_t>(moved)] = Block{bytes, capacity};
    }
    std::free(handle);
    return moved;
}

CEAPI HLOCAL LocalFree(HLOCAL handle) {
    if (!handle) return nullptr;
    UINT size = 0;
    {
        auto& h = heap();
        std::lock_guard g(h.lock);
        auto it = h.blocks.find(reinterpret_cast<uintptr_t>(handle));
        if (it == h.blocks.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            // Failure hands the handle back, while null means the block was freed.
            return handle;
        }
        size = it->second.size;
        h.blocks.erase(it);
    }
    std::free(handle);
    refund_memory(size);
    return nullptr;
}

CEAPI UINT LocalSize(HLOCAL handle) {
    Block block;
    if (!handle || !find_block(handle, block)) {
        // The last error tells a bad handle from a block of zero bytes, since both return 0.
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return block.size;
}
