/*
 * Tallies DllMain calls by module name and reason in one static table that other modules reach
 * through the exports. Its own DllMain is counted the same way.
 */
#include "counter.h"

#include <ce/modules.h>

#include <cstring>

namespace {

constexpr int kModules = 8;
constexpr int kReasons = 4;

struct Counts {
    char who[32];
    int calls[kReasons];
};
Counts g_counts[kModules];

// Slots fill from the front, so the first empty name ends the search. A ninth name gets null and
// goes uncounted.
Counts* slot(const char* who, bool add) {
    for (auto& c : g_counts) {
        if (std::strcmp(c.who, who) == 0) return &c;
        if (!c.who[0]) {
            if (!add) return nullptr;
            std::strncpy(c.who, who, sizeof c.who - 1);
            return &c;
        }
    }
    return nullptr;
}

} // namespace

CEAPI void CountCall(const char* who, DWORD reason) {
    Counts* c = slot(who, true);
    if (c && reason < kReasons) ++c->calls[reason];
}

CEAPI int CountedCalls(const char* who, DWORD reason) {
    Counts* c = slot(who, false);
    return c && reason < kReasons ? c->calls[reason] : 0;
}

CEAPI void ResetCounts() {
    std::memset(g_counts, 0, sizeof g_counts);
}

CEAPI BOOL DllMain(HANDLE, DWORD reason, LPVOID) {
    CountCall("TestCounter", reason);
    return TRUE;
}
