/*
 * Converts text between UTF-8 and UTF-16, asking for the size first and then converting into a
 * buffer of that size.
 */
#include "text.h"

#include <ce/wstring.h>

namespace cesim {

std::string narrow(const std::u16string& text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    // With length -1 the size counts the terminator, so even empty text gives 1 and pop_back has
    // something to drop.
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    out.pop_back(); // the terminator
    return out;
}

std::u16string wide(const std::string& text) {
    int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 0) return {};
    std::u16string out(static_cast<size_t>(size), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
    out.pop_back();
    return out;
}

} // namespace cesim
