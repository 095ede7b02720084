// Text between cesim (UTF-8) and the device (UTF-16), and the numbers cesim reads.
#pragma once

#include <ce/types.h>

#include <string>
#include <string_view>

namespace cesim {

std::string narrow(const std::u16string& text);
std::u16string wide(const std::string& text);

// A number as cesim reads it everywhere: decimal or 0x hex, without a sign, up to 0xFFFFFFFF.
bool read_number(std::string_view text, DWORD& value);
// A colour as 0xRRGGBB: "0x" and one to six hex digits.
bool read_colour(std::string_view text, DWORD& value);
// COLORREF (0x00BBGGRR) and 0xRRGGBB into each other: the same swap both ways.
DWORD swap_red_blue(DWORD colour);
// A 32-bit word: a number, or a negative decimal or hex number down to -0x80000000 (its two's
// complement).
bool read_word(std::string_view text, DWORD& word);

} // namespace cesim
