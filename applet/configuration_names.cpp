/*
 * Searches from the most specific match to the least, reading stored configurations only as far as
 * needed.
 */
#include "applet/configuration_names.h"

int LXFindShownEntry(const LXConfiguration& record, const LXChooserState& chooser,
                     const LXStoredReader& read) {
    const auto& entries = chooser.entries;
    auto equal_stored = [&](size_t i) {
        LXConfiguration stored{};
        // A configuration that cannot be read counts as different.
        return read(entries[i], stored) && LXSameConfiguration(stored, record);
    };
    if (!chooser.last_applied.empty())
        for (size_t i = LX_FIXED_ENTRIES; i < entries.size(); ++i)
            if (entries[i] == chooser.last_applied) {
                // Trying this name first settles the choice when several stored configurations are
                // equal. If it no longer matches, the search below goes through the stored entries
                // in order.
                if (equal_stored(i)) return int(i);
                break;
            }
    for (size_t i = LX_FIXED_ENTRIES; i < entries.size(); ++i)
        if (equal_stored(i)) return int(i);
    // The fixed entries in this order: the disable configuration, the default, the one in force.
    const std::pair<const LXConfiguration*, int> fixed[] = {{&chooser.disable, LX_ENTRY_DISABLE},
                                                            {&chooser.defaults, LX_ENTRY_DEFAULT},
                                                            {&chooser.current, LX_ENTRY_CURRENT}};
    for (const auto& [candidate, entry] : fixed)
        if (int(entries.size()) > entry && LXSameConfiguration(*candidate, record)) return entry;
    return -1;
}
