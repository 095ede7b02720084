// Parses .res data without reading past its end.
#include "resources_format.h"

#include <algorithm>
#include <cstring>

namespace ce::kernel {
namespace {

// Turns .res data into a list of views into it, and matches a caller's id against the ids found.
// parse_resources checks the leading empty entry, then gives each later entry its own Reader,
// bounded by the bytes left; one failed read or size check refuses the whole data. Entry starts
// stay multiples of four, so aligning from an entry's start also aligns from the start of the
// data.
constexpr BYTE kEmptyEntry[32] = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};

class Reader {
  public:
    Reader(const BYTE* p, std::size_t size) : p_(p), size_(size) {}
    std::size_t offset() const { return at_; }
    bool word(WORD& out) {
        // Neither the reads nor align() let at_ pass size_, so the subtraction cannot wrap.
        if (size_ - at_ < 2) return false;
        std::memcpy(&out, p_ + at_, 2);
        at_ += 2;
        return true;
    }
    bool dword(DWORD& out) {
        if (size_ - at_ < 4) return false;
        std::memcpy(&out, p_ + at_, 4);
        at_ += 4;
        return true;
    }
    // An ordinal (0xFFFF then the WORD) or a terminated UTF-16 string.
    bool id(ResourceId& out) {
        WORD first;
        if (!word(first)) return false;
        if (first == 0xFFFF) return word(out.ordinal);
        // The first unit is already consumed, so the string begins two bytes back.
        std::size_t start = at_ - 2;
        for (WORD c = first; c != 0;)
            if (!word(c)) return false;
        // The data is DWORD-aligned from the start, so the string is WORD-aligned.
        out.name = std::u16string_view(reinterpret_cast<const char16_t*>(p_ + start), (at_ - start) / 2 - 1);
        // An empty name marks an ordinal in ResourceId, so an empty string is refused.
        return !out.name.empty();
    }
    void align() { at_ = std::min(size_, (at_ + 3) & ~std::size_t{3}); } // never past the end

  private:
    const BYTE* p_;
    std::size_t size_;
    std::size_t at_ = 0;
};

char16_t upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

} // namespace

std::optional<std::vector<ResourceEntry>> parse_resources(const void* bytes, std::size_t size) {
    auto* p = static_cast<const BYTE*>(bytes);
    if (!p || size < sizeof kEmptyEntry || std::memcmp(p, kEmptyEntry, 16) != 0) return std::nullopt;
    std::vector<ResourceEntry> entries;
    std::size_t at = sizeof kEmptyEntry;
    while (at < size) {
        if (size - at < 8) return std::nullopt;
        Reader r(p + at, size - at);
        DWORD data_size = 0, header_size = 0;
        r.dword(data_size);
        r.dword(header_size);
        ResourceEntry e;
        if (!r.id(e.type) || !r.id(e.name)) return std::nullopt;
        r.align();
        DWORD data_version, version, characteristics;
        WORD flags;
        if (!r.dword(data_version) || !r.word(flags) || !r.word(e.language) || !r.dword(version) ||
            !r.dword(characteristics))
            return std::nullopt;
        // The header must cover the fields just read, which also makes every pass move forward.
        if (header_size < r.offset() || header_size % 4 != 0) return std::nullopt;
        std::size_t left = size - at;
        // Subtracting from what is left, header first, keeps huge sizes from wrapping a sum.
        if (header_size > left || data_size > left - header_size) return std::nullopt;
        e.data = p + at + header_size;
        e.size = data_size;
        entries.push_back(e);
        // 5 data bytes advance by 8. Padding may be missing after the last entry: at then passes
        // size and the loop ends.
        at += header_size + ((std::size_t{data_size} + 3) & ~std::size_t{3});
    }
    return entries;
}

bool resource_id_matches(const ResourceId& key, LPCWSTR id) {
    if (IS_INTRESOURCE(id))
        return key.name.empty() && key.ordinal == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(id));
    std::u16string_view s(id);
    if (!s.empty() && s[0] == u'#') {
        DWORD value = 0;
        // One to five digits keep value within 99999, so the DWORD cannot overflow; "#65536" gets
        // through here and is refused below.
        if (s.size() < 2 || s.size() > 6) return false;
        for (char16_t c : s.substr(1)) {
            if (c < u'0' || c > u'9') return false;
            value = value * 10 + (c - u'0');
        }
        return value <= 0xFFFF && key.name.empty() && key.ordinal == value;
    }
    if (key.name.size() != s.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (upper(key.name[i]) != upper(s[i])) return false;
    return true;
}

} // namespace ce::kernel
