// "msctls_trackbar32": a thumb on a horizontal channel. The position stays in the range; the
// stylus drags the thumb or pages along the channel, the keys move by lines and pages, and the
// parent hears each move as WM_HSCROLL, each stroke or key ending with TB_ENDTRACK.
#include "control_data.h"

#include <ce/commctrl.h>
#include <ce/controls.h>
#include <ce/keybd.h>

#include <algorithm>
#include <utility>

namespace commctrl {
namespace {

// Runs a slider from one window procedure over a TrackState kept per window. Messages go to
// common_message first, and only those it leaves unanswered reach the switch. Stylus and key input
// work out a wanted position and hand it to move_to, which clamps, stores, repaints and notifies;
// the TBM_ setters change the state directly and notify nobody. Drawing and hit testing both
// derive their geometry afresh from track, so no layout is stored.
constexpr LONG kThumbWidth = 11;
constexpr LONG kMargin = 4;  // between the client's sides and the thumb's farthest centres
constexpr LONG kChannel = 4; // the channel's height
constexpr int kDefaultMax = 100;

struct TrackState {
    int min = 0, max = kDefaultMax, pos = 0;
    int page = kDefaultMax / 5, line = 1;
    bool dragging = false;
    LONG grab = 0; // where in the thumb the stylus took it
    HFONT font = nullptr;
};

TrackState& state(HWND w) {
    return state_of<TrackState>(w);
}

// The inner max is needed because std::clamp requires low <= high; a range whose max lies below
// its min collapses to min.
int clamp(const TrackState& s, int pos) {
    return std::clamp(pos, s.min, std::max(s.min, s.max));
}

// The thumb's centre runs from LEFT to RIGHT over the range.
struct Track {
    LONG left, right, top, bottom;
};
// Insets by 4 + 5 = 9 on each side, so a client 120 wide gives centres from 9 to 111. In a client
// too narrow for that, RIGHT is held at LEFT and the span is zero.
Track track(HWND w) {
    RECT c{};
    GetClientRect(w, &c);
    LONG left = kMargin + kThumbWidth / 2;
    return Track{left, std::max(left, c.right - kMargin - kThumbWidth / 2), c.top + 2, c.bottom - 2};
}

// Multiplies before dividing: with centres 9 to 111, position 50 of 0..100 lies at 9 + 50 * 102 /
// 100 = 60. An empty range puts the thumb at the left instead of dividing by zero.
LONG centre_of(const Track& t, const TrackState& s) {
    if (s.max <= s.min) return t.left;
    return t.left + LONG((long long)(s.pos - s.min) * (t.right - t.left) / (s.max - s.min));
}

int pos_at(const Track& t, const TrackState& s, LONG x) {
    if (t.right <= t.left || s.max <= s.min) return s.min;
    long long span = t.right - t.left, offset = std::clamp<LONG>(x - t.left, 0, t.right - t.left);
    // Adding half the span rounds to the nearest position: offset 46 of 102 over 0..10 gives (460
    // + 51) / 102 = 5, where plain division gives 4.
    return s.min + int((offset * (s.max - s.min) + span / 2) / span);
}

RECT thumb_rect(const Track& t, const TrackState& s) {
    LONG c = centre_of(t, s);
    return RECT{c - kThumbWidth / 2, t.top, c - kThumbWidth / 2 + kThumbWidth, t.bottom};
}

void paint(HWND w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    TrackState s = state(w);
    RECT client{};
    GetClientRect(w, &client);
    // The whole client is filled here, which is why the InvalidateRect calls elsewhere pass FALSE
    // and ask for no erase.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    Track t = track(w);
    LONG middle = (t.top + t.bottom) / 2;
    RECT channel{t.left - kThumbWidth / 2, middle - kChannel / 2, t.right + kThumbWidth / 2,
                 middle + kChannel / 2};
    FillRect(dc, &channel, GetSysColorBrush(COLOR_WINDOW));
    edge(dc, channel, false);
    RECT thumb = thumb_rect(t, s);
    FillRect(dc, &thumb, GetSysColorBrush(IsWindowEnabled(w) ? COLOR_BTNFACE : COLOR_GRAYTEXT));
    edge(dc, thumb, true);
    EndPaint(w, &ps);
}

// The send is synchronous, so the parent's handler runs before this returns. Only the two thumb
// codes carry the position, cut to 16 bits; for the others the parent has to ask with TBM_GETPOS.
void tell(HWND w, WORD code, int pos) {
    HWND parent = GetParent(w);
    if (!parent) parent = GetWindow(w, GW_OWNER);
    bool thumb = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
    if (parent)
        SendMessageW(parent, WM_HSCROLL, MAKELONG(code, thumb ? WORD(pos) : 0), reinterpret_cast<LPARAM>(w));
}

// Moves the thumb to POS (kept in the range) and says CODE when it moved, or always for the
// codes that end a move.
void move_to(HWND w, int pos, WORD code) {
    TrackState& s = state(w);
    int next = clamp(s, pos);
    bool moved = next != s.pos;
    // Stored before tell, so a parent that sends TBM_GETPOS from its handler reads the new
    // position.
    s.pos = next;
    if (moved) InvalidateRect(w, nullptr, FALSE);
    if (moved || code == TB_THUMBPOSITION) tell(w, code, next);
}

// Keys and the codes they send, the position each gives.
struct KeyMove {
    WPARAM key;
    WORD code;
    int (*to)(const TrackState& s);
};
constexpr KeyMove kKeys[] = {
    {VK_LEFT, TB_LINEUP, [](const TrackState& s) { return s.pos - s.line; }},
    {VK_UP, TB_LINEUP, [](const TrackState& s) { return s.pos - s.line; }},
    {VK_RIGHT, TB_LINEDOWN, [](const TrackState& s) { return s.pos + s.line; }},
    {VK_DOWN, TB_LINEDOWN, [](const TrackState& s) { return s.pos + s.line; }},
    {VK_PRIOR, TB_PAGEUP, [](const TrackState& s) { return s.pos - s.page; }},
    {VK_NEXT, TB_PAGEDOWN, [](const TrackState& s) { return s.pos + s.page; }},
    {VK_HOME, TB_TOP, [](const TrackState& s) { return s.min; }},
    {VK_END, TB_BOTTOM, [](const TrackState& s) { return s.max; }},
};

const KeyMove* key_move(WPARAM key) {
    for (const KeyMove& k : kKeys)
        if (k.key == key) return &k;
    return nullptr;
}

void pen_down(HWND w, LONG x) {
    SetFocus(w);
    TrackState& s = state(w);
    Track t = track(w);
    RECT thumb = thumb_rect(t, s);
    if (x >= thumb.left && x < thumb.right) {
        s.dragging = true;
        // Keeps the thumb from jumping to the stylus: taken at 63 with the centre at 60, the grab
        // is 3, and a move to 70 asks for a centre at 67.
        s.grab = x - centre_of(t, s);
        return;
    }
    bool before = x < thumb.left;
    move_to(w, s.pos + (before ? -s.page : s.page), before ? TB_PAGEUP : TB_PAGEDOWN);
}

void set_range(HWND w, int min, int max, bool redraw) {
    TrackState& s = state(w);
    s.min = min;
    s.max = max;
    // A position left outside is pulled in without a message to the parent: 80 under a new range
    // of 0..50 becomes 50.
    s.pos = clamp(s, s.pos);
    if (redraw) InvalidateRect(w, nullptr, FALSE);
}

} // namespace

LRESULT trackbar_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (auto common = common_message<TrackState>(w, message, wparam, lparam, paint)) return *common;
    switch (message) {
    case WM_LBUTTONDOWN:
        pen_down(w, SHORT(LOWORD(lparam)));
        return 0;
    case WM_MOUSEMOVE:
        if (state(w).dragging) {
            TrackState& s = state(w);
            move_to(w, pos_at(track(w), s, SHORT(LOWORD(lparam)) - s.grab), TB_THUMBTRACK);
        }
        return 0;
    case WM_LBUTTONUP: {
        TrackState& s = state(w);
        if (s.dragging) {
            s.dragging = false;
            // Says TB_THUMBPOSITION although the position is unchanged, since move_to lets that
            // code through; TB_ENDTRACK follows, also after a tap that only paged.
            move_to(w, s.pos, TB_THUMBPOSITION);
        }
        tell(w, TB_ENDTRACK, 0);
        return 0;
    }
    case WM_KEYDOWN:
        if (const KeyMove* k = key_move(wparam)) move_to(w, k->to(state(w)), k->code);
        return 0;
    case WM_KEYUP:
        if (key_move(wparam)) tell(w, TB_ENDTRACK, 0);
        return 0;
    case TBM_GETPOS:
        return state(w).pos;
    case TBM_GETRANGEMIN:
        return state(w).min;
    case TBM_GETRANGEMAX:
        return state(w).max;
    case TBM_SETPOS:
        state(w).pos = clamp(state(w), int(lparam));
        if (wparam) InvalidateRect(w, nullptr, FALSE);
        return 0;
    case TBM_SETRANGE:
        set_range(w, SHORT(LOWORD(lparam)), SHORT(HIWORD(lparam)), wparam != 0);
        return 0;
    case TBM_SETRANGEMIN:
        // The ends may cross between two calls: from 0..100, a minimum of 200 gives position 200,
        // and a maximum of 300 sent next leaves it there.
        set_range(w, int(lparam), state(w).max, wparam != 0);
        return 0;
    case TBM_SETRANGEMAX:
        set_range(w, state(w).min, int(lparam), wparam != 0);
        return 0;
    case TBM_SETPAGESIZE:
        return std::exchange(state(w).page, int(lparam));
    case TBM_GETPAGESIZE:
        return state(w).page;
    case TBM_SETLINESIZE:
        return std::exchange(state(w).line, int(lparam));
    case TBM_GETLINESIZE:
        return state(w).line;
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

} // namespace commctrl
