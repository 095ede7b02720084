/*
 * Measures and paints one level of a pop-up menu. Measuring turns each item into the widths its
 * row needs and has the layout computed from them; painting takes that layout back and pairs rows
 * with items by index. Both split captions at the tab and use the same font and text flags, so
 * pass them the same items and font or the texts will not fit their rows.
 */
#include "menu_paint.h"

#include <ce/window.h>

#include <string>

namespace gwes {
namespace {

constexpr LONG kTickSteps = 7;  // the check mark: 1 x 2 pixel steps down, then up
constexpr LONG kArrowSteps = 4; // the arrow: columns 7, 5, 3 and 1 pixels high
constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER;

// The caption before a tab, and the accelerator text after it.
std::u16string caption_part(const std::u16string& text) {
    // Without a tab, find() gives npos and substr() returns the whole text.
    return text.substr(0, text.find(u'\t'));
}
std::u16string accelerator_part(const std::u16string& text) {
    size_t tab = text.find(u'\t');
    return tab == std::u16string::npos ? std::u16string() : text.substr(tab + 1);
}

LONG text_width(HDC dc, const std::u16string& text, UINT format) {
    // A width of 0 tells the layout that there is no accelerator, so it leaves no gap for one.
    if (text.empty()) return 0;
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), int(text.size()), &r, kTextFormat | DT_CALCRECT | format);
    return r.right - r.left;
}

void fill(HDC dc, LONG left, LONG top, LONG right, LONG bottom, int colour) {
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, GetSysColorBrush(colour));
}

// The tick, centred on (CX, CY).
void paint_tick(HDC dc, LONG cx, LONG cy, int colour) {
    for (LONG i = 0; i < kTickSteps; ++i) {
        // Over the seven columns y runs cy, cy+1, cy+2, then cy+1, cy, cy-1, cy-2: a short stroke
        // down and a longer one up.
        LONG y = i <= 2 ? cy + i : cy + 4 - i;
        fill(dc, cx - 3 + i, y - 1, cx - 2 + i, y + 1, colour);
    }
}

// The sub-menu arrow, pointing right, its tip's column at TIP_X - 1, centred on CY.
void paint_arrow(HDC dc, LONG tip_x, LONG cy, int colour) {
    for (LONG i = 0; i < kArrowSteps; ++i)
        fill(dc, tip_x - kArrowSteps + i, cy - 3 + i, tip_x - kArrowSteps + i + 1, cy + 4 - i, colour);
}

// Selects a font for a scope and puts the old one back on every way out; the DC must outlive it.
class SelectedFont {
  public:
    SelectedFont(HDC dc, HFONT font) : dc_(dc), old_(SelectObject(dc, font)) {}
    ~SelectedFont() { SelectObject(dc_, old_); }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

  private:
    HDC dc_;
    HGDIOBJ old_;
};

} // namespace

LevelLayout measure_level(HDC dc, HFONT font, const MenuItems& items) {
    SelectedFont selected(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    std::vector<RowNeed> rows;
    for (const cehost::MenuRecordItem& item : items)
        rows.push_back(item.separator
                           ? RowNeed{0, 0, true}
                           : RowNeed{text_width(dc, caption_part(item.caption), 0),
                                     text_width(dc, accelerator_part(item.caption), DT_NOPREFIX), false});
    return lay_out_level(rows, metrics.tmHeight);
}

void paint_level(HDC dc, HFONT font, const MenuItems& items, const LevelLayout& layout, int selected) {
    SelectedFont chosen(dc, font);
    const LONG w = layout.size.cx, h = layout.size.cy;
    // The background goes first, since the frame and rows are painted over it.
    fill(dc, 0, 0, w, h, COLOR_MENU);
    fill(dc, 0, 0, w, kMenuBorder, COLOR_WINDOWFRAME);
    fill(dc, 0, h - kMenuBorder, w, h, COLOR_WINDOWFRAME);
    fill(dc, 0, 0, kMenuBorder, h, COLOR_WINDOWFRAME);
    fill(dc, w - kMenuBorder, 0, w, h, COLOR_WINDOWFRAME);
    // Keeps the text from painting its own background over the highlight.
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < items.size() && i < layout.rows.size(); ++i) {
        const cehost::MenuRecordItem& item = items[i];
        const RECT& row = layout.rows[i];
        // A separator row from 1 to 6 gives 3, its middle pixel line.
        LONG cy = (row.top + row.bottom) / 2;
        if (item.separator) {
            fill(dc, row.left, cy, row.right, cy + 1, COLOR_BTNSHADOW);
            continue;
        }
        bool lit = int(i) == selected;
        if (lit) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        // Grey wins over the highlight: a selected grey item gets the lit row but keeps grey text.
        int ink = item.grey ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
        SetTextColor(dc, GetSysColor(ink));
        std::u16string caption = caption_part(item.caption), accelerator = accelerator_part(item.caption);
        // Both texts share this rectangle: the caption starts at its left, the accelerator ends at
        // its right.
        RECT text{layout.caption_x, row.top, layout.accelerator_right, row.bottom};
        DrawTextW(dc, caption.c_str(), int(caption.size()), &text, kTextFormat | DT_NOCLIP);
        if (!accelerator.empty())
            DrawTextW(dc, accelerator.c_str(), int(accelerator.size()), &text,
                      kTextFormat | DT_RIGHT | DT_NOPREFIX | DT_NOCLIP);
        if (item.checked) paint_tick(dc, kMenuBorder + layout.column / 2, cy, ink);
        // Half the arrow's width past the column's centre puts the arrow in the middle: with a
        // width of 100 and a column of 13 the tip is 95, and the arrow fills 91 to 94.
        if (item.popup) paint_arrow(dc, w - kMenuBorder - layout.column / 2 + kArrowSteps / 2, cy, ink);
    }
}

} // namespace gwes
