#include "regedit.h"
#include "storage_text.h"

#include <ce/registry.h>

#include <algorithm>
#include <cstdio>

namespace ce::kernel::reg {
namespace {

// Hex lists wrap before a byte that would pass this column, as regedit's own files do.
constexpr size_t kWrapColumn = 78;
constexpr const char* kContinuation = "\\\n  ";
constexpr size_t kContinuationIndent = 2;

std::string escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

std::string quoted(std::u16string_view text) {
    return "\"" + escape(to_utf8(text)) + "\"";
}

// The text of a REG_SZ that a quoted string gives back byte for byte: one terminator at the end
// and nothing the file cannot hold.
bool as_text(const Value& value, std::u16string& text) {
    const auto& data = value.data;
    if (value.type != REG_SZ || data.size() < 2 || data.size() % 2 != 0) return false;
    text.clear();
    for (size_t i = 0; i + 2 < data.size(); i += 2) {
        char16_t c = char16_t(data[i] | (data[i + 1] << 8));
        if (c == 0) return false;
        text += c;
    }
    return data[data.size() - 2] == 0 && data[data.size() - 1] == 0 && valid_value_name(text);
}

std::string hex_list(const std::vector<BYTE>& data, size_t column, bool wrap) {
    constexpr char kDigits[] = "0123456789abcdef";
    const std::string_view continuation = kContinuation;
    // Written through a pointer: registries carry blobs of many kilobytes.
    std::string out(data.size() * 3 + (data.size() / 20 + 1) * continuation.size(), '\0');
    char* p = out.data();
    for (size_t i = 0; i < data.size(); ++i) {
        bool last = i + 1 == data.size();
        size_t width = last ? 2 : 3;
        if (wrap && i > 0 && column + width > kWrapColumn) {
            p = std::copy(continuation.begin(), continuation.end(), p);
            column = kContinuationIndent;
        }
        *p++ = kDigits[data[i] >> 4];
        *p++ = kDigits[data[i] & 0xF];
        if (!last) *p++ = ',';
        column += width;
    }
    out.resize(static_cast<size_t>(p - out.data()));
    return out;
}

void write_values(std::string& out, const Key& key, const std::string& path) {
    out += "[" + path + "]\n";
    for (const auto& v : key.values()) {
        std::string name = v.name.empty() ? "@" : quoted(v.name);
        out += name + "=" + format_data(v, name.size() + 1, true) + "\n";
    }
    out += "\n";
}

// Depth first in creation order, with its own stack: a tree may be hundreds of levels deep. A
// predefined key always exists: its own header is written only for its values.
void write_tree(std::string& out, const Key& root, const std::string& root_path) {
    if (!root.values().empty()) write_values(out, root, root_path);
    struct Pending {
        const Key* key;
        std::string path;
    };
    std::vector<Pending> pending;
    auto push_children = [&](const Key& key, const std::string& path) {
        const auto& children = key.children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back({it->get(), path + "\\" + to_utf8((*it)->name())});
    };
    push_children(root, root_path);
    while (!pending.empty()) {
        Pending next = std::move(pending.back());
        pending.pop_back();
        write_values(out, *next.key, next.path);
        push_children(*next.key, next.path);
    }
}

} // namespace

std::string format_data(const Value& value, size_t column, bool wrap) {
    std::u16string text;
    if (as_text(value, text)) return quoted(text);
    if (value.type == REG_DWORD && value.data.size() == 4) {
        DWORD d = value.data[0] | value.data[1] << 8 | value.data[2] << 16 | DWORD(value.data[3]) << 24;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "dword:%08x", static_cast<unsigned>(d));
        return buffer;
    }
    char prefix[16];
    if (value.type == REG_BINARY)
        std::snprintf(prefix, sizeof prefix, "hex:");
    else
        std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
    return prefix + hex_list(value.data, column + std::string_view(prefix).size(), wrap);
}

std::string write_regedit(const Tree& tree) {
    std::string out = "REGEDIT4\n\n";
    for (size_t i = 0; i < kRootCount; ++i)
        write_tree(out, *tree.root(i), kRoots[i].name);
    return out;
}

} // namespace ce::kernel::reg
