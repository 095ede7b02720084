// Toolhelp snapshots of the device's processes.
#include "object.h"
#include "process_table.h"

#include <ce/errors.h>
#include <ce/sync.h>
#include <ce/toolhelp.h>
#include <cehost/clock.h>

#include <algorithm>
#include <vector>

namespace ce::kernel {
namespace {

// Copies the list of running processes into a kernel object once, at creation, and then hands it
// out one entry per call through a cursor kept in that object. Processes that start or end later
// do not change an existing snapshot. Process32First and Process32Next share one routine and
// differ only in whether the cursor is rewound first.
constexpr DWORD kSupportedFlags = TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS;

class Snapshot : public Object {
  public:
    ObjectKind kind() const override { return ObjectKind::Snapshot; }
    std::mutex lock;
    std::vector<PROCESSENTRY32> processes;
    size_t next = 0;
};

PROCESSENTRY32 entry_of(const ProcessFacts& process) {
    PROCESSENTRY32 e{};
    e.dwSize = sizeof e;
    e.cntUsage = 1;
    e.th32ProcessID = process.id;
    e.cntThreads = static_cast<DWORD>(cehost::live_threads(process.id));
    e.th32ParentProcessID = process.parent;
    e.pcPriClassBase = THREAD_PRIORITY_NORMAL;
    // One place is kept for the terminator, which comes from the zeroed entry because copy_n
    // writes none.
    size_t length = std::min<size_t>(process.exe_name.size(), MAX_PATH - 1);
    std::copy_n(process.exe_name.data(), length, e.szExeFile);
    return e;
}

std::shared_ptr<Snapshot> snapshot_from(HANDLE handle) {
    auto snapshot = handle_as<Snapshot>(handle, ObjectKind::Snapshot);
    if (!snapshot) SetLastError(ERROR_INVALID_HANDLE);
    return snapshot;
}

// Process32First rewinds the snapshot; both copy the next entry.
BOOL next_process(HANDLE handle, LPPROCESSENTRY32 entry, bool rewind) {
    auto snapshot = snapshot_from(handle);
    if (!snapshot) return FALSE;
    // The caller must set dwSize beforehand. The stored entry carries the same size, so a filled
    // buffer can go straight into the next call.
    if (!entry || entry->dwSize != sizeof(PROCESSENTRY32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The end test and the increment happen under one lock, so threads sharing a handle do not
    // receive the same entry twice without a rewind.
    std::lock_guard g(snapshot->lock);
    if (rewind) snapshot->next = 0;
    if (snapshot->next >= snapshot->processes.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *entry = snapshot->processes[snapshot->next++];
    return TRUE;
}

} // namespace
} // namespace ce::kernel

using namespace ce::kernel;

CEAPI HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
    if (!(flags & TH32CS_SNAPALL)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // One unsupported kind refuses the whole request, even when processes are asked for too.
    if (flags & ~kSupportedFlags) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    auto snapshot = std::make_shared<Snapshot>();
    for (const auto& process : running_processes())
        snapshot->processes.push_back(entry_of(process));
    return handle_insert(snapshot);
}

CEAPI BOOL CloseToolhelp32Snapshot(HANDLE handle) {
    // Checking the kind first keeps this call from closing a handle to some other object.
    if (!snapshot_from(handle)) return FALSE;
    return CloseHandle(handle);
}

CEAPI BOOL Process32First(HANDLE snapshot, LPPROCESSENTRY32 entry) {
    return next_process(snapshot, entry, true);
}
CEAPI BOOL Process32Next(HANDLE snapshot, LPPROCESSENTRY32 entry) {
    return next_process(snapshot, entry, false);
}
