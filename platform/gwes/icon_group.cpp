/*
 * Reads the directory of a group resource and picks the image that suits a wanted size.
 * parse_group checks the header, and that all the entries it counts fit in the data, before it
 * reads any of them. It refuses a count of 0, so a list it returns can go straight to
 * nearest_entry, which needs at least one entry.
 */
#include "icon_group.h"

#include <cstdlib>
#include <cstring>

namespace gwes {
namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 14;
constexpr WORD kIconType = 1;
constexpr WORD kCursorType = 2;

// Put together from bytes, low byte first, so the data needs no alignment.
WORD word_at(const BYTE* p) {
    return WORD(p[0] | p[1] << 8);
}

} // namespace

std::optional<std::vector<GroupEntry>> parse_group(const BYTE* data, std::size_t size, bool cursor) {
    if (!data || size < kHeaderSize) return std::nullopt;
    WORD type = word_at(data + 2), count = word_at(data + 4);
    if (word_at(data) != 0 || type != (cursor ? kCursorType : kIconType) || count == 0 ||
        size < kHeaderSize + std::size_t(count) * kEntrySize)
        return std::nullopt;
    std::vector<GroupEntry> entries;
    for (WORD i = 0; i < count; ++i) {
        const BYTE* e = data + kHeaderSize + std::size_t(i) * kEntrySize;
        GroupEntry out;
        if (cursor) {
            // Words of width and height; the height counts the mask as well.
            out.width = word_at(e);
            out.height = word_at(e + 2) / 2;
        } else {
            // Bytes of width and height, 0 standing for 256.
            out.width = e[0] ? e[0] : 256;
            out.height = e[1] ? e[1] : 256;
        }
        out.bits = word_at(e + 6);
        out.id = word_at(e + 12);
        entries.push_back(out);
    }
    return entries;
}

// The result refers into ENTRIES, which must outlive it. On a complete tie the earlier entry
// stays.
const GroupEntry& nearest_entry(const std::vector<GroupEntry>& entries, LONG width, LONG height) {
    const GroupEntry* best = &entries.front();
    auto distance = [&](const GroupEntry& e) {
        // For a wanted 32 by 32, both 16 by 16 and 48 by 48 are 32 away; the tie goes to 48 by 48.
        return std::labs(e.width - width) + std::labs(e.height - height);
    };
    for (const GroupEntry& e : entries) {
        long d = distance(e), best_d = distance(*best);
        bool better =
            d < best_d ||
            (d == best_d && (e.width * e.height > best->width * best->height ||
                             (e.width * e.height == best->width * best->height && e.bits > best->bits)));
        if (better) best = &e;
    }
    return *best;
}

} // namespace gwes
