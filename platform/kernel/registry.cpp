// The registry functions of coredll: every call takes the one registry lock for the time it
// works on the tree; the file is written outside it.
#include "faults.h"
#include "registry_state.h"

#include <ce/errors.h>
#include <ce/registry.h>
#include <cehost/image.h>

#include <cstring>

using namespace ce::kernel::reg;

namespace {

// Turns a null string into an empty view, since building a view from a null pointer is undefined.
// Callers can then treat a null name and an empty one alike.
std::u16string_view view(LPCWSTR s) {
    return s ? std::u16string_view(s) : std::u16string_view();
}

// The key KEY names; called with the lock held.
LONG lookup(Registry& r, HKEY key, std::shared_ptr<Key>& out) {
    // Predefined keys are tried first and come from the tree, so they need no entry in the handle
    // table. Other handles must be in the table, where a key deleted while still open is told
    // apart from a handle that was never given out.
    if ((out = r.tree->root(key))) return ERROR_SUCCESS;
    auto it = r.handles.find(reinterpret_cast<uintptr_t>(key));
    if (it == r.handles.end()) return ERROR_INVALID_HANDLE;
    if (it->second->deleted()) return ERROR_KEY_DELETED;
    out = it->second;
    return ERROR_SUCCESS;
}

// Runs WORK(registry, key) with the lock held, once KEY is known to name a live key.
template <class Work> LONG with_key(HKEY key, Work&& work) {
    // The guard is declared before the key reference, so that reference is dropped while the lock
    // is still held. WORK must not call anything that takes the registry lock again, because the
    // mutex is not recursive.
    auto& r = registry();
    std::lock_guard g(r.lock);
    std::shared_ptr<Key> k;
    if (LONG e = lookup(r, key, k)) return e;
    return work(r, *k);
}

// Gives out 0x40000000, then 0x40000004, and so on. The counter only grows, so a closed handle's
// value never comes to name another key; after 0x10000000 handles the range is used up and the
// call fails.
LONG new_handle(Registry& r, Key& key, PHKEY result) {
    if (r.next_handle >= (kKeyHandleLimit - kKeyHandleBase) / 4) return ERROR_OUTOFMEMORY;
    uintptr_t value = kKeyHandleBase + 4 * r.next_handle++;
    // The table shares ownership of the key, so an open handle keeps the object alive even once
    // the tree has let go of it.
    r.handles.emplace(value, key.shared_from_this());
    *result = reinterpret_cast<HKEY>(value);
    return ERROR_SUCCESS;
}

// Copies NAME with its terminator into a buffer of *CHARS characters. On success *CHARS is the
// length without the terminator; when the buffer is too small it is the size needed with it.
LONG copy_name(const std::u16string& name, LPWSTR buffer, LPDWORD chars) {
    // For the name "Run" four characters are needed: a buffer of 3 fails and reports 4, while a
    // buffer of 4 succeeds and reports 3.
    DWORD needed = static_cast<DWORD>(name.size() + 1);
    if (*chars < needed) {
        *chars = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, name.c_str(), needed * sizeof(WCHAR));
    *chars = needed - 1;
    return ERROR_SUCCESS;
}

// Copies DATA as RegQueryValueEx does: only the size when BUFFER is null, ERROR_MORE_DATA with
// the size needed when it is too small.
LONG copy_data(const std::vector<BYTE>& data, LPBYTE buffer, LPDWORD size) {
    DWORD needed = static_cast<DWORD>(data.size());
    // Without a size there is nothing to report. The callers have already refused a buffer that
    // comes without one, so no data is skipped here.
    if (!size) return ERROR_SUCCESS;
    if (buffer && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    // An empty vector may have a null data pointer, so memcpy is not called for zero bytes.
    if (buffer && needed) std::memcpy(buffer, data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// Keys have no class here: an empty one.
LONG copy_class(LPWSTR key_class, LPDWORD class_chars) {
    if (!key_class) return ERROR_SUCCESS;
    // Even an empty class needs room for its terminator, so a buffer of zero characters is too
    // small.
    if (*class_chars < 1) {
        *class_chars = 1;
        return ERROR_MORE_DATA;
    }
    key_class[0] = 0;
    *class_chars = 0;
    return ERROR_SUCCESS;
}

// An empty range gives 0. LENGTH must return size_t, because std::max needs both arguments to have
// the same type.
template <class Range, class Length> DWORD longest(const Range& items, Length length) {
    size_t most = 0;
    for (const auto& item : items)
        most = std::max(most, length(item));
    return static_cast<DWORD>(most);
}

} // namespace

CEAPI LONG RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD, REGSAM, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::vector<std::u16string_view> names;
    // The path is split before the lock is taken. The pieces are views into the caller's string,
    // so they are good only for the length of this call.
    if (!split_path(view(sub_key), names)) return ERROR_INVALID_PARAMETER;
    return with_key(key, [&](Registry& r, Key& from) -> LONG {
        Key* target = find_key(from, names);
        return target ? new_handle(r, *target, result) : ERROR_FILE_NOT_FOUND;
    });
}

CEAPI LONG RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                           PHKEY result, LPDWORD disposition) {
    // Unlike RegOpenKeyExW, this call refuses a null path, which also lets the path go to
    // split_path below without passing through view.
    if (!result || !sub_key) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::vector<std::u16string_view> names;
    if (!split_path(sub_key, names)) return ERROR_INVALID_PARAMETER;
    return with_key(key, [&](Registry& r, Key& from) -> LONG {
        Key* target = find_key(from, names);
        bool created = false;
        if (!target) {
            // Asked only when the key does not exist yet, and before the tree is touched, so a
            // refusal leaves no part of the path behind.
            if (LONG e = refuse_create(r, from, names)) return e;
            target = create_key(from, names, created);
            if (!target) return ERROR_INVALID_PARAMETER; // deeper than a key may lie
        }
        LONG e = new_handle(r, *target, result);
        // The disposition is written only when a handle was given out too.
        if (e == ERROR_SUCCESS && disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return e;
    });
}

CEAPI LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD data_size) {
    // A buffer without a size has no known limit. A size without a buffer is fine and asks how
    // much room the data needs.
    if (data && !data_size) return ERROR_INVALID_PARAMETER;
    return with_key(key, [&](Registry&, Key& k) -> LONG {
        const Value* v = k.value(view(name));
        if (!v) return ERROR_FILE_NOT_FOUND;
        // Set before the data is copied, so the caller learns the type even when the answer is
        // ERROR_MORE_DATA.
        if (type) *type = v->type;
        return copy_data(v->data, data, data_size);
    });
}

CEAPI LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD data_size) {
    // A null pointer is accepted with a size of zero and stores a value with empty data.
    if ((!data && data_size) || !valid_value_name(view(name))) return ERROR_INVALID_PARAMETER;
    // The caller's bytes are copied before the lock is taken, then moved into the tree, so the
    // lock is not held for this copy.
    std::vector<BYTE> bytes(data, data + data_size);
    return with_key(key, [&](Registry& r, Key& k) -> LONG {
        if (LONG e = refuse_set(r, k, view(name), data_size)) return e;
        k.set_value(view(name), type, std::move(bytes));
        return ERROR_SUCCESS;
    });
}

