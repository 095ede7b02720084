// Where the settings window puts its pages, and how its scroll bars move them: worked out from
// sizes alone, so that the window procedure only applies the results.
#pragma once

#include <ce/types.h>

namespace applet {

// The screen's logical pixels per inch along each axis.
struct LogicalPixels {
    LONG x = 96, y = 96;
};

// The area the pages need and the tab control's rectangle, in the window's client pixels.
struct PageGeometry {
    LONG needed_width = 0, needed_height = 0;
    LONG tab_x = 0, tab_y = 0, tab_width = 0, tab_height = 0;
};
PageGeometry page_geometry(bool landscape, bool pocket_pc, LogicalPixels pixels);

// One scroll bar's range 0 .. maximum with its page; absent when the pages fit that way.
struct BarPlan {
    bool shown = false;
    LONG maximum = 0, page = 0;
};
struct ScrollPlan {
    BarPlan horizontal, vertical;
};
// For a client area of CLIENT_WIDTH x CLIENT_HEIGHT measured without scroll bars, whose bars are
// VBAR_WIDTH and HBAR_HEIGHT thick.
ScrollPlan scroll_plan(const PageGeometry& pages, LONG client_width, LONG client_height, LONG vbar_width,
                       LONG hbar_height);

// A scroll bar's state and the request of WM_HSCROLL/WM_VSCROLL (an SB_ code and, for the thumb,
// its position); LINE is one line's length. The new position, kept in [minimum, maximum - page].
struct BarState {
    LONG minimum = 0, maximum = 0, page = 0, position = 0;
};
LONG scrolled_position(const BarState& bar, int request, LONG thumb, LONG line);

} // namespace applet
