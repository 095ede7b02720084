// gxgame.exe's picture: eight colour bars across the screen and a grey block that moves with the
// frame number, laid out on whatever size the game API reports.
#pragma once

#include <ce/gx.h>

#include <cstdint>

namespace gxgame {

// The colour (0xRRGGBB) of pixel (X, Y) of frame FRAME on a screen of WIDTH x HEIGHT.
uint32_t picture_colour(int x, int y, int width, int height, int frame);

// Writes frame FRAME at BASE, pixel (x, y) at x * cbxPitch + y * cbyPitch, in the depth and
// format the properties name. Depths below 8 bits are left alone.
void draw_picture(BYTE* base, const GXDisplayProperties& properties, int frame);

} // namespace gxgame
