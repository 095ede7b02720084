// What cesim reads of the device's dialogs and controls, as a person sees them: the caption's
// buttons, the lists' items and selections, the buttons' checks, the windows' scroll bars.
#pragma once

#include <ce/window.h>

#include <optional>
#include <string>
#include <vector>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

enum class FrameButton { Ok, Help, Close };
// Where WINDOW's caption shows BUTTON on the screen; nothing when it has none.
CEHOST_API std::optional<RECT> frame_button(HWND window, FrameButton button);

struct ListContents {
    std::vector<std::u16string> items;
    int selected = -1;
    bool dropped = false;          // a combo box's list is open
    std::optional<RECT> drop_rows; // the open list's client area on the screen
    int row_height = 0;
    int top = 0;         // the first item the rows show
    HWND list = nullptr; // the open list's window (a combo box's) or the list box
};
// A list box's or combo box's items; nothing for another window.
CEHOST_API std::optional<ListContents> list_contents(HWND control);
// A check box's or radio button's check (BST_); nothing for another window.
CEHOST_API std::optional<UINT> button_check(HWND control);

// A window's scroll bar as drawn: its parts on the screen and the thumb's travel; nothing when
// the window has no such bar.
struct ScrollBarView {
    RECT back_arrow{}, back_page{}, thumb{}, forward_page{}, forward_arrow{};
    int min = 0, max = 0, page = 0, pos = 0;
    LONG travel = 0; // pixels the thumb can move
    int limit = 0;   // the highest position
};
CEHOST_API std::optional<ScrollBarView> scroll_bar_view(HWND window, bool vertical);

} // namespace cehost
