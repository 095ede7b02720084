// The directory of a group icon or group cursor resource: one entry per image of the group, each
// naming its RT_ICON or RT_CURSOR resource.
#pragma once

#include <ce/types.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace gwes {

struct GroupEntry {
    LONG width = 0;
    LONG height = 0;
    WORD bits = 0; // per pixel
    WORD id = 0;   // of the image resource
};

// The entries of a directory (6-byte header: reserved, type 1 icon or 2 cursor, count; then
// 14-byte entries). Nullopt when it is malformed, of the other type, or empty.
std::optional<std::vector<GroupEntry>> parse_group(const BYTE* data, std::size_t size, bool cursor);

// The entry whose size is nearest to WIDTH by HEIGHT; of equally near ones the larger (it
// shrinks better than a smaller one grows), then the deeper.
const GroupEntry& nearest_entry(const std::vector<GroupEntry>& entries, LONG width, LONG height);

} // namespace gwes
