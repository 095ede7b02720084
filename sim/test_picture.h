// The test picture: one fixed drawing, laid out on whatever size the screen has, that takes every
// kind of GDI drawing to the display driver: filled rectangles, brush blits, thin and wide
// lines, a polygon, a framed rectangle, blits from a memory bitmap (copied and stretched), text
// and colour gradients both ways.
#pragma once

#include <ce/gdi.h>

#include <string>

namespace cesim {

// Draws the picture on DC, a screen of WIDTH x HEIGHT pixels. False with ERROR naming the first
// GDI call that failed (what was drawn before it stays).
bool draw_test_picture(HDC dc, int width, int height, std::string& error);
// Draws, over the left half of the picture's black-to-white gradient, pixels black and white in turn (a
// checkerboard of single pixels): grey to the eye, averaged to grey by a zoom below 100 %, and so
// darkened by the product's darkening, which darkens only greys made of black and white.
bool draw_dither_band(HDC dc, int width, int height, std::string& error);

} // namespace cesim
