// Memory-mapped files: shared memory reached by name from every process of the device, and
// mappings of files. Each mapping is mapped once into the host process, so every view of it at
// one offset has one address, as in the device's shared region.
#include "faults.h"
#include "scheduler.h"
#include "storage_errors.h"
#include "storage_file.h"
#include "storage_memory.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/mapping.h>
#include <ce/sync.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

namespace ce::kernel {
namespace {

// View offsets are multiples of the device's allocation granularity.
constexpr ULONGLONG kAllocationGranularity = 64 * 1024;

// Owns the descriptor, the mapped pages and the budget charge. Handles and views share it, so the
// memory stays mapped until the last of them is gone, and a view keeps working after its handle is
// closed.
class MappingCore {
  public:
    MappingCore(int fd, BYTE* base, size_t size, bool writable, ULONGLONG charged)
        : fd(fd), base(base), size(size), writable(writable), charged(charged) {}
    ~MappingCore() {
        munmap(base, size);
        ::close(fd);
        // The charge is 0 for file mappings, so only shared memory gives anything back.
        refund_memory(charged);
    }
    // A copy would unmap the pages and close the descriptor a second time.
    MappingCore(const MappingCore&) = delete;
    MappingCore& operator=(const MappingCore&) = delete;

    const int fd;
    BYTE* const base;
    const size_t size;
    const bool writable;
    const ULONGLONG charged; // taken from the device memory budget
};

// One handle: the mapping and what this handle may do with it.
class MappingHandle : public Object {
  public:
    // Write permission belongs to the handle as well as the mapping: a handle opened for reading
    // cannot produce a writable view, even if the mapping is writable.
    MappingHandle(std::shared_ptr<MappingCore> core, bool may_write)
        : core(std::move(core)), may_write(may_write) {}
    ObjectKind kind() const override { return ObjectKind::Mapping; }
    const std::shared_ptr<MappingCore> core;
    const bool may_write;
};

// Counts the MapViewOfFile calls for one address that have not yet been undone. The shared pointer
// keeps the pages mapped meanwhile.
struct View {
    std::shared_ptr<MappingCore> core;
    int count = 0;
};

// One lock guards both maps. Names hold weak pointers, so a name alone does not keep a mapping
// alive; views hold strong ones.
struct Registry {
    std::mutex lock;
    // Names are compared as given, like every object name of the device's kernel.
    std::map<std::u16string, std::weak_ptr<MappingCore>> names;
    // The key is the base plus the offset, so views of one mapping at offsets 0 and 0x10000 are
    // separate entries.
    std::map<uintptr_t, View> views; // by address
};

Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

// Lock held.
std::shared_ptr<MappingCore> find_named(Registry& r, const std::u16string& name) {
    auto it = r.names.find(name);
    if (it == r.names.end()) return nullptr;
    // A name whose mapping has died is removed when next looked up, and can then be created
    // afresh.
    auto core = it->second.lock();
    if (!core) r.names.erase(it);
    return core;
}

struct Protection {
    DWORD page;
    bool writable;
};

// Copy-on-write protection counts as read-only here, because the pages are mapped shared and a
// write would reach everyone.
constexpr Protection kProtections[] = {
    {PAGE_READONLY, false},     {PAGE_READWRITE, true},         {PAGE_WRITECOPY, false},
    {PAGE_EXECUTE_READ, false}, {PAGE_EXECUTE_READWRITE, true},
};

constexpr DWORD kSectionFlags = SEC_COMMIT | SEC_RESERVE | SEC_NOCACHE;

const Protection* protection_of(DWORD protect) {
    // Section flags are accepted but have no further effect. PAGE_READWRITE with SEC_COMMIT is
    // matched by its low byte alone and gives a writable mapping; a low byte that combines two
    // page values matches no entry.
    if (protect & ~(kSectionFlags | 0xFFu)) return nullptr;
    for (const auto& p : kProtections)
        if (p.page == (protect & 0xFFu)) return &p;
    return nullptr;
}

// Takes over the descriptor and the charge: it releases both on failure, and the core does so
// later on success. Callers must not clean up after it.
std::shared_ptr<MappingCore> map_memory(int fd, size_t size, bool writable, ULONGLONG charged) {
    void* base = mmap(nullptr, size, PROT_READ | (writable ? PROT_WRITE : 0), MAP_SHARED, fd, 0);
    if (base == MAP_FAILED) {
        ::close(fd);
        refund_memory(charged);
        return fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    }
    return std::make_shared<MappingCore>(fd, static_cast<BYTE*>(base), size, writable, charged);
}

std::shared_ptr<MappingCore> create_shared_memory(ULONGLONG size, bool writable) {
    // Shared memory must fit the device's 32-bit address space. This is tested before the charge,
    // so there is nothing to refund.
    if (size > SIZE_MAX || size > 0xFFFFFFFFull) return fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    // The budget is charged before any memory exists, so each later failure has to refund it.
    if (!charge_memory(size)) return nullptr;
    int fd = memfd_create("ce-mapping", MFD_CLOEXEC);
    if (fd < 0 || ftruncate64(fd, off64_t(size)) != 0) {
        if (fd >= 0) ::close(fd);
        refund_memory(size);
        return fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    }
    return map_memory(fd, size_t(size), writable, size);
}

std::shared_ptr<MappingCore> create_file_mapping(const FileObject& file, ULONGLONG size, bool writable) {
    struct stat64 st;
    if (fstat64(file.fd, &st) != 0) return fail(error_from_errno(errno), nullptr);
    ULONGLONG file_size = ULONGLONG(st.st_size);
    // Size 0 means the whole file as it is now, which leaves an empty file with nothing to map.
    if (size == 0) size = file_size;
    if (size == 0) return fail(ERROR_FILE_INVALID, nullptr);
    if (size > SIZE_MAX) return fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    // A writable mapping larger than its file grows the file; a read-only one cannot.
    if (size > file_size && (!writable || ftruncate64(file.fd, off64_t(size)) != 0))
        return fail(writable ? ERROR_DISK_FULL : ERROR_NOT_ENOUGH_MEMORY, nullptr);
    // The mapping gets its own descriptor, so it outlives the file handle it was made from.
    int fd = dup(file.fd);
    if (fd < 0) return fail(ERROR_TOO_MANY_OPEN_FILES, nullptr);
    // File mappings pass a charge of 0, as they do not count against the device memory budget.
    return map_memory(fd, size_t(size), writable, 0);
}

// The view holding ADDRESS; lock held.
std::map<uintptr_t, View>::iterator view_holding(Registry& r, uintptr_t address) {
    // Finds the first view that starts after the address, then steps back to the last one starting
    // at or before it. If there is no earlier view, the address belongs to none.
    auto it = r.views.upper_bound(address);
    if (it == r.views.begin()) return r.views.end();
    --it;
    // The view's length is not recorded, so its end is taken to be the end of the whole mapping.
    auto end = reinterpret_cast<uintptr_t>(it->second.core->base) + it->second.core->size;
    return address < end ? it : r.views.end();
}

} // namespace
} // namespace ce::kernel

