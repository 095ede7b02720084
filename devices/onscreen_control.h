// The on-screen scroll control: an overlay over the virtual screen whose arrows pan the view, whose
// corners jump it to a corner, and whose centre drags the control and opens the pop-up menu. A
// hidden colour map of the picture tells which part a sample hit.
#pragma once

#include "engine/video_driver.h"

// The control's states; each but the idle one is also the region a press hit.
enum LXControlState : DWORD {
    LX_CONTROL_IDLE = 1,
    LX_CONTROL_MOVING = 2,
    LX_CONTROL_RIGHT = 3,
    LX_CONTROL_LEFT = 4,
    LX_CONTROL_UP = 5,
    LX_CONTROL_DOWN = 6,
    LX_CONTROL_TOP_LEFT = 7,
    LX_CONTROL_TOP_RIGHT = 8,
    LX_CONTROL_BOTTOM_LEFT = 9,
    LX_CONTROL_BOTTOM_RIGHT = 10,
    LX_CONTROL_ZOOM = 11,
};

// The region a hit-map colour (0x00BBGGRR) stands for; any colour not in the map is the centre.
DWORD LXControlRegionOfColour(COLORREF colour);
// Moves RECT inside BOUND: its left edge first, then the top, the right and the bottom, so a
// rectangle larger than BOUND ends on its right and bottom edges.
void LXShiftInside(RECT* rect, const RECT& bound);
// The pan of STATE (3-10) on VIEW in a WIDTH x HEIGHT virtual screen: a STEP toward an arrow, as far
// as the screen goes; a corner's state jumps to that corner. Zero for any other state.
POINT LXControlPan(DWORD state, const RECT& view, LONG width, LONG height, LONG step);
// The overlay image (an index of the icon table) of STATE.
ULONG LXControlImage(DWORD state, bool can_scroll);

// Makes the hit map if needed, stores STATE and shows its image. FALSE, the state unchanged, when
// the hit map cannot be made; when its bitmap or device context failed, the control also goes to
// (0, 0).
BOOL SetControlState(CLXVideoDriver& driver, DWORD state);
DWORD LXGetControlState();

// The input thread's part of a control sample (virtual X, Y as posted).
void LXOnscreenControlTouch(CLXVideoDriver& driver, DWORD flags, LONG x, LONG y);
// At each activation of the panel: shows the control (unless hidden or in touch-pad mode) and
// puts it at the view's bottom right the first time, else keeps it just inside the view.
void LXPlaceOnscreenControl(CLXVideoDriver& driver, BOOL first, bool shown);
// The control's move to hot spot (X, Y): kept on the virtual screen, the view scrolled to show it;
// kept inside the view when the view cannot scroll.
void LXMoveOnscreenControl(CLXVideoDriver& driver, LONG x, LONG y);