CEAPI LONG RegDeleteValueW(HKEY key, LPCWSTR name) {
    return with_key(key, [&](Registry& r, Key& k) -> LONG {
        // A missing value is reported before refuse_delete_value is asked, so a refusal can only
        // concern a value that exists.
        if (!k.value(view(name))) return ERROR_FILE_NOT_FOUND;
        if (LONG e = refuse_delete_value(r, k, view(name))) return e;
        k.remove_value(view(name));
        return ERROR_SUCCESS;
    });
}

CEAPI LONG RegDeleteKeyW(HKEY key, LPCWSTR sub_key) {
    std::vector<std::u16string_view> names;
    // The emptiness test also catches null, so split_path is never handed a null pointer.
    if (view(sub_key).empty() || !split_path(sub_key, names)) return ERROR_INVALID_PARAMETER;
    // The last name is the key to delete and the rest lead to its parent: for "A\B\C", the parent
    // is found through A and B, and C is removed from it.
    auto last = names.back();
    names.pop_back();
    return with_key(key, [&](Registry& r, Key& from) -> LONG {
        Key* parent = find_key(from, names);
        if (!parent || !parent->child(last)) return ERROR_FILE_NOT_FOUND;
        if (LONG e = refuse_delete_key(r, *parent, last)) return e;
        parent->remove_child(last);
        return ERROR_SUCCESS;
    });
}

