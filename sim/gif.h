// Animated GIF files (giflib): pictures as frames, each with its own 256-colour palette.
#pragma once

#include "picture.h"

#include <string>
#include <vector>

namespace cesim {

// Writes FRAMES (all of one size) to PATH as a GIF that loops for ever, each frame shown for
// DELAY_MS; the file is replaced whole or not at all. False with ERROR "PATH: reason".
bool write_gif(const std::string& path, const std::vector<Picture>& frames, int delay_ms, std::string& error);

} // namespace cesim