using namespace ce::kernel;

CEAPI HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD size_high,
                                DWORD size_low, LPCWSTR name) {
    checkpoint();
    const Protection* protection = protection_of(protect);
    if (!protection) return fail(ERROR_INVALID_PARAMETER, HANDLE(nullptr));
    bool shared_memory = file == INVALID_HANDLE_VALUE;
    std::shared_ptr<FileObject> backing;
    if (!shared_memory) {
        backing = file_from(file);
        if (!backing) return nullptr;
        bool readable = backing->access & GENERIC_READ;
        bool writable = backing->access & GENERIC_WRITE;
        // Read access is needed whatever the protection, because mmap requires a readable
        // descriptor, and a shared writable mapping needs write access too.
        if (!readable || (protection->writable && !writable))
            return fail(ERROR_ACCESS_DENIED, HANDLE(nullptr));
    }
    // The halves join into 64 bits: high 1 and low 0 is 4 GB, which a file mapping may have on a
    // 64-bit host but shared memory may not.
    ULONGLONG size = (ULONGLONG(size_high) << 32) | size_low;
    if (shared_memory && size == 0) return fail(ERROR_INVALID_PARAMETER, HANDLE(nullptr));
    if (fault_fires(cehost::FaultPoint::Mapping)) return fail(ERROR_NOT_ENOUGH_MEMORY, HANDLE(nullptr));

    auto& r = registry();
    // Held from the lookup until the name is recorded, so two callers creating the same name
    // cannot both make a mapping.
    std::unique_lock lock(r.lock);
    bool named = name && *name;
    if (named) {
        if (auto existing = find_named(r, name)) {
            lock.unlock();
            // An existing mapping keeps its own size and protection; the ones asked for are
            // ignored.
            HANDLE handle = handle_insert(std::make_shared<MappingHandle>(existing, existing->writable));
            // Set after the handle is made, so that nothing done on the way can overwrite it.
            SetLastError(ERROR_ALREADY_EXISTS);
            return handle;
        }
    }
    // Reached only for a new mapping, so opening an existing name does not consult the allocation
    // injector.
    if (!allocation_allowed()) return nullptr;
    auto core = shared_memory ? create_shared_memory(size, protection->writable)
                              : create_file_mapping(*backing, size, protection->writable);
    if (!core) return nullptr;
    if (named) r.names[name] = core;
    lock.unlock();
    HANDLE handle = handle_insert(std::make_shared<MappingHandle>(core, core->writable));
    // Clears any old error, because callers tell a new mapping from an existing one by the last
    // error alone.
    SetLastError(ERROR_SUCCESS);
    return handle;
}

