// Scroll bars of a window's frame: SCROLLINFO calls, the parts of a bar, drawing, and the SB_
// codes that taps on the arrows, the track and the thumb send.
#include "scroll_bar.h"

#include "window_layout.h"

#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/sync.h>
#include <ce/window.h>

#include <algorithm>

namespace gwes {
namespace {

constexpr LONG kMinThumbDivisor = 2; // the thumb is never shorter than half the bar's thickness

LONG length_of(const RECT& r, bool vertical) {
    return vertical ? r.bottom - r.top : r.right - r.left;
}
LONG thickness_of(const RECT& r, bool vertical) {
    return vertical ? r.right - r.left : r.bottom - r.top;
}
LONG start_of(const RECT& r, bool vertical) {
    return vertical ? r.top : r.left;
}
// The piece of AREA from FROM to TO along the bar.
RECT span(const RECT& area, bool vertical, LONG from, LONG to) {
    return vertical ? RECT{area.left, from, area.right, to} : RECT{from, area.top, to, area.bottom};
}
bool inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// START is a screen coordinate just past the back arrow, and LENGTH leaves out both arrows.
struct Track {
    LONG start = 0, length = 0, thumb = 0; // along the bar; thumb = its length (0: none)
};

// Arrows are square, but shrink to half the bar each when it is shorter than two of them. A bar 13
// thick and 200 long has a track of 174; with range 0 to 99 and page 25 its thumb is 174 * 25 /
// 100 = 43.
Track track_of(const ScrollBar& bar, const RECT& area, bool vertical) {
    LONG arrow = std::min(thickness_of(area, vertical), length_of(area, vertical) / 2);
    Track t;
    t.start = start_of(area, vertical) + arrow;
    t.length = std::max<LONG>(0, length_of(area, vertical) - 2 * arrow);
    if (bar.max <= bar.min) return t;
    LONG range = LONG(bar.max) - bar.min + 1;
    // Without a page the thumb is as long as the bar is thick. The product is taken in 64 bits
    // because a large page would overflow 32.
    LONG thumb = bar.page ? LONG(int64_t(t.length) * LONG(bar.page) / range) : thickness_of(area, vertical);
    // The track's length is applied last, so on a very short bar it wins over the minimum.
    t.thumb = std::min(t.length, std::max(thumb, thickness_of(area, vertical) / kMinThumbDivisor));
    return t;
}

// WHICH becomes an index into the window's bars, so other values must be turned away here.
ScrollBar* bar_of(Window& w, int which) {
    if (which != SB_HORZ && which != SB_VERT) return nullptr;
    return &w.scroll[which];
}

// std::clamp needs an upper bound no lower than the lower one, hence the inner max.
int clamp_pos(const ScrollBar& bar, int pos) {
    return std::clamp(pos, bar.min, std::max(bar.min, scroll_limit(bar)));
}

// The position travels in the high word, so just its low 16 bits arrive; a handler with a larger
// range reads nTrackPos through GetScrollInfo. Callers let go of the window lock first, since this
// runs the window's procedure.
void send_scroll(HWND window, bool vertical, int code, int pos) {
    SendMessageW(window, vertical ? WM_VSCROLL : WM_HSCROLL, MAKELONG(WORD(code), WORD(pos)), 0);
}

// Under the lock: the bar, its area and the window, for a tap.
struct Grip {
    // A copy, so the parts can be worked out after the lock is released.
    ScrollBar bar;
    RECT area{};
    bool found = false;
};
// FOUND stays false when the window is gone or its layout gives this bar no length. The window may
// vanish after the return, so callers that change it look it up again.
Grip grip_of(HWND window, bool vertical) {
    WmLock wm;
    Grip g;
    Window* w = wm->find(window);
    if (!w) return g;
    FrameLayout f = frame_layout(*w);
    g.area = vertical ? f.vscroll : f.hscroll;
    g.bar = w->scroll[vertical ? SB_VERT : SB_HORZ];
    g.found = length_of(g.area, vertical) > 0;
    return g;
}

void arrow(HDC dc, const RECT& r, bool vertical, bool back) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = r;
    HBRUSH dark = GetSysColorBrush(COLOR_BTNSHADOW);
    RECT b{edge.left, edge.bottom - 1, edge.right, edge.bottom},
        rt{edge.right - 1, edge.top, edge.right, edge.bottom};
    FillRect(dc, &b, dark);
    FillRect(dc, &rt, dark);
    // A small triangle: rows of 1, 3, 5 pixels (or columns, across), pointing back or forward.
    LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
    for (LONG i = 0; i < 3; ++i) {
        // A back arrow runs from a one-pixel tip at -1 to a five-pixel base at +1 around the
        // centre; a forward arrow is its mirror image.
        LONG along = back ? i - 1 : 1 - i;
        RECT step = vertical ? RECT{cx - i, cy + along, cx + i + 1, cy + along + 1}
                             : RECT{cx + along, cy - i, cx + along + 1, cy + i + 1};
        FillRect(dc, &step, ink);
    }
}

} // namespace

