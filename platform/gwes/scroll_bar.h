// A window's scroll bars: their parts, their drawing, and what taps on them send.
#pragma once

#include "window_frame.h"

namespace gwes {

// The parts of one bar along its length, in screen coordinates.
struct ScrollParts {
    RECT back_arrow{}, back_page{}, thumb{}, forward_page{}, forward_arrow{};
};
ScrollParts scroll_parts(const ScrollBar& bar, const RECT& area, bool vertical);
// The position a thumb whose leading edge stands at OFFSET pixels into the track shows.
int scroll_pos_at(const ScrollBar& bar, const RECT& area, bool vertical, LONG offset);
// The highest position the thumb can take.
int scroll_limit(const ScrollBar& bar);

// Draws WINDOW's bars (F's rectangles relative to the window) on its window DC.
void paint_scroll_bars(HWND window, HDC dc, const FrameLayout& f);

// A tap went down on a bar / moved / came up (screen coordinates); WM_HSCROLL or WM_VSCROLL
// follow with the SB_ code of the part.
void scroll_bar_down(HWND window, bool vertical, POINT screen);
void scroll_bar_move(HWND window, bool vertical, POINT screen);
void scroll_bar_up(HWND window, bool vertical, POINT screen);

} // namespace gwes
