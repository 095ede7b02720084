// The counting module's exports.
#pragma once

#include <ce/types.h>

// Records one DllMain call of module WHO with REASON.
CEAPI void CountCall(const char* who, DWORD reason);
// How often module WHO's DllMain was called with REASON.
CEAPI int CountedCalls(const char* who, DWORD reason);
// Forgets every count.
CEAPI void ResetCounts();
