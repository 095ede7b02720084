// Pictures as PNG files: 8-bit RGB, no alpha.
#pragma once

#include "picture.h"

#include <optional>
#include <string>

namespace cesim {

// Writes PICTURE to PATH, replacing it whole or not at all; false with ERROR "PATH: reason".
bool write_png(const std::string& path, const Picture& picture, std::string& error);
// Reads any PNG as 8-bit RGB (alpha composed on black); nothing with ERROR "PATH: reason".
std::optional<Picture> read_png(const std::string& path, std::string& error);

} // namespace cesim
