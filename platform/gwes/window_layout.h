// Geometry of the window tree: what shows on screen, and what needs painting after a change.
#pragma once

#include "window_manager.h"

namespace gwes {

inline RECTL to_rectl(const RECT& r) {
    return RECTL{r.left, r.top, r.right, r.bottom};
}
inline RECT to_rect(const RECTL& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}
bool rects_equal(const RECT& a, const RECT& b);

// Under the lock: W and all its ancestors are visible.
bool shown(const WindowManager& wm, const Window& w);
// Under the lock: what of W's area (the whole window, screen coordinates) is on screen: clipped
// to its ancestors, minus the windows above it (top-level ones always, child siblings with
// WS_CLIPSIBLINGS) and, with WS_CLIPCHILDREN, minus its visible children.
Region visible_region(const WindowManager& wm, const Window& w);

// Under the lock: every shown window whose area meets AREA (screen coordinates) gets that part
// to repaint, with its background erased; their threads are woken.
void invalidate_screen_area(WindowManager& wm, const RECT& area);
// Under the lock: W's whole client area needs painting (and, with ERASE, erasing).
void invalidate_window(WindowManager& wm, Window& w, const RECT* client_rect, bool erase);
// Under the lock: every window of the tree repaints (screen size or colours changed).
void invalidate_all(WindowManager& wm);

// Under the lock: moves W and its descendants by (DX, DY).
void shift_subtree(WindowManager& wm, Window& w, LONG dx, LONG dy);

} // namespace gwes
