// Text between cesim (UTF-8) and the device (UTF-16).
#pragma once

#include <string>

namespace cesim {

std::string narrow(const std::u16string& text);
std::u16string wide(const std::string& text);

} // namespace cesim
