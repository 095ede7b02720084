// Captions for contact sheets: one line of text rasterised with FreeType.
#pragma once

#include "picture.h"

#include <string>

namespace cesim {

// How the run's shots are captioned on a contact sheet and in a GIF: light text on dark grey.
inline constexpr uint32_t kShotBackground = 0x303030;
inline constexpr uint32_t kCaptionColour = 0xF0F0F0;
inline constexpr int kCaptionPixels = 13;

// Draws TEXT (UTF-8) in COLOUR with its top left at (X, Y) of PICTURE, cut at the picture's
// edges, PIXELS high. False with ERROR when the font cannot be had.
bool draw_caption(Picture& picture, int x, int y, int pixels, const std::string& text, uint32_t colour,
                  std::string& error);
// How wide TEXT is at PIXELS high; 0 when the font cannot be had.
int caption_width(int pixels, const std::string& text);

} // namespace cesim
