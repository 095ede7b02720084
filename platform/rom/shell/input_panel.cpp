#include "input_panel.h"

#include <ce/gdi.h>
#include <ce/keybd.h>

#include <optional>
#include <string_view>

namespace shell {
namespace {

constexpr int kInputPanelColour = COLOR_BTNFACE, kKeyColour = COLOR_BTNSHADOW, kLabelColour = COLOR_BTNTEXT;
constexpr LONG kKeysPerRow = 10;
// One character a cell; neighbouring cells of one character are one wide key.
constexpr std::u16string_view kRows[] = {u"1234567890", u"qwertyuiop", u"asdfghjkl\b", u"zxcvbnm   "};
constexpr LONG kKeyRows = LONG(std::size(kRows));
constexpr char16_t kBackspace = char16_t(VK_BACK);
constexpr LPARAM kOneKeyPress = 1; // WM_CHAR's repeat count

struct Key {
    char16_t c;
    LONG first, last; // cells of its row
};

// The key holding cell COL of ROW.
Key key_of(LONG row, LONG col) {
    std::u16string_view cells = kRows[row];
    Key k{cells[size_t(col)], col, col};
    while (k.first > 0 && cells[size_t(k.first - 1)] == k.c)
        --k.first;
    while (k.last + 1 < kKeysPerRow && cells[size_t(k.last + 1)] == k.c)
        ++k.last;
    return k;
}

void paint(HDC dc, const RECT& client) {
    FillRect(dc, &client, GetSysColorBrush(kInputPanelColour));
    LONG key_w = (client.right - client.left) / kKeysPerRow, key_h = (client.bottom - client.top) / kKeyRows;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(kLabelColour));
    for (LONG row = 0; row < kKeyRows; ++row)
        for (LONG col = 0; col < kKeysPerRow; ++col) {
            Key k = key_of(row, col);
            if (k.first != col) continue;
            RECT key{k.first * key_w + 1, row * key_h + 1, (k.last + 1) * key_w - 1, (row + 1) * key_h - 1};
            RECT inside{key.left + 1, key.top + 1, key.right - 1, key.bottom - 1};
            FillRect(dc, &key, GetSysColorBrush(kKeyColour));
            FillRect(dc, &inside, GetSysColorBrush(kInputPanelColour));
            WCHAR own[2] = {k.c, 0};
            const WCHAR* label = k.c == kBackspace ? u"\u2190" : own; // an arrow to the left
            DrawTextW(dc, label, -1, &inside, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
}

// The character of the key at (X, Y) of a panel's client area WIDTH x HEIGHT.
std::optional<char16_t> key_at(LONG width, LONG height, LONG x, LONG y) {
    LONG key_w = width / kKeysPerRow, key_h = height / kKeyRows;
    if (key_w <= 0 || key_h <= 0 || x < 0 || y < 0) return std::nullopt;
    LONG col = x / key_w, row = y / key_h;
    if (col >= kKeysPerRow || row >= kKeyRows) return std::nullopt;
    return key_of(row, col).c;
}

} // namespace

LRESULT CALLBACK input_panel_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client{};
        GetClientRect(window, &client);
        if (dc) paint(dc, client);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        // The panel never takes the focus: what it types goes where the focus is.
        RECT client{};
        GetClientRect(window, &client);
        auto c =
            key_at(client.right, client.bottom, LONG(SHORT(LOWORD(lparam))), LONG(SHORT(HIWORD(lparam))));
        if (HWND focus = GetFocus(); c && focus) PostMessageW(focus, WM_CHAR, WPARAM(*c), kOneKeyPress);
        return 0;
    }
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace shell
