// "BUTTON": push and default push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons; BM_ messages and BN_CLICKED.
#include "control_state.h"

#include <ce/controls.h>
#include <ce/gdi.h>
#include <ce/keybd.h>
#include <ce/wstring.h>

#include <vector>

namespace gwes {
namespace {

// Runs button windows: button_proc turns stylus, key and BM_ messages into changes of the window's
// ButtonState, and paint draws from a copy of that state. A press sets the pushed flag; a release
// inside the client area, or of the space bar, goes to click, which changes the check and then
// sends the parent BN_CLICKED. The type bits of the window style choose both the drawing and the
// click behaviour, and are read from the window when needed rather than kept in the state. Setters
// store first and then invalidate, leaving the drawing to WM_PAINT.
constexpr LONG kBoxSize = 13; // the check box's and radio button's square
constexpr LONG kBoxGap = 4;

struct ButtonState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focus = false;
    HFONT font = nullptr;
};
ControlStates<ButtonState>& states() {
    static ControlStates<ButtonState> s;
    return s;
}

UINT type_of(HWND w) {
    return UINT(GetWindowLongW(w, GWL_STYLE)) & BS_TYPEMASK;
}
bool is_check(UINT type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool is_radio(UINT type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// Reads at most 255 characters; a longer caption is drawn cut off there.
std::u16string text_of(HWND w) {
    WCHAR buffer[256] = {};
    GetWindowTextW(w, buffer, 256);
    return buffer;
}

// Draws a one-pixel outline just inside R. The right and bottom edges of a RECT are exclusive,
// hence the - 1 on those two sides.
void frame(HDC dc, const RECT& r, int colour) {
    HBRUSH b = GetSysColorBrush(colour);
    RECT sides[] = {{r.left, r.top, r.right, r.top + 1},
                    {r.left, r.bottom - 1, r.right, r.bottom},
                    {r.left, r.top, r.left + 1, r.bottom},
                    {r.right - 1, r.top, r.right, r.bottom}};
    for (const RECT& s : sides)
        FillRect(dc, &s, b);
}

void paint_push(HDC dc, const RECT& client, const ButtonState& s, bool is_default, bool enabled,
                const std::u16string& text) {
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = client;
    // The default button's extra frame takes the outermost pixel, so the edge drawn next moves in
    // by one on each side.
    if (is_default) {
        frame(dc, edge, COLOR_WINDOWFRAME);
        edge = RECT{edge.left + 1, edge.top + 1, edge.right - 1, edge.bottom - 1};
    }
    if (s.pushed) {
        frame(dc, edge, COLOR_BTNSHADOW);
    } else {
        RECT top{edge.left, edge.top, edge.right, edge.top + 1},
            left{edge.left, edge.top, edge.left + 1, edge.bottom};
        RECT bottom{edge.left, edge.bottom - 1, edge.right, edge.bottom},
            right{edge.right - 1, edge.top, edge.right, edge.bottom};
        FillRect(dc, &top, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        FillRect(dc, &left, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        FillRect(dc, &bottom, GetSysColorBrush(COLOR_BTNSHADOW));
        FillRect(dc, &right, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    RECT box = client;
    // The caption moves one pixel right and down with the press, while the face and edge stay
    // where they are.
    if (s.pushed) box = RECT{box.left + 1, box.top + 1, box.right + 1, box.bottom + 1};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextW(dc, text.c_str(), int(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void paint_check(HDC dc, const RECT& client, const ButtonState& s, bool radio, bool enabled,
                 const std::u16string& text) {
    // Centres the square vertically: in a client area 20 high, top is (0 + 20 - 13) / 2 = 3 and
    // the box covers rows 3 to 15.
    LONG top = (client.top + client.bottom - kBoxSize) / 2;
    RECT box{client.left, top, client.left + kBoxSize, top + kBoxSize};
    FillRect(dc, &box, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    frame(dc, box, COLOR_WINDOWFRAME);
    if (s.check) {
        // A cross for a check box, a dot for a radio button; grey when indeterminate.
        HBRUSH ink = GetSysColorBrush(s.check == BST_INDETERMINATE ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
        if (radio) {
            RECT dot{box.left + 4, box.top + 4, box.right - 4, box.bottom - 4};
            FillRect(dc, &dot, ink);
        } else {
            // Two diagonals of single pixels, kept 3 pixels clear of the box's edges: i runs from
            // 3 to 9, A going right from column 3 and B going left from column 9, so they cross at
            // i = 6.
            for (LONG i = 3; i < kBoxSize - 3; ++i) {
                RECT a{box.left + i, box.top + i, box.left + i + 1, box.top + i + 1};
                RECT b{box.right - 1 - i, box.top + i, box.right - i, box.top + i + 1};
                FillRect(dc, &a, ink);
                FillRect(dc, &b, ink);
            }
        }
    }
    RECT label{box.right + kBoxGap, client.top, client.right, client.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextW(dc, text.c_str(), int(text.size()), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void paint_group(HDC dc, const RECT& client, const std::u16string& text) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // The frame's top line runs through the middle of the caption's height. It has to be drawn
    // before the caption, whose opaque background then cuts the gap in it.
    RECT line{client.left, client.top + tm.tmHeight / 2, client.right, client.bottom};
    frame(dc, line, COLOR_BTNSHADOW);
    if (text.empty()) return;
    RECT label{client.left + kBoxGap, client.top,
               client.left + kBoxGap + text_width(dc, text, text.size()) + 2, client.top + tm.tmHeight};
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    ExtTextOutW(dc, label.left + 1, label.top, ETO_OPAQUE, &label, text.c_str(), UINT(text.size()), nullptr);
}

// The parent does the drawing, inside SendMessageW, so ITEM can live on the stack and the DC is
// still open. Without a parent nothing is drawn.
void owner_draw(HWND w, HDC dc, const RECT& client, const ButtonState& s) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = UINT(GetDlgCtrlID(w));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState =
        (s.pushed ? ODS_SELECTED : 0) | (s.focus ? ODS_FOCUS : 0) | (IsWindowEnabled(w) ? 0 : ODS_DISABLED);
    item.hwndItem = w;
    item.hDC = dc;
    item.rcItem = client;
    if (HWND parent = GetParent(w))
        SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

void paint(HWND w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    // Works on a copy, so the messages sent to the parent while painting run outside the access to
    // the stored state.
    ButtonState s = states().with(w, [](ButtonState& b) { return b; });
    RECT client;
    GetClientRect(w, &client);
    UINT type = type_of(w);
    bool enabled = IsWindowEnabled(w) != FALSE;
    // Selected before any drawing because paint_group measures the caption with the DC's current
    // font; the old font goes back before EndPaint.
    HGDIOBJ old = SelectObject(dc, control_font(s.font));
    std::u16string text = text_of(w);
    if (type == BS_OWNERDRAW) {
        owner_draw(w, dc, client, s);
    } else if (is_check(type) || is_radio(type) || type == BS_GROUPBOX) {
        FillRect(dc, &client, parent_brush(w, dc, WM_CTLCOLORSTATIC));
        if (type == BS_GROUPBOX)
            paint_group(dc, client, text);
        else
            paint_check(dc, client, s, is_radio(type), enabled, text);
    } else {
        parent_brush(w, dc, WM_CTLCOLORBTN);
        paint_push(dc, client, s, type == BS_DEFPUSHBUTTON, enabled, text);
    }
    SelectObject(dc, old);
    EndPaint(w, &ps);
}

// Changes the check alone: no notification and no effect on other radio buttons. No erase is asked
// for, since paint fills the whole client area itself for the types that show a check.
void set_check(HWND w, UINT check) {
    states().with(w, [&](ButtonState& b) { b.check = check; });
    InvalidateRect(w, nullptr, FALSE);
}

// Radio buttons of one group: from the group's first (WS_GROUP) to before the next group.
void uncheck_group_siblings(HWND w) {
    HWND parent = GetParent(w);
    if (!parent) return;
    // Collects candidates first, because whether a run of siblings is W's own is known only once W
    // turns up. With A (WS_GROUP), B, C (WS_GROUP) and D, a click on D gathers A and B, drops them
    // at C, and ends with C and D.
    std::vector<HWND> group;
    bool ours = false;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetWindowLongW(c, GWL_STYLE) & WS_GROUP) {
            if (ours) break;
            group.clear();
        }
        group.push_back(c);
        if (c == w) ours = true;
    }
    // Only automatic radio buttons are cleared; other controls that sit in the same group are left
    // alone.
    for (HWND c : group)
        if (c != w && type_of(c) == BS_AUTORADIOBUTTON) set_check(c, BST_UNCHECKED);
}

void click(HWND w) {
    UINT type = type_of(w);
    UINT check = states().with(w, [](ButtonState& b) { return b.check; });
    // An indeterminate or checked box both become unchecked here, as any non-zero check counts as
    // set.
    if (type == BS_AUTOCHECKBOX) set_check(w, check ? BST_UNCHECKED : BST_CHECKED);
    // Cycles unchecked, checked, indeterminate and back: 0 to 1, 1 to 2, and (2 + 1) % 3 = 0. The
    // types without AUTO keep their check, and their program sets it with BM_SETCHECK.
    if (type == BS_AUTO3STATE) set_check(w, (check + 1) % 3);
    if (type == BS_AUTORADIOBUTTON) {
        set_check(w, BST_CHECKED);
        uncheck_group_siblings(w);
    }
    // Sent last, so a parent that asks for BM_GETCHECK while handling it gets the new check.
    notify_parent(w, BN_CLICKED);
}

void set_pushed(HWND w, bool pushed) {
    states().with(w, [&](ButtonState& b) { b.pushed = pushed; });
    InvalidateRect(w, nullptr, FALSE);
}

bool pushed(HWND w) {
    return states().with(w, [](ButtonState& b) { return b.pushed; });
}

bool inside_client(HWND w, LPARAM lparam) {
    RECT client;
    GetClientRect(w, &client);
    // The halves are signed: a stroke that ends 5 pixels left of the window arrives as 0xFFFB and
    // must read as -5, not 65531.
    LONG x = SHORT(LOWORD(lparam)), y = SHORT(HIWORD(lparam));
    return x >= 0 && y >= 0 && x < client.right && y < client.bottom;
}

} // namespace

// Gives nothing for a window of another class or a button type without a check. A check box or
// radio button with no stored state counts as unchecked.
std::optional<UINT> button_check_of(HWND window) {
    WCHAR name[16] = {};
    GetClassNameW(window, name, 16);
    if (ce_wcsicmp(name, WC_BUTTON) != 0) return std::nullopt;
    UINT type = type_of(window);
    if (!is_check(type) && !is_radio(type)) return std::nullopt;
    auto s = states().copy(window);
    return s ? s->check : BST_UNCHECKED;
}

LRESULT button_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    // The handling common to the controls comes first; a message it answers never reaches the
    // switch below.
    if (auto common = common_control_message(states(), w, message, wparam, lparam)) return *common;
    switch (message) {
    case WM_PAINT:
        paint(w);
        return 0;
    case WM_LBUTTONDOWN:
        if (type_of(w) == BS_GROUPBOX) return 0;
        // Only a button that is a tab stop takes the focus from a tap; the others still press and
        // click.
        if (GetWindowLongW(w, GWL_STYLE) & WS_TABSTOP) SetFocus(w);
        set_pushed(w, true);
        return 0;
    case WM_MOUSEMOVE:
        return 0;
    case WM_LBUTTONUP:
        // A release counts only after a press on this button, so a stroke begun elsewhere does not
        // click it.
        if (!pushed(w)) return 0;
        // The button comes up before click runs, so the parent's BN_CLICKED handler finds it
        // released; a release outside ends the press without a click.
        set_pushed(w, false);
        if (inside_client(w, lparam)) click(w);
        return 0;
    case WM_KEYDOWN:
        if (wparam == VK_SPACE) set_pushed(w, true);
        return 0;
    case WM_KEYUP:
        // The pushed test drops a space bar release whose press went to another window.
        if (wparam == VK_SPACE && pushed(w)) {
            set_pushed(w, false);
            click(w);
        }
        return 0;
    case BM_CLICK:
        // Clicks without passing through the pushed state; a disabled button ignores it.
        if (IsWindowEnabled(w)) click(w);
        return 0;
    case BM_GETCHECK:
        return states().with(w, [](ButtonState& b) { return LRESULT(b.check); });
    case BM_SETCHECK:
        set_check(w, UINT(wparam));
        return 0;
    case BM_GETSTATE:
        return states().with(w, [](ButtonState& b) {
            return LRESULT(b.check | (b.pushed ? BST_PUSHED : 0) | (b.focus ? BST_FOCUS : 0));
        });
    case BM_SETSTATE:
        set_pushed(w, wparam != 0);
        return 0;
    case BM_SETSTYLE:
        // Swaps the type bits alone: other bits in WPARAM are ignored and the window's remaining
        // style is kept.
        SetWindowLongW(w, GWL_STYLE,
                       LONG((GetWindowLongW(w, GWL_STYLE) & ~BS_TYPEMASK) | (wparam & BS_TYPEMASK)));
        if (lparam) InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE: {
        UINT type = type_of(w);
        if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (is_radio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        return type == BS_GROUPBOX ? DLGC_STATIC : DLGC_BUTTON;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The flag is what BM_GETSTATE reports as BST_FOCUS and an owner-drawn button's parent
        // sees as ODS_FOCUS.
        states().with(w, [&](ButtonState& b) { b.focus = message == WM_SETFOCUS; });
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    case WM_ENABLE:
    case WM_SETTEXT: {
        // The default handling goes first, so that the repaint asked for next reads the new text
        // or enabled state.
        LRESULT r = DefWindowProcW(w, message, wparam, lparam);
        InvalidateRect(w, nullptr, TRUE);
        return r;
    }
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

} // namespace gwes
