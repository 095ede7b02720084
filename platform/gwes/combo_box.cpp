// "COMBOBOX": a drop-down list (CBS_DROPDOWNLIST) or an editable drop-down (CBS_DROPDOWN, with
// an edit child). The dropped list is a pop-up list window of its own ("ComboLBox") that holds
// the stylus while it is open: a tap on a row picks it, a tap elsewhere closes it. A list longer
// than its rows has a vertical scroll bar; the arrow keys move the selection and keep it in view.
#include "control_state.h"
#include "input_host.h"
#include "list_paint.h"

#include <ce/controls.h>
#include <ce/keybd.h>
#include <ce/metrics.h>

#include <algorithm>

namespace gwes {
namespace {

// Runs the combo box and its dropped list as two window procedures over one ComboState, which
// belongs to the combo box. combo_list_proc holds no data: it finds its combo box through
// GWL_USERDATA and reads or scrolls that model. Picks by tap and by arrow key meet in select,
// which updates the text, the scroll position and the parent in that order. drop_down and close_up
// alone create and destroy the list window, and the state's list handle tells whether it is open.
constexpr int kEditId = 1001;
constexpr int kMostRowsShown = 8;
constexpr LPCWSTR kListClass = u"ComboLBox";

// EDIT stays null for a box that is not CBS_DROPDOWN, and the code tests it, not the style, to
// tell the two kinds apart once the window is created.
struct ComboState {
    ListModel model;
    HFONT font = nullptr;
    HWND edit = nullptr;
    HWND list = nullptr; // the dropped list while it is open
};
ControlStates<ComboState>& states() {
    static ControlStates<ComboState> s;
    return s;
}

constexpr ListMessage kListMessages[] = {
    {CB_ADDSTRING, ListOp::Add},           {CB_INSERTSTRING, ListOp::Insert},
    {CB_DELETESTRING, ListOp::Delete},     {CB_RESETCONTENT, ListOp::Reset},
    {CB_GETCOUNT, ListOp::Count},          {CB_GETCURSEL, ListOp::GetSel},
    {CB_SETCURSEL, ListOp::SetSel},        {CB_GETLBTEXT, ListOp::GetText},
    {CB_GETLBTEXTLEN, ListOp::GetTextLen}, {CB_GETITEMDATA, ListOp::GetData},
    {CB_SETITEMDATA, ListOp::SetData},     {CB_FINDSTRINGEXACT, ListOp::FindExact},
};

// Returns a copy, model included, so callers can send messages while using it. Changes to the copy
// are lost, and it is out of date once a message has changed the state.
ComboState state_of(HWND w) {
    return states().with(w, [](ComboState& s) { return s; });
}

bool editable(HWND w) {
    return (GetWindowLongW(w, GWL_STYLE) & CBS_TYPEMASK) == CBS_DROPDOWN;
}

LONG button_width() {
    return GetSystemMetrics(SM_CXVSCROLL);
}

// Empty when nothing valid is selected.
std::u16string selected_text(const ComboState& s) {
    return s.model.valid(s.model.selected) ? s.model.items[size_t(s.model.selected)].text : std::u16string();
}

// The combo box's own text is the edit child's, or the selected item's.
void sync_text(HWND w) {
    ComboState s = state_of(w);
    std::u16string text = selected_text(s);
    if (s.edit) {
        WCHAR buffer[1024] = {};
        GetWindowTextW(s.edit, buffer, 1024);
        text = buffer;
    }
    // Goes straight to DefWindowProcW: combo_box_proc hands WM_SETTEXT on to the edit child, so
    // sending it to W would not store the text here.
    DefWindowProcW(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The edit child shows the selected item's text.
void show_selection_in_edit(HWND w) {
    ComboState s = state_of(w);
    if (s.edit) {
        std::u16string text = selected_text(s);
        SetWindowTextW(s.edit, text.c_str());
    }
    sync_text(w);
}

// At least one row, so an empty list still has a height: 0 items give 1, 3 give 3 and 20 give 8.
LONG rows_shown(const ListModel& m) {
    return std::max<LONG>(1, std::min<LONG>(LONG(m.items.size()), kMostRowsShown));
}

// The first row the dropped list shows, kept within the items.
int clamp_top(const ListModel& m, int top) {
    // The last page stays full: 20 items with 8 rows allow a top from 0 to 12. With no more items
    // than rows the top is 0.
    return std::clamp(top, 0, std::max(0, int(m.items.size()) - int(rows_shown(m))));
}

// Moves the dropped list's first row to TOP and its bar with it.
void scroll_to(HWND w, int top) {
    // The clamped top is stored even when the list is closed; only the bar and the repaint need an
    // open one.
    auto [list, at] = states().with(w, [&](ComboState& s) {
        s.model.top = clamp_top(s.model, top);
        return std::pair{s.list, s.model.top};
    });
    if (!list) return;
    SetScrollPos(list, SB_VERT, at, TRUE);
    InvalidateRect(list, nullptr, TRUE);
}

// The first row that shows the selection, moving as little as it can.
int top_showing_selection(const ListModel& m) {
    if (!m.valid(m.selected)) return m.top;
    if (m.selected < m.top) return m.selected;
    // The selection lies below the view, so it becomes the last row: with 8 rows and item 10
    // selected the top is 10 - 8 + 1 = 3, showing items 3 to 10.
    if (m.selected >= m.top + int(rows_shown(m))) return m.selected - int(rows_shown(m)) + 1;
    return m.top;
}

void close_up(HWND w, bool notify) {
    // The handle is taken out of the state before the window is destroyed, so a second close_up,
    // even one made during DestroyWindow, finds nothing to close and notifies nobody.
    HWND list = states().with(w, [](ComboState& s) {
        HWND l = s.list;
        s.list = nullptr;
        return l;
    });
    if (!list) return;
    cehost::hold_stylus(nullptr);
    DestroyWindow(list);
    if (notify) notify_parent(w, WORD(CBN_CLOSEUP));
}

void drop_down(HWND w) {
    if (state_of(w).list) return;
    // Sent before the state is read, so items the program adds in answer to CBN_DROPDOWN count
    // towards the rows and the height below.
    notify_parent(w, WORD(CBN_DROPDOWN));
    ComboState s = state_of(w);
    RECT r;
    GetWindowRect(w, &r);
    LONG rows = rows_shown(s.model);
    bool scrolls = LONG(s.model.items.size()) > rows;
    // The 2 is for the border's top and bottom lines: 3 rows of 16 pixels make a window 50 high.
    LONG height = rows * list_row_height(w, s.font) + 2;
    DWORD style = WS_POPUP | WS_BORDER | (scrolls ? WS_VSCROLL : 0);
    HWND list = CreateWindowExW(WS_EX_TOPMOST, kListClass, u"", style, r.left, r.bottom, r.right - r.left,
                                height, nullptr, nullptr, nullptr, nullptr);
    if (!list) return;
    // Links the list to its combo box. combo_list_proc reads a null handle until this is set, so
    // it must come before the list is shown.
    SetWindowLongPtrW(list, GWL_USERDATA, reinterpret_cast<LONG_PTR>(w));
    int top = states().with(w, [&](ComboState& st) {
        st.list = list;
        // Starting from 0 drops the scroll position of the last opening; the list moves down only
        // as far as the selection needs.
        st.model.top = 0;
        return top_showing_selection(st.model);
    });
    if (scrolls) {
        // The range is that of item numbers and the page is the rows shown, so the bar's furthest
        // position matches clamp_top: for 20 items, 19 - 8 + 1 = 12.
        SCROLLINFO bar{sizeof bar, SIF_RANGE | SIF_PAGE, 0, int(s.model.items.size()) - 1, UINT(rows), 0, 0};
        SetScrollInfo(list, SB_VERT, &bar, FALSE);
    }
    scroll_to(w, top);
    // Shown without being activated, so the focus stays with the combo box or its edit child and
    // the keys keep working there.
    ShowWindow(list, SW_SHOWNA);
    cehost::hold_stylus(list);
}

// Selects INDEX without closing the list; true when the selection moved.
bool select(HWND w, int index) {
    bool changed = states().with(w, [&](ComboState& s) {
        // Refusing an index outside the items is what stops the down key at the last one. Choosing
        // the current item again is no change and sends no CBN_SELCHANGE.
        if (!s.model.valid(index) || index == s.model.selected) return false;
        s.model.selected = index;
        return true;
    });
    if (!changed) return false;
    // The text is brought up to date before CBN_SELCHANGE goes out, so a program that reads it
    // then gets the new item.
    show_selection_in_edit(w);
    InvalidateRect(w, nullptr, TRUE);
    scroll_to(w, top_showing_selection(state_of(w).model));
    notify_parent(w, WORD(CBN_SELCHANGE));
    return true;
}

void pick(HWND w, int index) {
    // The result does not matter: a tap on the item already selected still closes the list.
    // CBN_SELCHANGE, if any, comes before CBN_CLOSEUP.
    select(w, index);
    close_up(w, true);
}

// The first row a scroll request on the dropped list leads to.
int scrolled_top(const ListModel& m, int code, int thumb) {
    // The result may lie outside the items, such as -1 for a line up from the top or the item
    // count for SB_BOTTOM; scroll_to clamps it.
    int page = int(rows_shown(m));
    switch (code) {
    case SB_LINEUP:
        return m.top - 1;
    case SB_LINEDOWN:
        return m.top + 1;
    case SB_PAGEUP:
        return m.top - page;
    case SB_PAGEDOWN:
        return m.top + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return thumb;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return int(m.items.size());
    }
    return m.top;
}

void paint(HWND w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    ComboState s = state_of(w);
    RECT client;
    GetClientRect(w, &client);
    RECT button{client.right - button_width(), client.top, client.right, client.bottom};
    RECT face{client.left, client.top, button.left, client.bottom};
    // An edit child draws the text part itself, which leaves only the button to paint here.
    if (!s.edit) {
        FillRect(dc, &face, parent_brush(w, dc, WM_CTLCOLOREDIT));
        HGDIOBJ old = SelectObject(dc, control_font(s.font));
        SetBkMode(dc, TRANSPARENT);
        std::u16string text = selected_text(s);
        RECT box{face.left + 2, face.top, face.right, face.bottom};
        DrawTextW(dc, text.c_str(), int(text.size()), &box,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
    }
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    // The arrow: rows of 7, 5, 3 and 1 pixels pointing down.
    LONG cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2 - 2;
    for (LONG i = 0; i < 4; ++i) {
        // Each row loses a pixel at both ends: row 0 spans cx - 3 to cx + 3 and row 3 is cx alone.
        RECT step{cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1};
        FillRect(dc, &step, GetSysColorBrush(COLOR_BTNTEXT));
    }
    EndPaint(w, &ps);
}

void create_edit(HWND w) {
    if (!editable(w)) return;
    RECT client;
    GetClientRect(w, &client);
    HWND edit =
        CreateWindowExW(0, WC_EDIT, u"", WS_CHILD | WS_VISIBLE, 0, 0, client.right - button_width(),
                        client.bottom, w, reinterpret_cast<HMENU>(UINT_PTR(kEditId)), nullptr, nullptr);
    states().with(w, [&](ComboState& s) { s.edit = edit; });
}

// What the edit child tells its combo box, passed on as the combo box's own notifications.
void edit_notified(HWND w, WORD code) {
    if (code == WORD(EN_CHANGE)) {
        // Copies the typed text first, so the combo box's own text is current when CBN_EDITCHANGE
        // arrives.
        sync_text(w);
        notify_parent(w, WORD(CBN_EDITCHANGE));
    }
    if (code == WORD(EN_SETFOCUS)) notify_parent(w, WORD(CBN_SETFOCUS));
    if (code == WORD(EN_KILLFOCUS)) notify_parent(w, WORD(CBN_KILLFOCUS));
}

} // namespace

// Hands out a copy of the model. Either output pointer may be null, and both are left untouched
// when the window has no combo box state.
std::optional<ListModel> combo_box_model(HWND window, HWND* dropped_list, HFONT* font) {
    auto s = states().copy(window);
    if (!s) return std::nullopt;
    if (font) *font = s->font;
    if (dropped_list) *dropped_list = s->list;
    return s->model;
}

LRESULT combo_box_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (auto op = list_op_of(kListMessages, message)) {
        bool changed = false;
        LRESULT r = states().with(w, [&](ComboState& s) {
            // Read from the style before each operation, so the model follows CBS_SORT as it
            // stands now.
            s.model.sorted = (GetWindowLongW(w, GWL_STYLE) & CBS_SORT) != 0;
            return run_list_op(s.model, *op, wparam, lparam, changed);
        });
        if (changed) {
            // These two can change the selection, so the shown text must follow. No CBN_SELCHANGE
            // is sent on this path; that is left to select.
            if (*op == ListOp::SetSel || *op == ListOp::Reset) show_selection_in_edit(w);
            InvalidateRect(w, nullptr, TRUE);
            if (HWND list = state_of(w).list) InvalidateRect(list, nullptr, TRUE);
        }
        return r;
    }
    switch (message) {
    case WM_CREATE:
        create_edit(w);
        return 0;
    case WM_PAINT:
        paint(w);
        return 0;
    case WM_ERASEBKGND:
        // No erasing is needed: paint and the edit child cover the client area between them.
        return 1;
    case WM_SETFONT: {
        HWND edit = states().with(w, [&](ComboState& s) {
            s.font = reinterpret_cast<HFONT>(wparam);
            return s.edit;
        });
        if (edit) SendMessageW(edit, WM_SETFONT, wparam, lparam);
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state_of(w).font);
    case WM_LBUTTONDOWN:
        if (!state_of(w).edit && (GetWindowLongW(w, GWL_STYLE) & WS_TABSTOP) && GetFocus() != w) SetFocus(w);
        if (state_of(w).list)
            close_up(w, true);
        else
            drop_down(w);
        return 0;
    case CB_SHOWDROPDOWN:
        if (wparam)
            drop_down(w);
        else
            close_up(w, true);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return state_of(w).list ? TRUE : FALSE;
    case CB_LIMITTEXT:
        if (HWND edit = state_of(w).edit) SendMessageW(edit, EM_LIMITTEXT, wparam, 0);
        return state_of(w).edit ? TRUE : CB_ERR;
    case CB_GETEDITSEL:
        if (HWND edit = state_of(w).edit) return SendMessageW(edit, EM_GETSEL, wparam, lparam);
        return CB_ERR;
    case CB_SETEDITSEL:
        if (HWND edit = state_of(w).edit)
            return SendMessageW(edit, EM_SETSEL, WPARAM(SHORT(LOWORD(lparam))),
                                LPARAM(SHORT(HIWORD(lparam)))),
                   TRUE;
        return CB_ERR;
    case WM_SETTEXT:
        if (HWND edit = state_of(w).edit) return SendMessageW(edit, WM_SETTEXT, wparam, lparam);
        break;
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lparam) == state_of(w).edit) edit_notified(w, HIWORD(wparam));
        return 0;
    case WM_SETFOCUS:
        if (HWND edit = state_of(w).edit) {
            // The edit child takes the focus and its EN_SETFOCUS becomes CBN_SETFOCUS, so
            // notifying here as well would tell the parent twice.
            SetFocus(edit);
            return 0;
        }
        notify_parent(w, WORD(CBN_SETFOCUS));
        return 0;
    case WM_KILLFOCUS:
        if (!state_of(w).edit) notify_parent(w, WORD(CBN_KILLFOCUS));
        return 0;
    case WM_KEYDOWN: {
        int at = state_of(w).model.selected;
        // Arrow keys work with the list open or closed; select rejects a step past the last item.
        if (wparam == VK_DOWN) select(w, at + 1);
        if (wparam == VK_UP && at > 0) select(w, at - 1);
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_DESTROY:
        // Must come before forget, as close_up finds the list window through the state. The parent
        // gets no CBN_CLOSEUP for a box that is going away.
        close_up(w, false);
        states().forget(w);
        break;
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

LRESULT combo_list_proc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
    HWND combo = reinterpret_cast<HWND>(GetWindowLongPtrW(list, GWL_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(list, &ps);
        if (dc) {
            ComboState s = state_of(combo);
            RECT client;
            GetClientRect(list, &client);
            HGDIOBJ old = SelectObject(dc, control_font(s.font));
            // The row height is taken from the DC after the combo box's font has been selected
            // into it.
            paint_list_rows(dc, client, s.model, list_row_height(dc));
            SelectObject(dc, old);
        }
        EndPaint(list, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_VSCROLL:
        scroll_to(combo, scrolled_top(state_of(combo).model, LOWORD(wparam), int(HIWORD(wparam))));
        return 0;
    case LB_GETTOPINDEX:
        return state_of(combo).model.top;
    case LB_SETTOPINDEX:
        // An index outside the items is refused, but a valid one may still be clamped: of 20
        // items, asking for 15 gives a top of 12.
        if (!state_of(combo).model.valid(int(wparam))) return LB_ERR;
        scroll_to(combo, int(wparam));
        return 0;
    case WM_LBUTTONUP: {
        // The list holds the stylus: a stroke that ends outside it closes it without a pick.
        POINT p{SHORT(LOWORD(lparam)), SHORT(HIWORD(lparam))};
        RECT client;
        GetClientRect(list, &client);
        ComboState s = state_of(combo);
        bool inside = p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom;
        int row = inside ? list_row_at(s.model, p.y, list_row_height(combo, s.font)) : -1;
        // Both branches destroy this list window, so nothing after them may use its handle.
        if (row >= 0)
            pick(combo, row);
        else
            close_up(combo, true);
        return 0;
    }
    }
    return DefWindowProcW(list, message, wparam, lparam);
}

} // namespace gwes