CEAPI HANDLE OpenFileMappingW(DWORD access, BOOL, LPCWSTR name) {
    checkpoint();
    if (!name || !*name) return fail(ERROR_INVALID_PARAMETER, HANDLE(nullptr));
    std::shared_ptr<MappingCore> core;
    {
        auto& r = registry();
        std::lock_guard g(r.lock);
        // The strong pointer taken under the lock keeps the mapping alive while the handle is
        // made.
        core = find_named(r, name);
    }
    if (!core) return fail(ERROR_FILE_NOT_FOUND, HANDLE(nullptr));
    bool wants_write = access & FILE_MAP_WRITE;
    if (wants_write && !core->writable) return fail(ERROR_ACCESS_DENIED, HANDLE(nullptr));
    return handle_insert(std::make_shared<MappingHandle>(core, wants_write));
}

// Maps nothing itself: it checks the request and returns an address inside the pages the core
// already mapped. Two views at one offset therefore share an address and a count.
CEAPI LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offset_high, DWORD offset_low, SIZE_T bytes) {
    checkpoint();
    auto handle = handle_as<MappingHandle>(mapping, ObjectKind::Mapping);
    if (!handle) return fail(ERROR_INVALID_HANDLE, LPVOID(nullptr));
    // Copy-on-write views cannot share the one address of a mapping.
    bool all = access == FILE_MAP_ALL_ACCESS;
    if (!all && ((access & FILE_MAP_COPY) || !(access & (FILE_MAP_READ | FILE_MAP_WRITE))))
        return fail(ERROR_INVALID_PARAMETER, LPVOID(nullptr));
    bool wants_write = all || (access & FILE_MAP_WRITE);
    if (wants_write && !handle->may_write) return fail(ERROR_ACCESS_DENIED, LPVOID(nullptr));

    const auto& core = handle->core;
    ULONGLONG offset = (ULONGLONG(offset_high) << 32) | offset_low;
    if (offset % kAllocationGranularity != 0) return fail(ERROR_MAPPED_ALIGNMENT, LPVOID(nullptr));
    if (offset >= core->size) return fail(ERROR_ACCESS_DENIED, LPVOID(nullptr));
    ULONGLONG length = bytes ? bytes : core->size - offset;
    // Comparing with the remainder avoids overflow in offset plus length. For a mapping of 0x18000
    // bytes at offset 0x10000, zero bytes means 0x8000, and 0x8001 is refused.
    if (length > core->size - offset) return fail(ERROR_ACCESS_DENIED, LPVOID(nullptr));
    if (fault_fires(cehost::FaultPoint::Mapping)) return fail(ERROR_NOT_ENOUGH_MEMORY, LPVOID(nullptr));

    BYTE* address = core->base + offset;
    auto& r = registry();
    std::lock_guard g(r.lock);
    // The first view at an address creates an entry with count 0; later ones find it and raise the
    // count.
    View& view = r.views[reinterpret_cast<uintptr_t>(address)];
    view.core = core;
    ++view.count;
    return address;
}

// Needs the exact address MapViewOfFile returned, once for each call that returned it. An address
// inside a view is not accepted.
CEAPI BOOL UnmapViewOfFile(LPCVOID base) {
    std::shared_ptr<MappingCore> released; // may be the last user: let go outside the lock
    auto& r = registry();
    std::lock_guard g(r.lock);
    auto it = r.views.find(reinterpret_cast<uintptr_t>(base));
    if (it == r.views.end()) return fail(ERROR_INVALID_ADDRESS, FALSE);
    if (--it->second.count == 0) {
        // Moved out before the entry is erased, so the erase under the lock cannot be what
        // destroys the mapping.
        released = std::move(it->second.core);
        r.views.erase(it);
    }
    return TRUE;
}

// Unlike unmapping, this accepts an address anywhere inside a mapped view.
CEAPI BOOL FlushViewOfFile(LPCVOID address, SIZE_T bytes) {
    std::shared_ptr<MappingCore> core;
    {
        auto& r = registry();
        std::lock_guard g(r.lock);
        auto it = view_holding(r, reinterpret_cast<uintptr_t>(address));
        if (it == r.views.end()) return fail(ERROR_INVALID_ADDRESS, FALSE);
        // Keeps the pages mapped during the slow msync, even if another thread removes the last
        // view meanwhile.
        core = it->second.core;
    }
    uintptr_t start = reinterpret_cast<uintptr_t>(address);
    uintptr_t end = reinterpret_cast<uintptr_t>(core->base) + core->size;
    // Zero bytes, or more than remain, flush to the end of the mapping. Comparing with the
    // distance left avoids overflow in start plus bytes.
    if (bytes != 0 && bytes < end - start) end = start + bytes;
    uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // msync wants a start on a page boundary. With 4096-byte pages, 0x20010234 goes down to
    // 0x20010000 and the length grows by 0x234. The base is itself page-aligned, so this never
    // falls before the mapping.
    uintptr_t aligned = start - start % page;
    if (msync(reinterpret_cast<void*>(aligned), end - aligned, MS_SYNC) != 0)
        return fail(ERROR_WRITE_FAULT, FALSE);
    return TRUE;
}
