// Drawing a level of a pop-up menu in the pop-up menu font and the menu colours: the frame, each
// row's caption and accelerator, check marks, separator lines, grey items, sub-menu arrows and
// the highlighted row.
#pragma once

#include "menu_layout.h"

#include <cehost/answers.h>

#include <ce/gdi.h>

#include <vector>

namespace gwes {

using MenuItems = std::vector<cehost::MenuRecordItem>;

// The layout of ITEMS measured with FONT (selected into DC meanwhile).
LevelLayout measure_level(HDC dc, HFONT font, const MenuItems& items);
// Draws the level on DC (its origin the level's top-left corner); SELECTED is the highlighted
// row, -1 for none.
void paint_level(HDC dc, HFONT font, const MenuItems& items, const LevelLayout& layout, int selected);

} // namespace gwes
