// Where windows are: rectangles, moving, sizing, z-order, showing, hit tests and coordinates.
#include "message_queue.h"
#include "window_frame.h"
#include "window_layout.h"

#include <ce/errors.h>
#include <ce/kernel.h>

#include <algorithm>
#include <vector>

using namespace gwes;

namespace {

constexpr WPARAM kSizeRestored = 0;

bool contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The deepest shown window at P below W (W itself when no child has it).
HWND deepest_at(const WindowManager& wm, HWND h, POINT p) {
    for (;;) {
        const Window* w = wm.find(h);
        HWND next = nullptr;
        // A point on the frame belongs to the window itself, even if a child's rectangle reaches
        // under it.
        if (!contains(client_screen_rect(*w), p)) return h;
        // Children are listed front to back, so the first match is the one on top. Each round of
        // the outer loop goes down one level.
        for (HWND c : w->children) {
            const Window* child = wm.find(c);
            if (child && child->visible() && contains(child->rect, p)) {
                next = c;
                break;
            }
        }
        if (!next) return h;
        h = next;
    }
}

// Keeps the windows OWNER owns (and theirs) just above it, in their order.
void lift_owned(WindowManager& wm, HWND owner) {
    auto& list = wm.top_level;
    std::vector<HWND> owned;
    // Follows each window's chain of owners, so windows owned by an owned window are found as
    // well. They are collected first because the list can't be changed while it is being walked.
    for (HWND h : list)
        for (const Window* w = wm.find(h); w && w->owner; w = wm.find(w->owner))
            if (w->owner == owner) {
                owned.push_back(h);
                break;
            }
    if (owned.empty()) return;
    for (HWND h : owned)
        list.erase(std::remove(list.begin(), list.end(), h), list.end());
    // The front of the list is the top, so inserting before the owner puts them above it. With C
    // and D owned by A, the list A B C D becomes C D A B.
    list.insert(std::find(list.begin(), list.end(), owner), owned.begin(), owned.end());
}

// Puts W at its new place in the z-order of its siblings.
void restack(WindowManager& wm, Window& w, HWND after) {
    auto& list = wm.siblings_of(w.parent);
    // Taken out first, so that the places searched for below are those among the other siblings.
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
    // The topmost style has to be settled before the place is chosen, because the search below
    // reads it.
    if (after == HWND_TOPMOST) w.ex_style |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) w.ex_style &= ~WS_EX_TOPMOST;
    auto at = list.begin();
    if (after == HWND_BOTTOM) {
        at = list.end();
    } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        // An ordinary top-level window goes to the front of the ordinary ones, below the topmost:
        // with T topmost, raising B in T A B gives T B A. Children and topmost windows go to the
        // very front.
        if (!w.parent && !(w.ex_style & WS_EX_TOPMOST))
            at = std::find_if(list.begin(), list.end(), [&](HWND h) {
                const Window* other = wm.find(h);
                return !other || !(other->ex_style & WS_EX_TOPMOST);
            });
    } else {
        at = std::find(list.begin(), list.end(), after);
        // W goes directly behind AFTER, or to the front if AFTER isn't in the list.
        at = at == list.end() ? list.begin() : at + 1;
    }
    list.insert(at, w.handle);
    if (!w.parent) lift_owned(wm, w.handle);
}

// What SetWindowPos did under the lock, kept so that the messages about it can be sent after the
// lock is released.
struct PosChange {
    bool moved = false;
    bool sized = false;
    bool shown = false;
    bool hidden = false;
    LONG width = 0, height = 0;
    LONG x = 0, y = 0; // in the parent's client coordinates
};

} // namespace

CEAPI BOOL GetWindowRect(HWND window, LPRECT rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WmLock wm;
    Window* w = window_of(*wm, window);
    if (!w) return FALSE;
    *rect = w->rect;
    return TRUE;
}

CEAPI BOOL GetClientRect(HWND window, LPRECT rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WmLock wm;
    Window* w = window_of(*wm, window);
    if (!w) return FALSE;
    // Only the size survives: client coordinates start at the client area's own corner, so left
    // and top are 0.
    RECT client = client_screen_rect(*w);
    *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
    return TRUE;
}

