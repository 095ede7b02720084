// Device text in test messages: ASCII as it is, anything else as "?".
#pragma once

#include <string>

namespace cetest {

inline std::string narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

} // namespace cetest
