// "SysTabControl32": the items, the selection, the display area inside the frame beside the row
// of tabs, and taps on the tabs telling the parent through WM_NOTIFY.
#include "control_data.h"

#include <ce/commctrl.h>
#include <ce/controls.h>
#include <ce/keybd.h>

#include <string>
#include <vector>

namespace commctrl {
namespace {

// Keeps a list of tabs with one selection and draws them in a row above or below a raised panel.
// The window procedure lets common_message answer painting, fonts and destruction first, then
// handles input and the TCM_ messages. No geometry is stored: painting, hit tests and rectangle
// queries measure the texts anew, so a changed text or font counts at the next use. Taps and arrow
// keys go through choose, which asks and tells the parent; the program's own messages change the
// selection without a notification.
constexpr LONG kFrame = 2;   // the display area lies this far inside the panel's edges
constexpr LONG kTextPad = 6; // on each side of a tab's text
constexpr LONG kRowPad = 6;  // a tab row is the font's height and this
constexpr LONG kRaise = 2;   // the selected tab stands out of the row by this

struct TabItem {
    std::u16string text;
    int image = -1;
    LPARAM param = 0;
};

struct TabState {
    std::vector<TabItem> items;
    // -1 while no tab is selected, as in an empty control or after the selected tab was deleted.
    int selected = -1;
    HFONT font = nullptr;
    DWORD version = 0;
};

TabState& state(HWND w) {
    return state_of<TabState>(w);
}

bool bottom_tabs(HWND w) {
    return (DWORD(GetWindowLongW(w, GWL_STYLE)) & TCS_BOTTOM) != 0;
}

// The widths of the tabs' texts and the row's height in the control's font.
struct Measures {
    // In the order of the items, padding included: a text 30 pixels wide gives 42.
    std::vector<LONG> widths;
    LONG row = 0;
};
Measures measure(HWND w, const TabState& s) {
    Measures m;
    HDC dc = GetDC(w);
    // The extents depend on the selected font, so the control's own goes in before anything is
    // measured, and the old one returns before the DC is released.
    HGDIOBJ old = SelectObject(dc, font_or_system(s.font));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    m.row = tm.tmHeight + kRowPad;
    LONG widest = 0;
    for (const TabItem& item : s.items) {
        SIZE size{};
        if (!item.text.empty()) GetTextExtentPoint32W(dc, item.text.c_str(), int(item.text.size()), &size);
        m.widths.push_back(size.cx + 2 * kTextPad);
        widest = std::max(widest, size.cx + 2 * kTextPad);
    }
    // With TCS_FIXEDWIDTH each tab becomes as wide as the widest.
    if (DWORD(GetWindowLongW(w, GWL_STYLE)) & TCS_FIXEDWIDTH)
        for (LONG& width : m.widths)
            width = widest;
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    return m;
}

RECT client_of(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return r;
}

// The client area without the row of tabs: the panel the pages stand on.
RECT panel(HWND w, const RECT& client, LONG row) {
    RECT p = client;
    if (bottom_tabs(w))
        p.bottom -= row;
    else
        p.top += row;
    return p;
}

// Tab INDEX as it stands in the row when not selected; the selected one reaches over the
// panel's edge and to the row's outer side.
RECT tab_rect(HWND w, const Measures& m, size_t index, bool selected) {
    RECT client = client_of(w);
    LONG x = kFrame;
    for (size_t i = 0; i < index; ++i)
        x += m.widths[i];
    // With widths 40 and 50, a row of 21 and tabs on top, tab 1 covers x 42 to 92 and y 2 to 21.
    // Selected, it covers x 40 to 94 and y 0 to 22; the extra pixel hides the panel's edge line,
    // so the tab and its page look joined.
    RECT r{x, 0, x + m.widths[index], 0};
    if (bottom_tabs(w)) {
        r.top = client.bottom - m.row;
        r.bottom = selected ? client.bottom : client.bottom - kRaise;
        if (selected) r.top -= 1;
    } else {
        r.top = selected ? 0 : kRaise;
        r.bottom = m.row + (selected ? 1 : 0);
    }
    if (selected) r = RECT{r.left - kRaise, r.top, r.right + kRaise, r.bottom};
    return r;
}

// TCM_ADJUSTRECT: the window's rectangle to its display area (or back, with LARGER).
void adjust(HWND w, bool larger, RECT& r) {
    LONG row = measure(w, state(w)).row;
    // The sign turns each inset into an outset, so LARGER undoes the plain call as long as the
    // font stays the same. With a row of 21 at the bottom, a height of 100 ends at 100 - 21 - 2 =
    // 77.
    LONG sign = larger ? -1 : 1;
    if (bottom_tabs(w))
        r.bottom -= sign * row;
    else
        r.top += sign * row;
    r = RECT{r.left + sign * kFrame, r.top + sign * kFrame, r.right - sign * kFrame,
             r.bottom - sign * kFrame};
}

void paint_tab(HDC dc, HWND w, const RECT& r, const std::u16string& text) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT), dark = GetSysColorBrush(COLOR_BTNSHADOW);
    RECT left{r.left, r.top, r.left + 1, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
    // Just the sides and the edge away from the panel get a line; the edge towards the panel stays
    // open.
    RECT outer = bottom_tabs(w) ? RECT{r.left, r.bottom - 1, r.right, r.bottom}
                                : RECT{r.left, r.top, r.right, r.top + 1};
    FillRect(dc, &left, light);
    FillRect(dc, &right, dark);
    FillRect(dc, &outer, bottom_tabs(w) ? dark : light);
    RECT label = r;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(w) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextW(dc, text.c_str(), int(text.size()), &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void paint(HWND w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    TabState s = state(w);
    Measures m = measure(w, s);
    RECT client = client_of(w);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    edge(dc, panel(w, client, m.row), true);
    HGDIOBJ old = SelectObject(dc, font_or_system(s.font));
    // The selected tab is left for last because it overlaps its neighbours by kRaise and the panel
    // by a pixel, and must lie on top of both.
    for (size_t i = 0; i < s.items.size(); ++i)
        if (int(i) != s.selected) paint_tab(dc, w, tab_rect(w, m, i, false), s.items[i].text);
    if (s.selected >= 0 && size_t(s.selected) < s.items.size())
        paint_tab(dc, w, tab_rect(w, m, size_t(s.selected), true), s.items[size_t(s.selected)].text);
    SelectObject(dc, old);
    EndPaint(w, &ps);
}

LRESULT notify(HWND w, UINT code) {
    HWND parent = GetParent(w);
    if (!parent) parent = GetWindow(w, GW_OWNER);
    // With neither parent nor owner the answer is 0, which choose takes as consent.
    if (!parent) return 0;
    NMHDR header{w, UINT_PTR(GetDlgCtrlID(w)), code};
    return SendMessageW(parent, WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header));
}

// A person's choice of tab INDEX: the parent may refuse it while the old one is selected.
void choose(HWND w, int index) {
    TabState& s = state(w);
    // Also takes the -1 of a tap beside the tabs, and stops the arrow keys at either end. The tab
    // already selected causes no notification.
    if (index < 0 || size_t(index) >= s.items.size() || index == s.selected) return;
    // The parent may destroy the control while it handles the message. The window is checked
    // before the state is used again, since state_of would make a new record for a window without
    // one.
    if (notify(w, TCN_SELCHANGING) || !IsWindow(w)) return;
    // Fetched again, as the reference from before the notification may no longer hold.
    state(w).selected = index;
    InvalidateRect(w, nullptr, FALSE);
    notify(w, TCN_SELCHANGE);
}

int tab_at(HWND w, POINT p) {
    const TabState& s = state(w);
    Measures m = measure(w, s);
    auto inside = [&](const RECT& r) {
        return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    };
    // The selected tab is tried first because it is drawn on top: in the two pixels it shares with
    // a neighbour, the tap belongs to it.
    if (s.selected >= 0 && size_t(s.selected) < s.items.size() &&
        inside(tab_rect(w, m, size_t(s.selected), true)))
        return s.selected;
    for (size_t i = 0; i < s.items.size(); ++i)
        if (inside(tab_rect(w, m, i, false))) return int(i);
    return -1;
}

// Touches just the fields the mask names. A new item so keeps image -1 and param 0 where the
// caller gave none, and TCM_SETITEMW leaves the others as they were.
void write_item(TabItem& item, const TCITEMW& from) {
    if (from.mask & TCIF_TEXT) item.text = from.pszText ? from.pszText : u"";
    if (from.mask & TCIF_IMAGE) item.image = from.iImage;
    if (from.mask & TCIF_PARAM) item.param = from.lParam;
}

void read_item(const TabItem& item, TCITEMW& to) {
    if ((to.mask & TCIF_TEXT) && to.pszText && to.cchTextMax > 0) {
        // One place is kept for the terminator: "Three" read into a buffer of 3 gives "Th".
        size_t n = std::min(item.text.size(), size_t(to.cchTextMax - 1));
        item.text.copy(to.pszText, n);
        to.pszText[n] = 0;
    }
    if (to.mask & TCIF_IMAGE) to.iImage = item.image;
    if (to.mask & TCIF_PARAM) to.lParam = item.param;
}

LRESULT insert(HWND w, WPARAM at, const TCITEMW* from) {
    if (!from || LONG_PTR(at) < 0) return -1;
    TabState& s = state(w);
    // An index past the end appends.
    size_t index = std::min(size_t(at), s.items.size());
    TabItem item;
    write_item(item, *from);
    s.items.insert(s.items.begin() + LONG_PTR(index), item);
    // A selection at or after the new item moves up to stay with its tab: with tab 1 selected,
    // inserting at 1 makes it 2. With none selected, tab 0 becomes the selection wherever the item
    // went.
    if (s.selected < 0)
        s.selected = 0; // the first item is selected
    else if (size_t(s.selected) >= index)
        ++s.selected;
    InvalidateRect(w, nullptr, FALSE);
    return LRESULT(index);
}

BOOL remove(HWND w, WPARAM at) {
    TabState& s = state(w);
    if (at >= s.items.size()) return FALSE;
    s.items.erase(s.items.begin() + LONG_PTR(at));
    // Deleting the selected tab leaves none selected; a selection behind the deleted tab moves
    // down to stay with its own.
    if (s.selected == int(at))
        s.selected = -1;
    else if (s.selected > int(at))
        --s.selected;
    InvalidateRect(w, nullptr, FALSE);
    return TRUE;
}

} // namespace

LRESULT tab_control_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (auto common = common_message<TabState>(w, message, wparam, lparam, paint)) return *common;
    switch (message) {
    case WM_LBUTTONDOWN: {
        if (!(DWORD(GetWindowLongW(w, GWL_STYLE)) & TCS_FOCUSNEVER)) SetFocus(w);
        choose(w, tab_at(w, POINT{SHORT(LOWORD(lparam)), SHORT(HIWORD(lparam))}));
        return 0;
    }
    case WM_KEYDOWN:
        // With nothing selected, right gives index 0 and selects the first tab, while left gives
        // -2, which choose ignores.
        if (wparam == VK_LEFT || wparam == VK_RIGHT)
            choose(w, state(w).selected + (wparam == VK_LEFT ? -1 : 1));
        return 0;
    case TCM_GETITEMCOUNT:
        return LRESULT(state(w).items.size());
    case TCM_INSERTITEMW:
        return insert(w, wparam, reinterpret_cast<const TCITEMW*>(lparam));
    case TCM_SETITEMW:
    case TCM_GETITEMW: {
        TabState& s = state(w);
        auto* item = reinterpret_cast<TCITEMW*>(lparam);
        if (!item || wparam >= s.items.size()) return FALSE;
        if (message == TCM_GETITEMW) {
            read_item(s.items[wparam], *item);
        } else {
            write_item(s.items[wparam], *item);
            InvalidateRect(w, nullptr, FALSE);
        }
        return TRUE;
    }
    case TCM_DELETEITEM:
        return remove(w, wparam);
    case TCM_DELETEALLITEMS:
        // Drops the items and the selection but keeps the font and version the program has set.
        state(w) = TabState{{}, -1, state(w).font, state(w).version};
        InvalidateRect(w, nullptr, FALSE);
        return TRUE;
    case TCM_GETCURSEL:
        return state(w).selected;
    case TCM_SETCURSEL: {
        TabState& s = state(w);
        // WPARAM is unsigned, so a negative index fails here too and the selection stays.
        if (wparam >= s.items.size()) return -1;
        int previous = s.selected;
        s.selected = int(wparam);
        InvalidateRect(w, nullptr, FALSE);
        return previous;
    }
    // Gives the place in the row as for an unselected tab, even when the tab is the selected one.
    case TCM_GETITEMRECT: {
        const TabState& s = state(w);
        auto* r = reinterpret_cast<RECT*>(lparam);
        if (!r || wparam >= s.items.size()) return FALSE;
        *r = tab_rect(w, measure(w, s), wparam, false);
        return TRUE;
    }
    case TCM_ADJUSTRECT:
        if (auto* r = reinterpret_cast<RECT*>(lparam)) adjust(w, wparam != 0, *r);
        return 0;
    // The version is just stored and reported; the answer is the one before.
    case CCM_SETVERSION: {
        DWORD previous = state(w).version;
        state(w).version = DWORD(wparam);
        return LRESULT(previous);
    }
    case CCM_GETVERSION:
        return LRESULT(state(w).version);
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

} // namespace commctrl
