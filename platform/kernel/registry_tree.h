// The registry's keys and values in memory: a tree whose names compare without regard to case,
// kept in creation order with a hashed index beside it.
#pragma once

#include <ce/types.h>

#include <array>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ce::kernel::reg {

struct Value {
    std::u16string name; // empty for the default value
    DWORD type = 0;
    std::vector<BYTE> data;
};

// How many levels a key may lie below its predefined key: deep enough for any real tree, and a
// bound on every walk over one.
inline constexpr size_t kMaxKeyDepth = 512;

class Key : public std::enable_shared_from_this<Key> {
  public:
    explicit Key(std::u16string name, size_t depth = 0) : name_(std::move(name)), depth_(depth) {}
    // Iterative: a deep chain of keys would overflow the stack one destructor per level.
    ~Key();
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    const std::u16string& name() const { return name_; }
    // Levels below the predefined key; a predefined key is at 0.
    size_t depth() const { return depth_; }
    // A key removed from the tree (or from a tree that was dropped); its handles report so.
    bool deleted() const { return deleted_; }

    const std::vector<std::shared_ptr<Key>>& children() const { return children_; }
    Key* child(std::u16string_view name) const;
    // The child NAME, appended to the creation order when new (CREATED tells); null when a new
    // child would lie deeper than kMaxKeyDepth.
    Key* add_child(std::u16string_view name, bool& created);
    // Removes the child NAME and its whole sub-tree; false when there is none.
    bool remove_child(std::u16string_view name);

    const std::vector<Value>& values() const { return values_; }
    const Value* value(std::u16string_view name) const;
    // A value that exists keeps its place in the creation order.
    void set_value(std::u16string_view name, DWORD type, std::vector<BYTE> data);
    bool remove_value(std::u16string_view name);

    // Marks this key and everything below it deleted.
    void mark_deleted();

  private:
    std::u16string name_;
    size_t depth_;
    bool deleted_ = false;
    std::vector<std::shared_ptr<Key>> children_;
    std::unordered_map<std::u16string, Key*> child_index_; // by folded name
    std::vector<Value> values_;
    std::unordered_map<std::u16string, size_t> value_index_; // by folded name, into values_
};

// The predefined keys, in the order they are written out.
struct RootName {
    uintptr_t handle;
    const char* name;
    const char* short_name;
};
inline constexpr RootName kRoots[] = {
    {0x80000002u, "HKEY_LOCAL_MACHINE", "HKLM"},
    {0x80000001u, "HKEY_CURRENT_USER", "HKCU"},
    {0x80000000u, "HKEY_CLASSES_ROOT", "HKCR"},
    {0x80000003u, "HKEY_USERS", "HKU"},
};
inline constexpr size_t kRootCount = std::size(kRoots);

// The root named NAME (long or short, any case); null when none.
const RootName* find_root(std::u16string_view name);
const RootName* find_root(HKEY key);

class Tree {
  public:
    Tree();
    const std::shared_ptr<Key>& root(size_t index) const { return roots_[index]; }
    // The root of a predefined key; null for any other handle value.
    std::shared_ptr<Key> root(HKEY key) const;
    // Marks every key deleted (the tree is being dropped).
    void mark_deleted();

  private:
    std::array<std::shared_ptr<Key>, kRootCount> roots_;
};

std::u16string fold(std::u16string_view name);
// TEXT as the data of a string value: UTF-16LE with its terminator.
std::vector<BYTE> string_data(std::u16string_view text);
// Whether NAME may name a value: no control characters, no unpaired surrogates (the file could
// not hold them).
bool valid_value_name(std::u16string_view name);
// The names of a sub-key path "A\B\C"; false for an empty name or one that valid_value_name
// refuses. An empty path has no names.
bool split_path(std::u16string_view path, std::vector<std::u16string_view>& names);

// The key at NAMES below FROM; null when one is missing.
Key* find_key(Key& from, const std::vector<std::u16string_view>& names);
// The key at NAMES below FROM, creating every missing level; CREATED tells whether the last was.
// Null, with nothing created, when the key would lie deeper than kMaxKeyDepth.
Key* create_key(Key& from, const std::vector<std::u16string_view>& names, bool& created);

} // namespace ce::kernel::reg
