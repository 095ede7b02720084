// The flags of `cesim view`: how large the window shows the glass and what runs before it opens.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cesim {

struct ViewOptions {
    int scale = 0;        // glass pixels become scale x scale blocks; 0: default_view_scale
    std::string scenario; // run first (its boot boots the device); empty: only boot
    std::string record;   // what the person does goes here as a scenario; empty: not kept
    bool turn = false;    // the glass turned so that the running screen stands upright
};

// Large enough for a QVGA panel on a large monitor; a VGA panel at 2 already fills most.
inline constexpr int kViewMostScale = 8;

// Reads WORDS ("--scale 3", "--scenario FILE", "--scale=3"); nothing with ERROR on a bad one.
std::optional<ViewOptions> parse_view_options(const std::vector<std::string>& words, std::string& error);

} // namespace cesim
