// The geometry of a drawn pop-up menu: the rows of a level, where a level stands against the
// tracking point and its alignment flags, and where a sub-menu cascades; always on the screen.
#pragma once

#include <ce/types.h>

#include <vector>

namespace gwes {

constexpr LONG kMenuBorder = 1;       // the frame around a level
constexpr LONG kMenuRowPad = 2;       // above and below an item's text
constexpr LONG kMenuSeparatorRow = 5; // a separator's row; its line is in the middle

// What a level's rows need: each item's caption and accelerator widths (0 without one) and
// whether it is a separator; the font's cell height.
struct RowNeed {
    LONG caption = 0;
    LONG accelerator = 0;
    bool separator = false;
};

struct LevelLayout {
    SIZE size{};
    std::vector<RECT> rows;     // in the level's own coordinates, between the frame's sides
    LONG column = 0;            // the check mark's column on the left, and the arrow's on the right
    LONG caption_x = 0;         // where the captions begin
    LONG accelerator_right = 0; // where right-aligned accelerator texts end
};

// The rows of a level whose font cell is TEXT_HEIGHT high: an item TEXT_HEIGHT plus the padding,
// a separator kMenuSeparatorRow; as wide as the widest caption with the widest accelerator
// (a gap of TEXT_HEIGHT between them), a check column before and an arrow column after.
LevelLayout lay_out_level(const std::vector<RowNeed>& rows, LONG text_height);

// The top level of SIZE at AT as TPM_* FLAGS align it (left, centre, right; top, centre,
// bottom), moved as little as it takes to lie on SCREEN.
RECT place_menu(SIZE size, POINT at, UINT flags, const RECT& screen);
// A sub-menu of SIZE beside PARENT (a level, screen coordinates) with its first row level with
// ROW: to the right, or to the left when there is no room on the right; on SCREEN.
RECT place_cascade(SIZE size, const RECT& parent, const RECT& row, const RECT& screen);

} // namespace gwes