// With a page, the last position is the one whose page ends at the maximum: range 0 to 99 with
// page 25 stops at 75. A page larger than the range would give less than the minimum, so the
// result is held there.
int scroll_limit(const ScrollBar& bar) {
    int limit = bar.page ? bar.max - int(bar.page) + 1 : bar.max;
    return std::max(limit, bar.min);
}

// The parts lie end to end and cover the whole bar. Without a thumb, back_page takes the entire
// track while thumb and forward_page stay empty.
ScrollParts scroll_parts(const ScrollBar& bar, const RECT& area, bool vertical) {
    ScrollParts p;
    Track t = track_of(bar, area, vertical);
    LONG a0 = start_of(area, vertical), end = a0 + length_of(area, vertical);
    p.back_arrow = span(area, vertical, a0, t.start);
    p.forward_arrow = span(area, vertical, t.start + t.length, end);
    if (!t.thumb) {
        p.back_page = span(area, vertical, t.start, t.start + t.length);
        return p;
    }
    int limit = scroll_limit(bar);
    LONG room = t.length - t.thumb;
    // The thumb moves over the track left free by its own length: with 131 pixels free and a limit
    // of 75, position 30 puts it at 131 * 30 / 75 = 52. A limit equal to the minimum would divide
    // by zero, so the thumb then rests at the start.
    LONG at =
        limit > bar.min ? LONG(int64_t(room) * (clamp_pos(bar, bar.pos) - bar.min) / (limit - bar.min)) : 0;
    LONG thumb = t.start + at;
    p.back_page = span(area, vertical, t.start, thumb);
    p.thumb = span(area, vertical, thumb, thumb + t.thumb);
    p.forward_page = span(area, vertical, thumb + t.thumb, t.start + t.length);
    return p;
}

// The inverse of the thumb placement in scroll_parts: offset 52 of 131 free pixels with limit 75
// gives (52 * 75 + 65) / 131 = 30. It yields the minimum when the thumb has no room or there is
// one position.
int scroll_pos_at(const ScrollBar& bar, const RECT& area, bool vertical, LONG offset) {
    Track t = track_of(bar, area, vertical);
    LONG room = t.length - t.thumb;
    int limit = scroll_limit(bar);
    if (room <= 0 || limit <= bar.min) return bar.min;
    LONG at = std::clamp<LONG>(offset, 0, room);
    // Rounded to the nearest position.
    return bar.min + int((int64_t(at) * (limit - bar.min) + room / 2) / room);
}

void paint_scroll_bars(HWND window, HDC dc, const FrameLayout& f) {
    ScrollBar bars[2];
    {
        // Both bars are copied so that the drawing below runs without the window lock.
        WmLock wm;
        Window* w = wm->find(window);
        if (!w) return;
        bars[0] = w->scroll[SB_HORZ];
        bars[1] = w->scroll[SB_VERT];
    }
    for (bool vertical : {false, true}) {
        const RECT& area = vertical ? f.vscroll : f.hscroll;
        if (length_of(area, vertical) <= 0) continue;
        ScrollParts p = scroll_parts(bars[vertical ? 1 : 0], area, vertical);
        RECT track = vertical ? RECT{area.left, p.back_arrow.bottom, area.right, p.forward_arrow.top}
                              : RECT{p.back_arrow.right, area.top, p.forward_arrow.left, area.bottom};
        FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
        arrow(dc, p.back_arrow, vertical, true);
        arrow(dc, p.forward_arrow, vertical, false);
        if (length_of(p.thumb, vertical) > 0) {
            FillRect(dc, &p.thumb, GetSysColorBrush(COLOR_BTNFACE));
            RECT b{p.thumb.left, p.thumb.bottom - 1, p.thumb.right, p.thumb.bottom};
            RECT r{p.thumb.right - 1, p.thumb.top, p.thumb.right, p.thumb.bottom};
            FillRect(dc, &b, GetSysColorBrush(COLOR_BTNSHADOW));
            FillRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        }
    }
    // When both bars show, neither covers the square where they meet, so it is filled here.
    if ((f.vscroll.right > f.vscroll.left) && (f.hscroll.bottom > f.hscroll.top)) {
        RECT corner{f.vscroll.left, f.hscroll.top, f.vscroll.right, f.hscroll.bottom};
        FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
}

void scroll_bar_down(HWND window, bool vertical, POINT p) {
    Grip g = grip_of(window, vertical);
    if (!g.found) return;
    ScrollParts parts = scroll_parts(g.bar, g.area, vertical);
    if (inside(parts.thumb, p)) {
        WmLock wm;
        if (Window* w = wm->find(window)) {
            // The distance from the thumb's leading edge to the tap keeps the thumb from jumping
            // under the pen. A value of 0 or more also marks a drag as under way; nothing is sent
            // until the position changes.
            w->drag_from = (vertical ? p.y - parts.thumb.top : p.x - parts.thumb.left);
            w->scroll[vertical ? SB_VERT : SB_HORZ].track = g.bar.pos;
        }
        return;
    }
    // The same codes serve horizontal bars, where SB_LINEUP and SB_PAGEUP equal SB_LINELEFT and
    // SB_PAGELEFT.
    int code = inside(parts.back_arrow, p)      ? SB_LINEUP
               : inside(parts.forward_arrow, p) ? SB_LINEDOWN
               : inside(parts.back_page, p)     ? SB_PAGEUP
               : inside(parts.forward_page, p)  ? SB_PAGEDOWN
                                                : -1;
    if (code >= 0) send_scroll(window, vertical, code, 0);
}

void scroll_bar_move(HWND window, bool vertical, POINT p) {
    Grip g = grip_of(window, vertical);
    int pos;
    {
        WmLock wm;
        Window* w = wm->find(window);
        // A negative drag_from means that the tap did not start on a thumb, so moves are ignored.
        if (!w || w->drag_from < 0 || !g.found) return;
        Track t = track_of(g.bar, g.area, vertical);
        LONG along = (vertical ? p.y : p.x) - t.start - w->drag_from;
        pos = scroll_pos_at(g.bar, g.area, vertical, along);
        ScrollBar& bar = w->scroll[vertical ? SB_VERT : SB_HORZ];
        // Moves within the same position send nothing. Only the track position changes here; the
        // bar's own position waits for the application to set it.
        if (bar.track == pos) return;
        bar.track = pos;
    }
    send_scroll(window, vertical, SB_THUMBTRACK, pos);
}

void scroll_bar_up(HWND window, bool vertical, POINT p) {
    // The release point counts as a last move, so the final position includes it.
    scroll_bar_move(window, vertical, p);
    bool dragged;
    int pos = 0;
    {
        WmLock wm;
        Window* w = wm->find(window);
        if (!w) return;
        dragged = w->drag_from >= 0;
        pos = w->scroll[vertical ? SB_VERT : SB_HORZ].track;
        w->drag_from = -1;
    }
    if (dragged) send_scroll(window, vertical, SB_THUMBPOSITION, pos);
    // Follows each release, whether it ended a drag or a tap on an arrow or the track.
    send_scroll(window, vertical, SB_ENDSCROLL, 0);
}

} // namespace gwes

