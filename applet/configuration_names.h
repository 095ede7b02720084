// Which entry of the configuration chooser names the working record: the name last applied, else
// the first stored configuration equal to it, else one of the three fixed entries.
#pragma once

#include <config/configuration.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// The chooser's fixed entries, before the stored names.
enum LXFixedEntry { LX_ENTRY_DISABLE = 0, LX_ENTRY_CURRENT = 1, LX_ENTRY_DEFAULT = 2, LX_FIXED_ENTRIES = 3 };

// Reads the stored configuration NAME into the record; false when it cannot be read.
using LXStoredReader = std::function<bool(const std::u16string& name, LXConfiguration& record)>;

struct LXChooserState {
    std::vector<std::u16string> entries; // every entry of the chooser, fixed ones first
    std::u16string last_applied;         // "CurrentConfigurationName", empty when none
    LXConfiguration disable{}, defaults{}, current{};
};

// The entry to select for RECORD, or -1 for none. Records are equal only byte for byte.
int LXFindShownEntry(const LXConfiguration& record, const LXChooserState& chooser,
                     const LXStoredReader& read);

inline bool LXSameConfiguration(const LXConfiguration& a, const LXConfiguration& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
