// The dialog window's own procedure (DefDlgProc) around the program's dialog procedure, the
// keyboard interface (IsDialogMessage) and the calls on a dialog's items.
#include "dialog_state.h"

#include <ce/controls.h>
#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/keybd.h>
#include <ce/sync.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Messages whose answer the dialog procedure returns itself rather than through DWL_MSGRESULT.
constexpr UINT kDirectAnswers[] = {WM_CTLCOLORMSGBOX, WM_CTLCOLOREDIT,   WM_CTLCOLORLISTBOX, WM_CTLCOLORBTN,
                                   WM_CTLCOLORDLG,    WM_CTLCOLORSTATIC, WM_INITDIALOG};

bool answers_directly(UINT message) {
    for (UINT m : kDirectAnswers)
        if (m == message) return true;
    return false;
}

// The range test relies on the WM_CTLCOLOR messages having consecutive numbers.
bool is_colour_message(UINT message) {
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

DLGPROC procedure_of(HWND dialog) {
    return reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWL_DLGPROC));
}

// Looks at the control's own style bits, not at its parents, so a control in a dialog that is
// still hidden counts.
bool can_take_focus(HWND w) {
    LONG style = GetWindowLongW(w, GWL_STYLE);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The brush a dialog is painted with: what its procedure answers to WM_CTLCOLORDLG, or the face
// colour.
HBRUSH dialog_brush(HWND dialog, HDC dc) {
    // Calls the procedure directly instead of sending the message, so a zero answer comes back
    // here and the face colour is used.
    if (DLGPROC proc = procedure_of(dialog))
        if (auto brush = reinterpret_cast<HBRUSH>(
                proc(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog))))
            return brush;
    return GetSysColorBrush(COLOR_BTNFACE);
}

// Gives the button only when it is a direct child of the dialog and reports itself as a push
// button, default or not. Null tells the Return handling to use the dialog's default id.
HWND push_button_with_focus(HWND dialog) {
    HWND focus = GetFocus();
    if (!focus || GetParent(focus) != dialog) return nullptr;
    WORD code = WORD(SendMessageW(focus, WM_GETDLGCODE, 0, 0));
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? focus : nullptr;
}

