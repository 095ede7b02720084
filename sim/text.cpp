/*
 * Converts text with two calls of the platform's converter, one to learn the size and one to fill
 * the buffer, and reads numbers with from_chars, which must use up the whole word. The signed
 * reader builds on the unsigned one.
 */
#include "text.h"

#include <ce/wstring.h>

#include <charconv>

namespace cesim {

// The length -1 makes both calls stop at the first NUL and count it, so an embedded NUL cuts the
// text short.
std::string narrow(const std::u16string& text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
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

bool read_number(std::string_view text, DWORD& value) {
    int base = 10;
    // A bare 0x is too short for this branch and fails below, where decimal reading stops at the
    // x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    // from_chars takes a '-' itself; a number here has none.
    if (text.empty() || text[0] == '-') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size();
}

bool read_colour(std::string_view text, DWORD& value) {
    if (text.size() < 3 || text.size() > 8 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    auto [end, ec] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
    return ec == std::errc() && end == text.data() + text.size();
}

DWORD swap_red_blue(DWORD colour) {
    // 0x00123456 becomes 0x00563412; the top byte is dropped.
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

bool read_word(std::string_view text, DWORD& word) {
    if (!text.starts_with('-')) return read_number(text, word);
    DWORD magnitude = 0;
    if (!read_number(text.substr(1), magnitude) || magnitude > 0x80000000u) return false;
    // Unsigned subtraction wraps: -1 gives 0xFFFFFFFF and -0x80000000 gives 0x80000000.
    word = 0u - magnitude;
    return true;
}

} // namespace cesim
