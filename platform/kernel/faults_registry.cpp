// Registry writes the host makes fail: a key that is read-only with everything below it, and a
// store with only so much room left.
#include "faults.h"

#include <ce/errors.h>

#include <optional>
#include <string>

namespace ce::kernel::reg {
namespace {

constexpr ULONGLONG kCharBytes = sizeof(char16_t);

struct KeyPath {
    size_t root = 0;                   // index into kRoots
    std::vector<std::u16string> names; // folded
};

// Guarded by the registry lock.
struct WriteFaults {
    std::optional<KeyPath> read_only;
    std::optional<ULONGLONG> room; // none: unlimited
};

WriteFaults& faults() {
    static auto* f = new WriteFaults;
    return *f;
}

bool path_below(const Key& at, const Key* target, std::vector<std::u16string>& names) {
    if (&at == target) return true;
    for (const auto& child : at.children()) {
        names.push_back(fold(child->name()));
        if (path_below(*child, target, names)) return true;
        names.pop_back();
    }
    return false;
}

// Where KEY lies in the tree; false for a key that is in none of its roots.
bool locate(const Registry& r, const Key& key, KeyPath& out) {
    for (size_t i = 0; i < kRootCount; ++i) {
        out.root = i;
        out.names.clear();
        if (path_below(*r.tree->root(i), &key, out.names)) return true;
    }
    return false;
}

bool starts_with(const std::vector<std::u16string>& names, const std::vector<std::u16string>& prefix) {
    if (names.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (names[i] != prefix[i]) return false;
    return true;
}

// The read-only key or a key below it.
bool read_only(const KeyPath& path) {
    const auto& ro = faults().read_only;
    return ro && ro->root == path.root && starts_with(path.names, ro->names);
}

// The key at KEY, extended by NAMES, is read-only (or, with HOLDING, holds the read-only key).
bool read_only_at(const Registry& r, const Key& key, const std::vector<std::u16string_view>& names,
                  bool holding = false) {
    const auto& ro = faults().read_only;
    if (!ro) return false;
    KeyPath path;
    if (!locate(r, key, path)) return false;
    for (auto name : names)
        path.names.push_back(fold(name));
    return read_only(path) || (holding && ro->root == path.root && starts_with(ro->names, path.names));
}

// Takes GROWTH bytes of room (a negative one gives room back); false when there is not enough.
bool take_room(LONGLONG growth) {
    auto& room = faults().room;
    if (!room) return true;
    if (growth > 0 && ULONGLONG(growth) > *room) return false;
    *room = growth > 0 ? *room - ULONGLONG(growth) : *room + ULONGLONG(-growth);
    return true;
}

ULONGLONG value_bytes(const Value& v) {
    return kCharBytes * v.name.size() + v.data.size();
}

ULONGLONG tree_bytes(const Key& key) {
    ULONGLONG bytes = kCharBytes * key.name().size();
    for (const Value& v : key.values())
        bytes += value_bytes(v);
    for (const auto& child : key.children())
        bytes += tree_bytes(*child);
    return bytes;
}

} // namespace

LONG refuse_create(Registry& r, const Key& from, const std::vector<std::u16string_view>& names) {
    if (r.fail_writes || read_only_at(r, from, names)) return ERROR_ACCESS_DENIED;
    ULONGLONG growth = 0;
    const Key* at = &from;
    for (auto name : names) {
        at = at ? at->child(name) : nullptr;
        if (!at) growth += kCharBytes * name.size();
    }
    return take_room(LONGLONG(growth)) ? ERROR_SUCCESS : ERROR_DISK_FULL;
}

LONG refuse_set(Registry& r, const Key& key, std::u16string_view name, size_t bytes) {
    if (r.fail_writes || read_only_at(r, key, {})) return ERROR_ACCESS_DENIED;
    const Value* old = key.value(name);
    LONGLONG growth =
        old ? LONGLONG(bytes) - LONGLONG(old->data.size()) : LONGLONG(kCharBytes * name.size() + bytes);
    return take_room(growth) ? ERROR_SUCCESS : ERROR_DISK_FULL;
}

LONG refuse_delete_value(Registry& r, const Key& key, std::u16string_view name) {
    if (r.fail_writes || read_only_at(r, key, {})) return ERROR_ACCESS_DENIED;
    if (const Value* old = key.value(name)) take_room(-LONGLONG(value_bytes(*old)));
    return ERROR_SUCCESS;
}

LONG refuse_delete_key(Registry& r, const Key& parent, std::u16string_view name) {
    if (r.fail_writes || read_only_at(r, parent, {name}, true)) return ERROR_ACCESS_DENIED;
    if (const Key* doomed = parent.child(name)) take_room(-LONGLONG(tree_bytes(*doomed)));
    return ERROR_SUCCESS;
}

} // namespace ce::kernel::reg

namespace cehost {

using namespace ce::kernel::reg;

void set_read_only_key(HKEY root, const std::u16string& path) {
    std::vector<std::u16string_view> names;
    const RootName* found = find_root(root);
    KeyPath ro;
    if (!found || !split_path(path, names)) return;
    ro.root = size_t(found - kRoots);
    for (auto name : names)
        ro.names.push_back(fold(name));
    auto& r = registry();
    std::lock_guard g(r.lock);
    faults().read_only = std::move(ro);
}

void clear_read_only_key() {
    auto& r = registry();
    std::lock_guard g(r.lock);
    faults().read_only.reset();
}

void set_registry_room(ULONGLONG bytes) {
    auto& r = registry();
    std::lock_guard g(r.lock);
    faults().room = bytes;
}

void unlimit_registry_room() {
    auto& r = registry();
    std::lock_guard g(r.lock);
    faults().room.reset();
}

} // namespace cehost
