/*
 * Works out which part of a window is on screen and records what must be painted after a change.
 * Visibility is computed on demand: it starts from the window's rectangle and cuts pieces away
 * while climbing through the parents. Damage travels the other way, from a screen area into the
 * client coordinates of the shown windows it meets, then into their update regions, after which
 * the owning thread's queue is woken. All of it works on the manager's shared tree, so the caller
 * holds the lock throughout.
 */
#include "window_layout.h"

#include "window_frame.h"

#include <algorithm>

namespace gwes {
namespace {

// Subtracts from REGION the shown windows of LIST that lie above BELOW (earlier in the list).
void subtract_above(const WindowManager& wm, const std::vector<HWND>& list, HWND below, bool siblings_clip,
                    Region& region) {
    if (!siblings_clip) return;
    for (HWND h : list) {
        // Lists run topmost first, so the windows after BELOW lie beneath it and cannot cover it.
        if (h == below) return;
        const Window* other = wm.find(h);
        if (other && other->visible())
            region = Region::combine(region, Region(to_rectl(other->rect)), Region::Op::Diff);
    }
}

} // namespace

bool rects_equal(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool shown(const WindowManager& wm, const Window& w) {
    for (const Window* at = &w; at; at = wm.find(at->parent))
        if (!at->visible()) return false;
    return true;
}

Region visible_region(const WindowManager& wm, const Window& w) {
    if (!shown(wm, w)) return Region();
    Region region(to_rectl(w.rect));
    if (w.style & WS_CLIPCHILDREN)
        for (HWND h : w.children)
            if (const Window* c = wm.find(h); c && c->visible())
                region = Region::combine(region, Region(to_rectl(c->rect)), Region::Op::Diff);
    for (const Window* at = &w; at;) {
        const Window* parent = wm.find(at->parent);
        if (parent) {
            // Clipping is to the parent's client area, so a child never shows over its parent's
            // frame. The sibling style tested next is that of the window at this level, not of W.
            region = region.intersected(to_rectl(client_screen_rect(*parent)));
            subtract_above(wm, parent->children, at->handle, (at->style & WS_CLIPSIBLINGS) != 0, region);
        } else {
            subtract_above(wm, wm.top_level, at->handle, true, region);
        }
        at = parent;
    }
    return region;
}

void invalidate_window(WindowManager& wm, Window& w, const RECT* client_rect, bool erase) {
    RECT client = client_screen_rect(w);
    RECTL whole{0, 0, client.right - client.left, client.bottom - client.top};
    RECTL part = client_rect ? rect_intersect(to_rectl(*client_rect), whole) : whole;
    // This precedes the empty check so that a window without any client area still gets its frame
    // drawn.
    if (!client_rect) invalidate_frame(wm, w);
    if (rect_empty(part)) return;
    w.update = Region::combine(w.update, Region(part), Region::Op::Or);
    if (erase) w.erase = true;
    if (auto queue = queue_of(wm, w.thread_id)) queue->wake();
}

void invalidate_screen_area(WindowManager& wm, const RECT& area) {
    for (auto& [key, window] : wm.windows) {
        Window& w = *window;
        if (!shown(wm, w)) continue;
        RECTL meet = rect_intersect(to_rectl(w.rect), to_rectl(area));
        if (rect_empty(meet)) continue;
        RECT inner = client_screen_rect(w);
        RECTL in_client = rect_intersect(meet, to_rectl(inner));
        // Damage reaching outside the client area touches the frame. With the client's corner at
        // (10, 30), damage (0, 0)-(50, 50) marks the frame and leaves (0, 0)-(40, 20) in client
        // coordinates.
        if (!rect_contains(in_client, meet)) invalidate_frame(wm, w);
        if (rect_empty(in_client)) continue;
        RECT client{in_client.left - inner.left, in_client.top - inner.top, in_client.right - inner.left,
                    in_client.bottom - inner.top};
        invalidate_window(wm, w, &client, true);
    }
}

void invalidate_all(WindowManager& wm) {
    for (auto& [key, window] : wm.windows)
        if (shown(wm, *window)) invalidate_window(wm, *window, nullptr, true);
}

void shift_subtree(WindowManager& wm, Window& w, LONG dx, LONG dy) {
    // Only screen rectangles move; update regions are in client coordinates and stay right.
    for (HWND h : wm.subtree(w.handle)) {
        Window* at = wm.find(h);
        if (!at) continue;
        at->rect.left += dx;
        at->rect.right += dx;
        at->rect.top += dy;
        at->rect.bottom += dy;
    }
}

} // namespace gwes
