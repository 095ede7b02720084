/*
 * Finds the chooser entry for a scheme by reading candidates through a callback and comparing
 * whole records, so a name counts only if its stored contents match.
 */
#include "applet/scheme_choice.h"

#include <ce/wstring.h>

#include <cstring>

bool SameScheme(const LXScheme& a, const LXScheme& b) {
    // Compares all bytes, including those after a face name's terminator, so records have to be
    // zeroed before they are filled.
    return std::memcmp(&a, &b, sizeof(LXScheme)) == 0;
}

int FindSchemeEntry(const LXScheme& working, const std::u16string& current,
                    const std::vector<std::u16string>& entries, const SchemeReader& read,
                    const LXScheme& default_scheme, const LXScheme& in_force) {
    auto reads_as_working = [&](const std::u16string& name) {
        LXScheme stored{};
        return read(name, stored) && SameScheme(stored, working);
    };
    // A matching name that is not listed falls through to the search below.
    if (!current.empty() && reads_as_working(current)) {
        for (size_t i = 0; i < entries.size(); ++i)
            if (ce_wcsicmp(entries[i].c_str(), current.c_str()) == 0) return int(i);
    }
    for (size_t i = kFirstStoredScheme; i < entries.size(); ++i)
        if (reads_as_working(entries[i])) return int(i);
    if (SameScheme(default_scheme, working)) return kDefaultSchemeEntry;
    if (SameScheme(in_force, working)) return kSchemeInForceEntry;
    return -1;
}
