/*
 * Places, draws and handles a square button centred in a bar. Nothing is remembered between calls:
 * the position comes from the client area and the panel's state is asked of the system each time.
 * Painting and tapping therefore agree only when given the same client area.
 */
#include "panel_button.h"

#include <ce/sip.h>
#include <ce/window.h>

namespace rom {
namespace {

constexpr LONG kKeyboardRows = 3, kKeyboardColumns = 5;

// SHOWS is written only on success; false means the system gave no panel information.
bool panel_shows(bool& shows) {
    SIPINFO info{};
    info.cbSize = sizeof info;
    if (!SipGetInfo(&info)) return false;
    shows = (info.fdwFlags & SIPF_ON) != 0;
    return true;
}

} // namespace

std::optional<RECT> panel_button(const RECT& client) {
    bool shows = false;
    if (!panel_shows(shows)) return std::nullopt;
    LONG side = client.bottom - client.top, middle = (client.left + client.right) / 2;
    // The right edge is counted from the left one, so an odd height still gives a square: height
    // 25 around 120 gives 108 to 133.
    return RECT{middle - side / 2, client.top, middle - side / 2 + side, client.bottom};
}

void paint_panel_button(HDC dc, const RECT& b) {
    HBRUSH ink = GetSysColorBrush(COLOR_MENUTEXT);
    LONG w = b.right - b.left, h = b.bottom - b.top;
    RECT board{b.left + w / 6, b.top + h / 4, b.right - w / 6, b.bottom - h / 4};
    for (RECT edge : {RECT{board.left, board.top, board.right, board.top + 1},
                      RECT{board.left, board.bottom - 1, board.right, board.bottom},
                      RECT{board.left, board.top, board.left + 1, board.bottom},
                      RECT{board.right - 1, board.top, board.right, board.bottom}})
        FillRect(dc, &edge, ink);
    // The keys: a grid of dots inside the frame.
    LONG kw = (board.right - board.left) / (kKeyboardColumns + 1),
         kh = (board.bottom - board.top) / (kKeyboardRows + 1);
    // Dividing by one more than the count keeps dots off the frame: a button 36 wide has a board
    // of 24, with dots centred at 4, 8, 12, 16 and 20.
    for (LONG row = 1; row <= kKeyboardRows; ++row)
        for (LONG col = 1; col <= kKeyboardColumns; ++col) {
            RECT key{board.left + col * kw - 1, board.top + row * kh - 1, board.left + col * kw + 1,
                     board.top + row * kh + 1};
            FillRect(dc, &key, ink);
        }
}

bool tap_panel_button(const RECT& client, POINT p) {
    auto button = panel_button(client);
    if (!button || p.x < button->left || p.x >= button->right || p.y < button->top || p.y >= button->bottom)
        return false;
    bool shows = false;
    panel_shows(shows);
    SipShowIM(shows ? SIPF_OFF : SIPF_ON);
    return true;
}

} // namespace rom
