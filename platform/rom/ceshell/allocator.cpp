// The shell allocator: one object for the whole device over the local heap. Its count only
// tracks references; the object itself lives as long as the module.
#include "allocator.h"

#include <ce/heap.h>

#include <atomic>

namespace {

class ShellMalloc final : public IMalloc {
  public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        ULONG left = references_.load();
        while (left > 0 && !references_.compare_exchange_weak(left, left - 1)) {
        }
        return left > 0 ? left - 1 : 0;
    }
    void* Alloc(ULONG bytes) override { return LocalAlloc(LMEM_FIXED, bytes); }
    void* Realloc(void* block, ULONG bytes) override {
        if (!block) return Alloc(bytes);
        if (bytes == 0) {
            Free(block);
            return nullptr;
        }
        return LocalReAlloc(block, bytes, LMEM_MOVEABLE);
    }
    void Free(void* block) override {
        if (block) LocalFree(block);
    }
    ULONG GetSize(void* block) override { return block ? LocalSize(block) : static_cast<ULONG>(-1); }

  private:
    std::atomic<ULONG> references_{0};
};

ShellMalloc shell_malloc;

} // namespace

IMalloc& shell_allocator() {
    return shell_malloc;
}

CEAPI HRESULT SHGetMalloc(LPMALLOC* out) {
    if (!out) return E_INVALIDARG;
    shell_malloc.AddRef();
    *out = &shell_malloc;
    return S_OK;
}
