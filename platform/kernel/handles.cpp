#include "object.h"

#include <ce/errors.h>
#include <ce/kernel.h>

#include <unordered_map>

namespace ce::kernel {
namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<Object>> objects;
    uintptr_t next = 1;
};

HandleTable& table() {
    static HandleTable t;
    return t;
}

// Handles are multiples of 4 from 0x100, so they are never null, never
// INVALID_HANDLE_VALUE and never a predefined registry key.
constexpr uintptr_t kHandleBase = 0x100;

} // namespace

HANDLE handle_insert(std::shared_ptr<Object> object) {
    auto& t = table();
    std::lock_guard g(t.lock);
    uintptr_t value = kHandleBase + 4 * t.next++;
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<Object> handle_lookup(HANDLE handle) {
    auto& t = table();
    std::lock_guard g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second;
}

bool handle_close(HANDLE handle) {
    std::shared_ptr<Object> doomed; // destroyed outside the table lock
    auto& t = table();
    std::lock_guard g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end()) return false;
    doomed = std::move(it->second);
    t.objects.erase(it);
    return true;
}

} // namespace ce::kernel

CEAPI BOOL CloseHandle(HANDLE handle) {
    if (!ce::kernel::handle_close(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
