#include "registry_tree.h"

#include <ce/wstring.h>

#include <algorithm>

namespace ce::kernel::reg {

std::u16string fold(std::u16string_view name) {
    std::u16string out(name);
    for (auto& c : out)
        c = ce_towlower(c);
    return out;
}

std::vector<BYTE> string_data(std::u16string_view text) {
    std::vector<BYTE> out;
    out.reserve(2 * text.size() + 2);
    for (char16_t c : text) {
        out.push_back(BYTE(c & 0xFF));
        out.push_back(BYTE(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

bool valid_value_name(std::u16string_view name) {
    for (size_t i = 0; i < name.size(); ++i) {
        char16_t c = name[i];
        if (c < 0x20 || c == 0x7F) return false;
        // A high surrogate must have a low one right after it. Skipping that low one matters, as
        // the next branch would refuse it as unpaired.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

bool split_path(std::u16string_view path, std::vector<std::u16string_view>& names) {
    names.clear();
    if (path.empty()) return true;
    size_t start = 0;
    for (;;) {
        size_t end = path.find(u'\\', start);
        auto name = path.substr(start, end == path.npos ? path.npos : end - start);
        // An empty name comes from a leading, trailing or doubled backslash. On false, NAMES still
        // holds the names found before the bad one.
        if (name.empty() || !valid_value_name(name)) return false;
        names.push_back(name);
        if (end == path.npos) return true;
        start = end + 1;
    }
}

Key* Key::child(std::u16string_view name) const {
    auto it = child_index_.find(fold(name));
    return it == child_index_.end() ? nullptr : it->second;
}

Key::~Key() {
    // Children only this key holds are taken apart here, level by level; a child a handle still
    // holds goes when that handle does.
    std::vector<std::shared_ptr<Key>> pending = std::move(children_);
    while (!pending.empty()) {
        std::shared_ptr<Key> key = std::move(pending.back());
        pending.pop_back();
        if (key.use_count() == 1)
            for (auto& child : key->children_)
                pending.push_back(std::move(child));
    }
}

Key* Key::add_child(std::u16string_view name, bool& created) {
    auto folded = fold(name);
    auto it = child_index_.find(folded);
    created = it == child_index_.end();
    if (!created) return it->second;
    if (depth_ >= kMaxKeyDepth) {
        created = false;
        return nullptr;
    }
    children_.push_back(std::make_shared<Key>(std::u16string(name), depth_ + 1));
    Key* key = children_.back().get();
    child_index_.emplace(std::move(folded), key);
    return key;
}

bool Key::remove_child(std::u16string_view name) {
    auto it = child_index_.find(fold(name));
    if (it == child_index_.end()) return false;
    Key* doomed = it->second;
    child_index_.erase(it);
    auto pos =
        std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == doomed; });
    (*pos)->mark_deleted();
    // Erasing may destroy the key unless a handle shares it; such a handle sees it deleted because
    // the mark was set first.
    children_.erase(pos);
    return true;
}

const Value* Key::value(std::u16string_view name) const {
    auto it = value_index_.find(fold(name));
    return it == value_index_.end() ? nullptr : &values_[it->second];
}

void Key::set_value(std::u16string_view name, DWORD type, std::vector<BYTE> data) {
    auto folded = fold(name);
    auto it = value_index_.find(folded);
    if (it != value_index_.end()) {
        values_[it->second].type = type;
        values_[it->second].data = std::move(data);
        return;
    }
    value_index_.emplace(std::move(folded), values_.size());
    values_.push_back(Value{std::u16string(name), type, std::move(data)});
}

bool Key::remove_value(std::u16string_view name) {
    auto it = value_index_.find(fold(name));
    if (it == value_index_.end()) return false;
    size_t pos = it->second;
    value_index_.erase(it);
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(pos));
    // Later values have moved down one place: with A, B and C at 0, 1 and 2, removing B makes C's
    // index 1.
    for (auto& [_, index] : value_index_)
        if (index > pos) --index;
    return true;
}

void Key::mark_deleted() {
    std::vector<Key*> pending{this};
    while (!pending.empty()) {
        Key* key = pending.back();
        pending.pop_back();
        key->deleted_ = true;
        for (auto& c : key->children_)
            pending.push_back(c.get());
    }
}

const RootName* find_root(std::u16string_view name) {
    for (const auto& r : kRoots) {
        for (std::string_view candidate : {r.name, r.short_name}) {
            bool same = candidate.size() == name.size() &&
                        std::equal(candidate.begin(), candidate.end(), name.begin(), [](char a, char16_t b) {
                            return ce_towlower(char16_t(a)) == ce_towlower(b);
                        });
            if (same) return &r;
        }
    }
    return nullptr;
}

const RootName* find_root(HKEY key) {
    for (const auto& r : kRoots)
        if (reinterpret_cast<uintptr_t>(key) == r.handle) return &r;
    return nullptr;
}

Tree::Tree() {
    for (size_t i = 0; i < kRootCount; ++i) {
        std::string_view name = kRoots[i].name;
        roots_[i] = std::make_shared<Key>(std::u16string(name.begin(), name.end()));
    }
}

std::shared_ptr<Key> Tree::root(HKEY key) const {
    const RootName* r = find_root(key);
    // The entry's distance from the start of kRoots is its index in roots_, which the constructor
    // fills in the same order; HKEY_CURRENT_USER gives 1.
    return r ? roots_[static_cast<size_t>(r - kRoots)] : nullptr;
}

void Tree::mark_deleted() {
    for (auto& r : roots_)
        r->mark_deleted();
}

Key* find_key(Key& from, const std::vector<std::u16string_view>& names) {
    Key* key = &from;
    for (auto name : names)
        if (!(key = key->child(name))) return nullptr;
    return key;
}

Key* create_key(Key& from, const std::vector<std::u16string_view>& names, bool& created) {
    Key* key = &from;
    created = false;
    if (from.depth() + names.size() > kMaxKeyDepth) return nullptr;
    for (auto name : names)
        key = key->add_child(name, created);
    return key;
}

} // namespace ce::kernel::reg
