#include "menu_layout.h"

#include <ce/menus.h>

#include <algorithm>

namespace gwes {
namespace {

// An alignment flag and where it puts the anchor on the menu's side, in halves of that side.
struct Alignment {
    UINT flag;
    LONG halves;
};
constexpr UINT kHorizontalMask = TPM_CENTERALIGN | TPM_RIGHTALIGN;
constexpr Alignment kHorizontal[] = {{TPM_LEFTALIGN, 0}, {TPM_CENTERALIGN, 1}, {TPM_RIGHTALIGN, 2}};
constexpr UINT kVerticalMask = TPM_VCENTERALIGN | TPM_BOTTOMALIGN;
constexpr Alignment kVertical[] = {{TPM_TOPALIGN, 0}, {TPM_VCENTERALIGN, 1}, {TPM_BOTTOMALIGN, 2}};

// How far before the anchor the menu starts; a combination the table lacks aligns as the first.
template <size_t N> LONG offset(const Alignment (&table)[N], UINT flags, UINT mask, LONG side) {
    for (const Alignment& a : table)
        if ((flags & mask) == a.flag) return side * a.halves / 2;
    return 0;
}

// START of a span of SIZE moved as little as it takes to lie within [LOW, HIGH); the low end
// wins when it cannot.
LONG keep_within(LONG start, LONG size, LONG low, LONG high) {
    if (start + size > high) start = high - size;
    return std::max(start, low);
}

RECT sized(LONG left, LONG top, SIZE size) {
    return RECT{left, top, left + size.cx, top + size.cy};
}

} // namespace

LevelLayout lay_out_level(const std::vector<RowNeed>& rows, LONG text_height) {
    LevelLayout out;
    out.column = text_height;
    LONG caption = 0, accelerator = 0, y = kMenuBorder;
    for (const RowNeed& row : rows) {
        caption = std::max(caption, row.caption);
        accelerator = std::max(accelerator, row.accelerator);
    }
    out.caption_x = kMenuBorder + out.column;
    out.accelerator_right = out.caption_x + caption + (accelerator ? text_height + accelerator : 0);
    out.size.cx = out.accelerator_right + out.column + kMenuBorder;
    for (const RowNeed& row : rows) {
        LONG height = row.separator ? kMenuSeparatorRow : text_height + 2 * kMenuRowPad;
        out.rows.push_back(RECT{kMenuBorder, y, out.size.cx - kMenuBorder, y + height});
        y += height;
    }
    out.size.cy = y + kMenuBorder;
    return out;
}

RECT place_menu(SIZE size, POINT at, UINT flags, const RECT& screen) {
    LONG left = at.x - offset(kHorizontal, flags, kHorizontalMask, size.cx);
    LONG top = at.y - offset(kVertical, flags, kVerticalMask, size.cy);
    return sized(keep_within(left, size.cx, screen.left, screen.right),
                 keep_within(top, size.cy, screen.top, screen.bottom), size);
}

RECT place_cascade(SIZE size, const RECT& parent, const RECT& row, const RECT& screen) {
    LONG left = parent.right;
    if (left + size.cx > screen.right && parent.left - size.cx >= screen.left) left = parent.left - size.cx;
    return sized(keep_within(left, size.cx, screen.left, screen.right),
                 keep_within(row.top - kMenuBorder, size.cy, screen.top, screen.bottom), size);
}

} // namespace gwes
