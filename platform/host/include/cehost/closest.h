// Names closest first to a misspelt one, for the host's messages: an unknown profile, verb or
// command lists the known ones so.
#pragma once

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace cehost {

// Edits between A and B: a letter put in, left out, changed, or two neighbours swapped.
inline size_t spelling_distance(std::string_view a, std::string_view b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// KNOWN without repeats, closest to NAME first (ties in their given order).
inline std::vector<std::string> closest_first(std::string_view name, std::vector<std::string> known) {
    std::vector<std::string> unique;
    for (std::string& k : known)
        if (std::find(unique.begin(), unique.end(), k) == unique.end()) unique.push_back(std::move(k));
    std::stable_sort(unique.begin(), unique.end(), [&](const std::string& x, const std::string& y) {
        return spelling_distance(name, x) < spelling_distance(name, y);
    });
    return unique;
}

// "a, b, c": the first MOST of NAMES (all when 0), then ", ..." if there were more.
inline std::string listed(const std::vector<std::string>& names, size_t most = 0) {
    std::string text;
    size_t shown = most && most < names.size() ? most : names.size();
    for (size_t i = 0; i < shown; ++i)
        text += (i ? ", " : "") + names[i];
    return shown < names.size() ? text + ", ..." : text;
}

} // namespace cehost
