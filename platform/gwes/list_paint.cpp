/*
 * Measures, draws and finds the rows of a list, all of one height. Painting and list_row_at both
 * count from the model's first shown row, so they agree only if the caller gives both the height
 * for the font it draws with.
 */
#include "list_paint.h"

#include <ce/window.h>

namespace gwes {

constexpr LONG kRowPadding = 2;
constexpr LONG kTextIndent = 2;

LONG list_row_height(HDC dc) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    return tm.tmHeight + kRowPadding;
}

LONG list_row_height(HWND window, HFONT font) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    LONG h = list_row_height(dc);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return h;
}

void paint_list_rows(HDC dc, const RECT& client, const ListModel& model, LONG row_height) {
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    for (int i = model.top; i < int(model.items.size()); ++i) {
        LONG top = client.top + (i - model.top) * row_height;
        // Only a row that starts below the client area ends the loop; one cut off by the bottom
        // edge is still drawn.
        if (top >= client.bottom) break;
        RECT row{client.left, top, client.right, top + row_height};
        bool selected = i == model.selected;
        if (selected) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text{row.left + kTextIndent, row.top, row.right, row.bottom};
        const std::u16string& t = model.items[size_t(i)].text;
        DrawTextW(dc, t.c_str(), int(t.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

int list_row_at(const ListModel& model, LONG y, LONG row_height) {
    // A negative y must be caught first, since -5 / 18 rounds to 0 and would hit the top row. With
    // top 3 and height 18, y 40 gives item 3 + 2 = 5.
    if (y < 0 || row_height <= 0) return -1;
    int i = model.top + int(y / row_height);
    return model.valid(i) ? i : -1;
}

} // namespace gwes
