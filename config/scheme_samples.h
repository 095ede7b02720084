// The sample appearance schemes: colours only, the fonts come from the default scheme.
#pragma once

#include "config/schemes.h"

#include <span>

struct LXSampleScheme {
    LPCWSTR name;
    COLORREF colors[LX_SCHEME_COLORS];
};

// In the order they are stored.
std::span<const LXSampleScheme> LXSampleSchemes();
// The sample of that name (compared exactly), or null.
const LXSampleScheme* LXFindSampleScheme(LPCWSTR name);
