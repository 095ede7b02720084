// Which entry of the scheme chooser names a scheme record.
#pragma once

#include "config/schemes.h"

#include <functional>
#include <string>
#include <vector>

inline constexpr int kSchemeInForceEntry = 0, kDefaultSchemeEntry = 1, kFirstStoredScheme = 2;

using SchemeReader = std::function<bool(const std::u16string& name, LXScheme& scheme)>;

bool SameScheme(const LXScheme& a, const LXScheme& b);

// The entry of ENTRIES (the chooser's texts, the two fixed ones first) to show for WORKING: the
// last applied name CURRENT when it reads as WORKING and is listed; else the first stored entry
// that reads as WORKING; else the default entry, else the entry of the scheme in force, when
// equal; else -1.
int FindSchemeEntry(const LXScheme& working, const std::u16string& current,
                    const std::vector<std::u16string>& entries, const SchemeReader& read,
                    const LXScheme& default_scheme, const LXScheme& in_force);