void press(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    // A disabled control blocks the command, but a missing one does not: Escape still sends
    // IDCANCEL, with a null control handle, in a dialog that has no such button.
    if (control && !IsWindowEnabled(control)) return;
    SendMessageW(dialog, WM_COMMAND, MAKELONG(WORD(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

} // namespace

using namespace gwes;

// The dialog procedure sees each message first. Zero from it means "not handled" and leads to the
// defaults below; for anything else the answer is its return value or DWL_MSGRESULT, depending on
// the message.
CEAPI LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (DLGPROC proc = procedure_of(dialog)) {
        BOOL handled = proc(dialog, message, wparam, lparam);
        if (handled)
            return answers_directly(message) ? LRESULT(handled) : GetWindowLongPtrW(dialog, DWL_MSGRESULT);
        // The procedure may have destroyed the dialog and still returned FALSE, and the defaults
        // need a live window.
        if (!IsWindow(dialog)) return 0;
    }
    switch (message) {
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        RECT client;
        GetClientRect(dialog, &client);
        FillRect(dc, &client, dialog_brush(dialog, dc));
        return 1;
    }
    case WM_CLOSE:
        // Closing only sends the Cancel command; ending the dialog is left to whoever handles it.
        press(dialog, IDCANCEL);
        return 0;
    case WM_SETFOCUS: {
        auto state = dialog_state(dialog);
        // The remembered control may have been destroyed since, hence the IsWindow test. The
        // fallback passes no control, which yields the first tab stop.
        HWND to = state && state->focus && IsWindow(state->focus) ? state->focus
                                                                  : GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (to) SetFocus(to);
        return 0;
    }
    case WM_GETFONT: {
        auto state = dialog_state(dialog);
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    }
    case DM_GETDEFID: {
        auto state = dialog_state(dialog);
        // The id is in the low word and the mark in the high word, so a plain 0 tells the caller
        // that there is no default id.
        return state ? MAKELONG(state->default_id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
        auto state = dialog_state(dialog);
        if (!state) return FALSE;
        state->default_id = WORD(wparam);
        // dialog_state hands out a copy, so the new id would be lost without writing the state
        // back.
        set_dialog_state(dialog, *state);
        return TRUE;
    }
    case WM_NEXTDLGCTL: {
        // A nonzero lparam makes wparam the window to focus. Otherwise wparam is a direction: zero
        // moves to the next tab stop, nonzero to the previous one.
        HWND to =
            lparam ? reinterpret_cast<HWND>(wparam) : GetNextDlgTabItem(dialog, GetFocus(), wparam != 0);
        if (to) SetFocus(to);
        return 0;
    }
    case WM_DESTROY:
        forget_dialog(dialog);
        break;
    }
    // Reached when the procedure gave no brush. The text background set in the DC matches the
    // returned brush, so text does not stand out in boxes of another colour.
    if (is_colour_message(message)) {
        HDC dc = reinterpret_cast<HDC>(wparam);
        bool edit = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        SetTextColor(dc, GetSysColor(edit ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(edit ? COLOR_WINDOW : COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    return DefWindowProcW(dialog, message, wparam, lparam);
}

// Collects the dialog's direct children that are visible, enabled tab stops, in window order, and
// steps through them in a circle. Returns null when there are none.
CEAPI HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    // A control's own child (a combo box's edit) stands for the control.
    while (control && GetParent(control) != dialog && (GetWindowLongW(control, GWL_STYLE) & WS_CHILD))
        control = GetParent(control);
    std::vector<HWND> stops;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if ((GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP) && can_take_focus(c)) stops.push_back(c);
    if (stops.empty()) return nullptr;
    size_t at = stops.size();
    for (size_t i = 0; i < stops.size(); ++i)
        if (stops[i] == control) at = i;
    // Also the case for a null control or one that is not a tab stop itself: the walk then enters
    // at the first stop, or at the last when going back.
    if (at == stops.size()) return previous ? stops.back() : stops.front();
    size_t n = stops.size();
    // With three stops, next from 2 is (2 + 1) % 3 = 0 and previous from 0 is (0 + 3 - 1) % 3 = 2.
    // Adding n first keeps the unsigned index from dropping below zero.
    return stops[previous ? (at + n - 1) % n : (at + 1) % n];
}

// TRUE means the message is used up, either as a dialog key or by being dispatched here, so the
// caller must not dispatch it again.
CEAPI BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
    if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_CHAR;
    WPARAM k = msg->wParam;
    bool dialog_key = key && (msg->message == WM_KEYDOWN ? (k == VK_TAB || k == VK_RETURN || k == VK_ESCAPE)
                                                         : (k == '\t' || k == '\r' || k == 0x1B));
    if (dialog_key) {
        // The control is asked about this very key before the dialog takes it. DLGC_WANTTAB keeps
        // only Tab for the control, DLGC_WANTALLKEYS keeps Return and Escape as well.
        UINT code = UINT(SendMessageW(msg->hwnd, WM_GETDLGCODE, k, reinterpret_cast<LPARAM>(msg)));
        bool wanted = (code & DLGC_WANTALLKEYS) || ((k == VK_TAB || k == '\t') && (code & DLGC_WANTTAB));
        if (!wanted) {
            if (msg->message == WM_KEYDOWN) {
                if (k == VK_TAB) {
                    if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), FALSE)) SetFocus(next);
                } else if (k == VK_ESCAPE) {
                    press(dialog, IDCANCEL);
                } else if (HWND button = push_button_with_focus(dialog)) {
                    press(dialog, GetDlgCtrlID(button));
                } else {
                    LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
                    // A focused push button has already won over the default id; IDOK is used when
                    // the dialog names none.
                    press(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
                }
            }
            return TRUE; // and the character the key makes is the dialog's too
        }
    }
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

// Searches direct children only; when ids repeat, the first in window order wins.
CEAPI HWND GetDlgItem(HWND dialog, int id) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgCtrlID(c) == id) return c;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

CEAPI int GetDlgCtrlID(HWND window) {
    return int(GetWindowLongW(window, GWL_ID));
}

CEAPI BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextW(item, text) : FALSE;
}

CEAPI UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // Leaves an empty string rather than the caller's old buffer contents when the item is
        // missing.
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return UINT(GetWindowTextW(item, buffer, size));
}

CEAPI BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
    // The same bits print differently: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when
    // not.
    std::string digits = is_signed ? std::to_string(int(value)) : std::to_string(value);
    std::u16string text(digits.begin(), digits.end());
    return SetDlgItemTextW(dialog, id, text.c_str());
}

CEAPI UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
    // Set first so that every early return reports failure; the returned 0 alone could also be a
    // real value.
    if (translated) *translated = FALSE;
    WCHAR text[32] = {};
    if (!GetDlgItemTextW(dialog, id, text, 32)) return 0;
    std::string narrow;
    for (const WCHAR* c = text; *c; ++c) {
        // Narrowing would otherwise turn some characters into digits, as U+0130 into '0'.
        if (*c > 0x7F) return 0;
        narrow += char(*c);
    }
    size_t start = narrow.find_first_not_of(' ');
    if (start == std::string::npos) return 0;
    char* end = nullptr;
    long long value = std::strtoll(narrow.c_str() + start, &end, 10);
    // Refuses text without digits and anything after the number, such as "12a" or "12 ".
    if (end == narrow.c_str() + start || *end) return 0;
    // strtoll stops at the limits of long long on overflow, so overlong numbers fail these range
    // checks too.
    if ((!is_signed && (narrow[start] == '-' || value > 0xFFFFFFFFLL)) ||
        (is_signed && (value < INT32_MIN || value > INT32_MAX)))
        return 0;
    if (translated) *translated = TRUE;
    return UINT(value);
}

CEAPI LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageW(item, message, wparam, lparam) : 0;
}

CEAPI BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessageW(item, BM_SETCHECK, check, 0);
    return TRUE;
}

CEAPI UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item ? UINT(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

// Sets every control found in the inclusive range: with 10, 12 and 11, controls 10 and 12 are
// cleared and 11 is checked. Ids without a control are skipped, and a check outside the range
// clears them all.
CEAPI BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        if (HWND item = GetDlgItem(dialog, id))
            SendMessageW(item, BM_SETCHECK, id == check ? BST_CHECKED : 0, 0);
    return TRUE;
}
