// ScrollWindowEx: the client area's pixels move on the screen, the strip they uncover is
// invalidated, and with SW_SCROLLCHILDREN the children move along.
#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/sync.h>
#include <ce/window.h>

#include <algorithm>
#include <vector>

namespace {

// Rectangles that merely touch do not meet; the result is then all zeros, which empty()
// recognises.
RECT meet(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return RECT{};
    return r;
}
bool empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
RECT moved(const RECT& r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The children whose rectangles meet AREA (client coordinates), with their rectangles there.
std::vector<std::pair<HWND, RECT>> children_in(HWND window, const RECT* area) {
    // The list is complete before the caller moves a child, so each is picked by its place before
    // the scroll.
    std::vector<std::pair<HWND, RECT>> out;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        POINT corner{r.left, r.top};
        ScreenToClient(window, &corner);
        RECT in_client{corner.x, corner.y, corner.x + r.right - r.left, corner.y + r.bottom - r.top};
        // Without an area, all the children are taken.
        if (!area || !empty(meet(in_client, *area))) out.emplace_back(c, in_client);
    }
    return out;
}

} // namespace

CEAPI int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                         LPRECT updated, UINT flags) {
    RECT client;
    if (!GetClientRect(window, &client)) return ERROR;
    RECT area = scroll ? meet(*scroll, client) : client;
    RECT keep = clip ? meet(*clip, client) : client;
    // Both the source and the destination of the scroll stay within this rectangle.
    area = meet(area, keep);
    // What the moved pixels cover, and the strips left behind.
    RECT landed = meet(moved(area, dx, dy), area);
    // What is uncovered is the area less the part the moved pixels land on: an area 0,0,100,200
    // scrolled by dy = -20 lands on 0,0,100,180 and uncovers 0,180,100,200.
    HRGN uncovered = CreateRectRgnIndirect(&area);
    HRGN covered = CreateRectRgnIndirect(&landed);
    CombineRgn(uncovered, uncovered, covered, RGN_DIFF);
    DeleteObject(covered);
    // A shift as large as the area leaves no pixels to copy, and the whole area counts as
    // uncovered.
    if (!empty(landed)) {
        HDC dc = GetDC(window);
        IntersectClipRect(dc, keep.left, keep.top, keep.right, keep.bottom);
        // The source is the landing rectangle moved back by the shift, which lies inside the area
        // by the way it was cut.
        BitBlt(dc, landed.left, landed.top, landed.right - landed.left, landed.bottom - landed.top, dc,
               landed.left - dx, landed.top - dy, SRCCOPY);
        ReleaseDC(window, dc);
    }
    if (flags & SW_SCROLLCHILDREN)
        for (auto& [child, r] : children_in(window, scroll))
            SetWindowPos(child, nullptr, r.left + dx, r.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT box{};
    int kind = GetRgnBox(uncovered, &box);
    if (flags & SW_INVALIDATE) {
        // The strip as its bounding rectangles: an L-shaped strip is two of them.
        RECT across = meet(
            RECT{area.left, dy > 0 ? area.top : landed.bottom, area.right, dy > 0 ? landed.top : area.bottom},
            area);
        // ACROSS is the strip above or below, ALONG the one at the side. An unshifted direction
        // gives an empty strip, which is skipped; a diagonal scroll gives two that overlap in a
        // corner.
        RECT along = meet(
            RECT{dx > 0 ? area.left : landed.right, area.top, dx > 0 ? landed.left : area.right, area.bottom},
            area);
        // An empty landing rectangle is all zeros and its edges say nothing about the strips.
        if (empty(landed)) across = area;
        for (const RECT& r : {across, along})
            if (!empty(r)) InvalidateRect(window, &r, (flags & SW_ERASE) ? TRUE : FALSE);
    }
    // The caller's region must already exist, as it receives a copy; the local one is deleted
    // below.
    if (update) CombineRgn(update, uncovered, nullptr, RGN_COPY);
    if (updated) *updated = box;
    DeleteObject(uncovered);
    return kind;
}
