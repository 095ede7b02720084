// FindResourceW and friends: a module's resources, read from the .res bytes linked into it.
#include <ce/errors.h>
#include <ce/kernel.h>
#include <ce/resources.h>

#include "module_table.h"
#include "process_table.h"
#include "resources_format.h"
#include "sched.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

using namespace ce::kernel;

namespace {

// What add_ce_module's RESOURCES argument links into a module: its first byte and the one past
// its last.
using ResourceTable = const BYTE* const[2];
constexpr char kResourceTable[] = "ce_resource_table";

using Entries = std::vector<ResourceEntry>;

// Parsed once per resource block while its module is loaded (forget_resources drops it). Never
// destroyed, as the loader is not: a module still loaded at exit may free a library from its own
// static destructors, after this file's would have run.
std::mutex& cache_lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::map<const void*, std::unique_ptr<Entries>>& cache() {
    static auto* entries = new std::map<const void*, std::unique_ptr<Entries>>;
    return *entries;
}

const Entries* parsed(const void* bytes, std::size_t size) {
    std::lock_guard g(cache_lock());
    // The map creates an empty slot for a new address. The entries sit behind a unique_ptr, so the
    // pointer returned stays good after the lock is released and as the map grows, until
    // forget_resources drops the block.
    auto& slot = cache()[bytes];
    if (!slot) {
        auto entries = parse_resources(bytes, size);
        if (!entries) {
            cache().erase(bytes);
            return nullptr;
        }
        slot = std::make_unique<Entries>(std::move(*entries));
    }
    return slot.get();
}

// The resources of MODULE (null: the process's .exe); null with the last error set when it has
// none or they are malformed.
const Entries* module_resources(HMODULE module) {
    HMODULE h = module ? module : process_module(current_process_id());
    auto m = h ? find_module(h) : nullptr;
    if (!m) {
        SetLastError(module ? ERROR_INVALID_HANDLE : ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    auto table = static_cast<const ResourceTable*>(own_symbol(*m, kResourceTable));
    if (!table) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    const BYTE* first = (*table)[0];
    const BYTE* end = (*table)[1];
    // An empty block never reaches the parser and is reported just like a malformed one.
    const Entries* entries = end > first ? parsed(first, std::size_t(end - first)) : nullptr;
    if (!entries) SetLastError(ERROR_INVALID_DATA);
    return entries;
}

const ResourceEntry* find(const Entries& entries, LPCWSTR name, LPCWSTR type) {
    bool type_seen = false;
    for (const ResourceEntry& e : entries) {
        if (!resource_id_matches(e.type, type)) continue;
        type_seen = true;
        if (resource_id_matches(e.name, name)) return &e;
    }
    // Two errors are told apart: the type exists but not under this name, or no entry has this
    // type at all.
    SetLastError(type_seen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

// RESOURCE as one of MODULE's entries; null with ERROR_INVALID_HANDLE otherwise.
const ResourceEntry* entry_of(HMODULE module, HRSRC resource) {
    const Entries* entries = module_resources(module);
    if (!entries) return nullptr;
    auto* e = reinterpret_cast<const ResourceEntry*>(resource);
    // An HRSRC is the address of a cached entry. Comparing addresses finds a stale or foreign
    // handle without reading through it.
    for (const ResourceEntry& candidate : *entries)
        if (&candidate == e) return e;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

} // namespace

void ce::kernel::forget_resources(const Module& module) {
    auto table = module.dl ? static_cast<const ResourceTable*>(own_symbol(module, kResourceTable)) : nullptr;
    if (!table) return;
    // The cache is keyed by address, and a module loaded later may land at the same one, so an old
    // entry must not outlive its module. Resource handles found earlier point into the dropped
    // entries and end here too.
    std::lock_guard g(cache_lock());
    cache().erase((*table)[0]);
}

CEAPI HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const Entries* entries = module_resources(module);
    if (!entries) return nullptr;
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(find(*entries, name, type)));
}

CEAPI HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    const ResourceEntry* e = entry_of(module, resource);
    // No copy is made: the handle is the address of the resource's bytes, which is why
    // LockResource can return it unchanged.
    return e ? const_cast<BYTE*>(e->data) : nullptr;
}

CEAPI LPVOID LockResource(HGLOBAL data) {
    return data;
}

CEAPI DWORD SizeofResource(HMODULE module, HRSRC resource) {
    const ResourceEntry* e = entry_of(module, resource);
    return e ? e->size : 0;
}

CEAPI int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
    if (!buffer || size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (size > 0) buffer[0] = 0;
    const Entries* entries = module_resources(instance);
    if (!entries) return 0;
    // Strings come in blocks of 16, each a length-prefixed run of UTF-16 code units.
    const ResourceEntry* block = find(*entries, MAKEINTRESOURCEW(id / 16 + 1), RT_STRING);
    if (!block) return 0;
    const BYTE* p = block->data;
    const BYTE* end = block->data + block->size;
    // Strings have no index, so the walk starts at the block's first. ID 37 is in block 37 / 16 +
    // 1 = 3, at place 37 % 16 = 5.
    for (UINT i = 0;; ++i) {
        if (end - p < 2) break;
        WORD length;
        std::memcpy(&length, p, 2);
        p += 2;
        // A length that runs past the block ends the search, and the string counts as not found.
        if (static_cast<std::size_t>(end - p) < std::size_t{length} * 2) break;
        if (i == id % 16) {
            if (length == 0) break;
            // With a SIZE of 0, BUFFER is taken to be storage for a pointer and receives the
            // address of the text inside the resource. That text need not end in a zero, so the
            // caller must use the returned length.
            if (size == 0) {
                auto text = reinterpret_cast<LPCWSTR>(p);
                std::memcpy(buffer, &text, sizeof text);
                return length;
            }
            // One place is kept for the terminator: ten characters into a SIZE of 4 copies three
            // and returns 3.
            int copied = length < size ? length : size - 1;
            std::memcpy(buffer, p, std::size_t(copied) * 2);
            buffer[copied] = 0;
            return copied;
        }
        p += std::size_t{length} * 2;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
}
