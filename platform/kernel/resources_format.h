// The .res format as windres writes it: a 32-byte empty entry, then one entry per resource.
#pragma once

#include <ce/types.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace ce::kernel {

// A type or name: an ordinal when NAME is empty.
struct ResourceId {
    WORD ordinal = 0;
    std::u16string_view name;
};

struct ResourceEntry {
    ResourceId type;
    ResourceId name;
    WORD language = 0;
    const BYTE* data = nullptr;
    DWORD size = 0;
};

// The entries of SIZE bytes of .res data; nullopt when the data is malformed. Entries point into
// the data, which must outlive them.
std::optional<std::vector<ResourceEntry>> parse_resources(const void* bytes, std::size_t size);

// Whether ID (a MAKEINTRESOURCE ordinal, "#123" or a name) names KEY.
bool resource_id_matches(const ResourceId& key, LPCWSTR id);

} // namespace ce::kernel
