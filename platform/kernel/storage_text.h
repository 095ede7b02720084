// Text helpers shared by the kernel's storage code: UTF-8 for host names, case-blind comparison.
#pragma once

#include <string>
#include <string_view>

namespace ce::kernel {

// Invalid sequences become U+FFFD; INVALID (when given) tells whether there were any.
std::u16string from_utf8(std::string_view text, bool* invalid = nullptr);
// Unpaired surrogates become U+FFFD.
std::string to_utf8(std::u16string_view text);
// Equal when equal after case folding, as the device compares file names.
bool equal_nocase(std::u16string_view a, std::u16string_view b);

} // namespace ce::kernel