CEAPI BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags) {
    PosChange change;
    {
        WmLock wm;
        Window* w = window_of(*wm, window);
        if (!w) return FALSE;
        // Checked before anything changes, so a bad AFTER leaves the window as it was. A real
        // handle must name a sibling, since z-order exists only among windows with the same
        // parent.
        if (!(flags & SWP_NOZORDER) && after != HWND_TOP && after != HWND_BOTTOM && after != HWND_TOPMOST &&
            after != HWND_NOTOPMOST) {
            Window* a = window_of(*wm, after);
            if (!a || a->parent != w->parent) {
                if (a) SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
        }
        Window* p = wm->find(w->parent);
        // Rectangles are stored in screen coordinates, but x and y count from the parent's client
        // corner. With that corner at (50, 80), a position of (10, 5) becomes (60, 85); a
        // top-level window's origin is (0, 0).
        POINT origin = client_origin(p);
        LONG ox = origin.x, oy = origin.y;
        RECT old = w->rect;
        // Must be read before the style changes below, to know whether the old place needs
        // repainting.
        bool was_shown = shown(*wm, *w);
        RECT next = old;
        if (!(flags & SWP_NOMOVE)) {
            next.left = ox + x;
            next.top = oy + y;
        }
        LONG cx = (flags & SWP_NOSIZE) ? old.right - old.left : std::max(width, 0);
        LONG cy = (flags & SWP_NOSIZE) ? old.bottom - old.top : std::max(height, 0);
        next.right = next.left + cx;
        next.bottom = next.top + cy;
        change.moved = next.left != old.left || next.top != old.top;
        change.sized = cx != old.right - old.left || cy != old.bottom - old.top;
        change.width = cx;
        change.height = cy;
        change.x = next.left - ox;
        change.y = next.top - oy;
        // The shift comes first because the next two lines build the right and bottom edges from
        // the left and top it leaves.
        if (change.moved) shift_subtree(*wm, *w, next.left - old.left, next.top - old.top);
        w->rect.right = w->rect.left + cx;
        w->rect.bottom = w->rect.top + cy;
        if (!(flags & SWP_NOZORDER)) restack(*wm, *w, after);
        // Showing a visible window or hiding a hidden one counts as no change, so no WM_SHOWWINDOW
        // follows.
        if ((flags & SWP_SHOWWINDOW) && !w->visible()) {
            w->style |= WS_VISIBLE;
            change.shown = true;
        }
        if ((flags & SWP_HIDEWINDOW) && w->visible()) {
            w->style &= ~WS_VISIBLE;
            change.hidden = true;
        }
        bool now_shown = shown(*wm, *w);
        // Any call without SWP_NOZORDER counts as a change, even if the order ends up the same.
        bool changed =
            change.moved || change.sized || change.shown || change.hidden || !(flags & SWP_NOZORDER);
        if (changed && !(flags & SWP_NOREDRAW)) {
            if (was_shown) invalidate_screen_area(*wm, old); // what it uncovered
            if (now_shown) invalidate_screen_area(*wm, w->rect);
        }
        // A style change the frame shows (an OK button) is drawn now.
        if ((flags & SWP_FRAMECHANGED) && now_shown && !(flags & SWP_NOREDRAW)) invalidate_frame(*wm, *w);
    }
    // Sent without the lock, so handlers can call back into the window functions. Size and
    // position travel as two 16-bit halves of LPARAM.
    if (change.shown || change.hidden) SendMessageW(window, WM_SHOWWINDOW, change.shown ? TRUE : FALSE, 0);
    if (change.sized) SendMessageW(window, WM_SIZE, kSizeRestored, MAKELONG(change.width, change.height));
    if (change.moved) SendMessageW(window, WM_MOVE, 0, MAKELONG(change.x, change.y));
    if (change.shown && !(flags & SWP_NOACTIVATE)) {
        WmLock wm;
        // Looked up again because a handler of the messages above may have destroyed the window.
        Window* w = wm->find(window);
        if (w && !w->parent) wm->active = window;
    }
    return TRUE;
}

CEAPI BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

CEAPI BOOL ShowWindow(HWND window, int command) {
    bool was_visible;
    {
        WmLock wm;
        Window* w = window_of(*wm, window);
        if (!w) return FALSE;
        // The result reports whether the window was visible before, not whether the call
        // succeeded.
        was_visible = w->visible();
    }
    bool show = command != SW_HIDE;
    bool activate =
        command != SW_HIDE && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_MINIMIZE;
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    if (!activate) flags |= SWP_NOACTIVATE;
    // Skipped when the window is already in the wanted state, but a visible top-level window is
    // still made active below.
    if (show != was_visible) SetWindowPos(window, nullptr, 0, 0, 0, 0, flags);
    if (activate) {
        WmLock wm;
        Window* w = wm->find(window);
        if (w && !w->parent) wm->active = window;
    }
    return was_visible ? TRUE : FALSE;
}

CEAPI HWND WindowFromPoint(POINT point) {
    WmLock wm;
    // The list runs front to back, so the first visible window containing the point is the one the
    // user sees there.
    for (HWND h : wm->top_level) {
        const Window* w = wm->find(h);
        if (w && w->visible() && contains(w->rect, point)) return deepest_at(*wm, h, point);
    }
    return nullptr;
}

CEAPI HWND ChildWindowFromPoint(HWND parent, POINT point) {
    WmLock wm;
    Window* p = window_of(*wm, parent);
    if (!p) return nullptr;
    POINT origin = client_origin(p);
    POINT screen{point.x + origin.x, point.y + origin.y};
    if (!contains(p->rect, screen)) return nullptr;
    // A point on the parent's frame gives the parent, while one outside the parent altogether
    // gives null.
    if (!contains(client_screen_rect(*p), screen)) return parent;
    for (HWND c : p->children) {
        const Window* child = wm->find(c);
        // Unlike WindowFromPoint, this also finds hidden children and looks only at direct ones.
        if (child && contains(child->rect, screen)) return c;
    }
    return parent;
}

CEAPI BOOL ScreenToClient(HWND window, LPPOINT point) {
    WmLock wm;
    Window* w = window_of(*wm, window);
    if (!w || !point) return FALSE;
    POINT origin = client_origin(w);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

CEAPI BOOL ClientToScreen(HWND window, LPPOINT point) {
    WmLock wm;
    Window* w = window_of(*wm, window);
    if (!w || !point) return FALSE;
    POINT origin = client_origin(w);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

CEAPI int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    WmLock wm;
    // A null handle stands for the screen, whose origin is (0, 0); a handle that isn't null must
    // name a window.
    Window* a = from ? window_of(*wm, from) : nullptr;
    Window* b = to ? window_of(*wm, to) : nullptr;
    if ((from && !a) || (to && !b)) return 0;
    POINT oa = client_origin(a), ob = client_origin(b);
    // The shift is the same for every point. From a client corner at (100, 50) to one at (30, 20)
    // it is (70, 30), so (5, 5) becomes (75, 35).
    LONG dx = oa.x - ob.x, dy = oa.y - ob.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Two windows with the same origin give a valid result of 0, so the error is cleared to let
    // callers tell that from a failure.
    SetLastError(0);
    return MAKELONG(WORD(dx), WORD(dy));
}
