// "LISTBOX": a list of texts with item data and one selection; taps select, LBS_NOTIFY tells
// the parent.
#include "control_state.h"
#include "list_paint.h"

#include <ce/controls.h>
#include <ce/keybd.h>

namespace gwes {
namespace {

struct ListBoxState {
    ListModel model;
    HFONT font = nullptr;
};
ControlStates<ListBoxState>& states() {
    static ControlStates<ListBoxState> s;
    return s;
}

// Messages listed here go to run_list_op; list_box_proc handles the others itself or passes them
// to DefWindowProcW.
constexpr ListMessage kListMessages[] = {
    {LB_ADDSTRING, ListOp::Add},         {LB_INSERTSTRING, ListOp::Insert},
    {LB_DELETESTRING, ListOp::Delete},   {LB_RESETCONTENT, ListOp::Reset},
    {LB_GETCOUNT, ListOp::Count},        {LB_GETCURSEL, ListOp::GetSel},
    {LB_SETCURSEL, ListOp::SetSel},      {LB_GETTEXT, ListOp::GetText},
    {LB_GETTEXTLEN, ListOp::GetTextLen}, {LB_GETITEMDATA, ListOp::GetData},
    {LB_SETITEMDATA, ListOp::SetData},   {LB_FINDSTRINGEXACT, ListOp::FindExact},
};

void paint(HWND w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    // Painting works on a copy of the state, so the drawing calls run outside the state's
    // accessor.
    ListBoxState s = states().with(w, [](ListBoxState& st) { return st; });
    RECT client;
    GetClientRect(w, &client);
    parent_brush(w, dc, WM_CTLCOLORLISTBOX);
    HGDIOBJ old = SelectObject(dc, control_font(s.font));
    paint_list_rows(dc, client, s.model, list_row_height(dc));
    // The old font goes back into the DC before EndPaint gives the DC up.
    SelectObject(dc, old);
    EndPaint(w, &ps);
}

// The path for taps and arrow keys. An invalid index or the present one changes nothing, so there
// is neither a repaint nor a notification. LB_SETCURSEL goes through run_list_op instead and so
// sends no LBN_SELCHANGE.
void select(HWND w, int index) {
    bool changed = states().with(w, [&](ListBoxState& s) {
        if (index == s.model.selected || !s.model.valid(index)) return false;
        s.model.selected = index;
        return true;
    });
    if (!changed) return;
    InvalidateRect(w, nullptr, TRUE);
    // Sent after the new index is stored, so a parent that asks for the selection while handling
    // the notification gets the new one.
    if (GetWindowLongW(w, GWL_STYLE) & LBS_NOTIFY) notify_parent(w, LBN_SELCHANGE);
}

} // namespace

// Returns a copy, so later changes to the list box do not show in it. A window without state gives
// nullopt and leaves FONT untouched.
std::optional<ListModel> list_box_model(HWND window, HFONT* font) {
    auto s = states().copy(window);
    if (!s) return std::nullopt;
    if (font) *font = s->font;
    return s->model;
}

LRESULT list_box_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (auto common = common_control_message(states(), w, message, wparam, lparam)) return *common;
    if (auto op = list_op_of(kListMessages, message)) {
        bool changed = false;
        LRESULT r = states().with(w, [&](ListBoxState& s) {
            // The style is read again before each operation, so an LB_ADDSTRING follows LBS_SORT
            // as it stands now. Items already in the list are not reordered.
            s.model.sorted = (GetWindowLongW(w, GWL_STYLE) & LBS_SORT) != 0;
            return run_list_op(s.model, *op, wparam, lparam, changed);
        });
        if (changed) InvalidateRect(w, nullptr, TRUE);
        return r;
    }
    switch (message) {
    case WM_PAINT:
        paint(w);
        return 0;
    case LB_GETITEMHEIGHT:
        return list_row_height(w, states().with(w, [](ListBoxState& s) { return s.font; }));
    case WM_LBUTTONDOWN: {
        if (GetWindowLongW(w, GWL_STYLE) & WS_TABSTOP) SetFocus(w);
        ListBoxState s = states().with(w, [](ListBoxState& st) { return st; });
        // The cast to SHORT keeps the sign: a y of 0xFFFF is -1, above the client area, and
        // list_row_at turns it down. A tap below the last row also gives -1, which select ignores,
        // so the selection stays.
        select(w, list_row_at(s.model, SHORT(HIWORD(lparam)), list_row_height(w, s.font)));
        return 0;
    }
    case WM_KEYDOWN: {
        int at = states().with(w, [](ListBoxState& s) { return s.model.selected; });
        // With nothing selected, at is -1 and Down picks item 0. On the last item at + 1 is
        // invalid and select ignores it.
        if (wparam == VK_DOWN) select(w, at + 1);
        if (wparam == VK_UP && at > 0) select(w, at - 1);
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (GetWindowLongW(w, GWL_STYLE) & LBS_NOTIFY)
            notify_parent(w, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

} // namespace gwes