using namespace gwes;

// Range, page and position are applied in that order because each limits the next. All are checked
// again whichever fields the mask names: shrinking the range alone can pull the page and position
// in. Returns the position actually kept, or 0 on failure.
CEAPI int SetScrollInfo(HWND window, int which, LPCSCROLLINFO info, BOOL redraw) {
    if (!info || info->cbSize != sizeof(SCROLLINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WmLock wm;
    Window* w = window_of(*wm, window);
    if (!w) return 0;
    ScrollBar* bar = bar_of(*w, which);
    if (!bar) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (info->fMask & SIF_RANGE) {
        bar->min = info->nMin;
        // A maximum below the minimum leaves a single position: 10 to 5 becomes 10 to 10.
        bar->max = std::max(info->nMin, info->nMax);
    }
    UINT range = UINT(int64_t(bar->max) - bar->min + 1);
    if (info->fMask & SIF_PAGE) bar->page = info->nPage;
    bar->page = std::min(bar->page, range);
    if (info->fMask & SIF_POS) bar->pos = info->nPos;
    bar->pos = clamp_pos(*bar, bar->pos);
    if (redraw) invalidate_frame(*wm, *w);
    return bar->pos;
}

// Writes just the fields that the mask names; the others keep the caller's values.
CEAPI BOOL GetScrollInfo(HWND window, int which, LPSCROLLINFO info) {
    if (!info || info->cbSize != sizeof(SCROLLINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WmLock wm;
    Window* w = window_of(*wm, window);
    if (!w) return FALSE;
    ScrollBar* bar = bar_of(*w, which);
    if (!bar) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (info->fMask & SIF_RANGE) info->nMin = bar->min, info->nMax = bar->max;
    if (info->fMask & SIF_PAGE) info->nPage = bar->page;
    if (info->fMask & SIF_POS) info->nPos = bar->pos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = w->drag_from >= 0 ? bar->track : bar->pos;
    return TRUE;
}

// The old position must be read before it is replaced. A result of 0 may be a position or a
// failure.
CEAPI int SetScrollPos(HWND window, int which, int pos, BOOL redraw) {
    int old = GetScrollPos(window, which);
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(window, which, &info, redraw);
    return old;
}

CEAPI int GetScrollPos(HWND window, int which) {
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(window, which, &info) ? info.nPos : 0;
}

CEAPI BOOL SetScrollRange(HWND window, int which, int min, int max, BOOL redraw) {
    SCROLLINFO info{sizeof info, SIF_RANGE, min, max, 0, 0, 0};
    // SetScrollInfo returns a position, where 0 is valid, so failure is told by the last error,
    // which has to be cleared first.
    SetLastError(0);
    SetScrollInfo(window, which, &info, redraw);
    return GetLastError() == 0 ? TRUE : FALSE;
}
