// A ROM program's command line as words, split at blanks and tabs, as the probes and the sample
// game read them.
#pragma once

#include <ce/types.h>

#include <string>
#include <vector>

namespace rom {

inline std::vector<std::u16string> command_words(const WCHAR* line) {
    std::vector<std::u16string> words;
    std::u16string word;
    for (const WCHAR* c = line ? line : u"";; ++c) {
        if (*c == u' ' || *c == u'\t' || *c == 0) {
            if (!word.empty()) words.push_back(word);
            word.clear();
            if (*c == 0) return words;
        } else {
            word += *c;
        }
    }
}

} // namespace rom