CEAPI LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_chars, LPDWORD, LPDWORD type,
                         LPBYTE data, LPDWORD data_size) {
    if (!name || !name_chars || (data && !data_size)) return ERROR_INVALID_PARAMETER;
    return with_key(key, [&](Registry&, Key& k) -> LONG {
        if (index >= k.values().size()) return ERROR_NO_MORE_ITEMS;
        const Value& v = k.values()[index];
        // The name comes first: if its buffer is too small, the call returns before the type or
        // the data is touched.
        if (LONG e = copy_name(v.name, name, name_chars)) return e;
        if (type) *type = v.type;
        return copy_data(v.data, data, data_size);
    });
}

// The device keeps no write times: LAST_WRITE is left as it is.
CEAPI LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_chars, LPDWORD, LPWSTR key_class,
                         LPDWORD class_chars, PFILETIME) {
    if (!name || !name_chars || (key_class && !class_chars)) return ERROR_INVALID_PARAMETER;
    return with_key(key, [&](Registry&, Key& k) -> LONG {
        // The index counts from zero in the present list of children, so removing a key during an
        // enumeration can shift those that follow it.
        if (index >= k.children().size()) return ERROR_NO_MORE_ITEMS;
        if (LONG e = copy_name(k.children()[index]->name(), name, name_chars)) return e;
        return copy_class(key_class, class_chars);
    });
}

CEAPI LONG RegQueryInfoKeyW(HKEY key, LPWSTR key_class, LPDWORD class_chars, LPDWORD, LPDWORD sub_keys,
                            LPDWORD max_sub_key_chars, LPDWORD max_class_chars, LPDWORD values,
                            LPDWORD max_value_name_chars, LPDWORD max_value_bytes, LPDWORD security_bytes,
                            PFILETIME) {
    if (key_class && !class_chars) return ERROR_INVALID_PARAMETER;
    return with_key(key, [&](Registry&, Key& k) -> LONG {
        // A class buffer that is too small ends the call before any of the counts are written.
        if (LONG e = copy_class(key_class, class_chars)) return e;
        if (sub_keys) *sub_keys = static_cast<DWORD>(k.children().size());
        if (max_sub_key_chars)
            *max_sub_key_chars = longest(k.children(), [](auto& c) { return c->name().size(); });
        if (max_class_chars) *max_class_chars = 0;
        if (values) *values = static_cast<DWORD>(k.values().size());
        // This length and the one for sub keys leave out the terminator, so a buffer for
        // RegEnumValueW or RegEnumKeyExW needs one character more.
        if (max_value_name_chars)
            *max_value_name_chars = longest(k.values(), [](auto& v) { return v.name.size(); });
        if (max_value_bytes) *max_value_bytes = longest(k.values(), [](auto& v) { return v.data.size(); });
        if (security_bytes) *security_bytes = 0;
        return ERROR_SUCCESS;
    });
}

CEAPI LONG RegCloseKey(HKEY key) {
    // Predefined keys have no table entry, so closing one succeeds and changes nothing.
    if (find_root(key)) return ERROR_SUCCESS;
    std::shared_ptr<Key> doomed; // let go of outside the lock
    auto& r = registry();
    std::lock_guard g(r.lock);
    // The table is searched directly rather than through lookup, so a handle whose key has been
    // deleted can still be closed.
    auto it = r.handles.find(reinterpret_cast<uintptr_t>(key));
    if (it == r.handles.end()) return ERROR_INVALID_HANDLE;
    // Locals are destroyed in reverse order: the guard unlocks first, and only then does this
    // reference go, perhaps destroying the key with it.
    doomed = std::move(it->second);
    r.handles.erase(it);
    return ERROR_SUCCESS;
}

// The registry is one hive: flushing any key writes all of it.
CEAPI LONG RegFlushKey(HKEY key) {
    auto& r = registry();
    // The empty work only checks the handle. The lock must be free again before the save, which
    // takes it itself to make its snapshot.
    if (LONG e = with_key(key, [](Registry&, Key&) -> LONG { return ERROR_SUCCESS; })) return e;
    // The flag is atomic and is read without the lock. When it is set, the call fails before the
    // file is touched.
    if (r.fail_writes) return ERROR_ACCESS_DENIED;
    std::string error;
    return save_registry_in(std::string(cehost::image_root()), error) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}
