#include "object.h"
#include "sched.h"

#include <ce/errors.h>
#include <ce/kernel.h>

#include <unordered_map>
#include <vector>

namespace ce::kernel {
namespace {

struct Entry {
    std::shared_ptr<Object> object;
    DWORD owner; // the device process that opened it (0: the system)
};

struct HandleTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, Entry> entries;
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
    DWORD owner = caller_process_id();
    auto& t = table();
    std::lock_guard g(t.lock);
    uintptr_t value = kHandleBase + 4 * t.next++;
    t.entries.emplace(value, Entry{std::move(object), owner});
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<Object> handle_lookup(HANDLE handle) {
    auto& t = table();
    std::lock_guard g(t.lock);
    auto it = t.entries.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.entries.end() ? nullptr : it->second.object;
}

bool handle_close(HANDLE handle) {
    std::shared_ptr<Object> doomed; // destroyed outside the table lock
    auto& t = table();
    std::lock_guard g(t.lock);
    auto it = t.entries.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.entries.end()) return false;
    doomed = std::move(it->second.object);
    t.entries.erase(it);
    return true;
}

void close_process_handles(DWORD process_id) {
    std::vector<std::shared_ptr<Object>> doomed; // destroyed outside the table lock
    auto& t = table();
    std::lock_guard g(t.lock);
    for (auto it = t.entries.begin(); it != t.entries.end();) {
        if (it->second.owner == process_id) {
            doomed.push_back(std::move(it->second.object));
            it = t.entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace ce::kernel

CEAPI BOOL CloseHandle(HANDLE handle) {
    if (!ce::kernel::handle_close(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
