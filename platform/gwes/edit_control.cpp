// "EDIT", single line: the text with a caret and a selection, typing (with its limit),
// backspace and delete, the arrow keys; EM_ messages and EN_ notifications.
#include "control_state.h"

#include <ce/controls.h>
#include <ce/gdi.h>
#include <ce/keybd.h>

#include <algorithm>

namespace gwes {
namespace {

constexpr size_t kDefaultLimit = 30000;
constexpr LONG kMargin = 2;

// Positions are offsets in UTF-16 units. The anchor may lie on either side of the caret, so code
// that needs the range takes the min and max of the two.
struct EditState {
    size_t anchor = 0, caret = 0; // the selection runs between them
    size_t limit = kDefaultLimit;
    bool focus = false;
    HFONT font = nullptr;
};
ControlStates<EditState>& states() {
    static ControlStates<EditState> s;
    return s;
}

std::u16string text_of(HWND w) {
    int n = GetWindowTextLengthW(w);
    std::u16string text(size_t(n) + 1, u'\0');
    GetWindowTextW(w, text.data(), n + 1);
    text.resize(size_t(n));
    return text;
}

// Hands out a copy, so a caller can send messages without being inside with(). The copy goes stale
// at the next store() or selection change.
EditState state_of(HWND w) {
    return states().with(w, [](EditState& s) { return s; });
}

// Puts TEXT in (through the default procedure, so that the window text is the control's).
void store(HWND w, const std::u16string& text, size_t caret) {
    // Calls the default procedure directly: sending WM_SETTEXT to the window would reach
    // edit_proc, which calls store() again without end.
    DefWindowProcW(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    states().with(w, [&](EditState& s) { s.anchor = s.caret = std::min(caret, text.size()); });
    InvalidateRect(w, nullptr, TRUE);
    // Comes last, so a parent that reads the control from EN_CHANGE finds the new text and caret
    // in place.
    notify_parent(w, WORD(EN_CHANGE));
}

// Replaces the selection with INSERT as far as the limit allows; false when nothing of it fits.
bool replace_selection(HWND w, std::u16string insert, bool refuse_partial) {
    std::u16string text = text_of(w);
    EditState s = state_of(w);
    size_t from = std::min(s.anchor, s.caret), to = std::max(s.anchor, s.caret);
    from = std::min(from, text.size());
    to = std::min(to, text.size());
    // Room counts the selection as already gone: limit 10, text 8, selection 3 leaves 10 - 5 = 5.
    // The comparison comes first because WM_SETTEXT ignores the limit, and with a longer text the
    // unsigned subtraction would wrap. An empty insert passes the next test even with no room, so
    // deleting still works then.
    size_t room = s.limit > text.size() - (to - from) ? s.limit - (text.size() - (to - from)) : 0;
    if (insert.size() > room) {
        if (refuse_partial || room == 0) {
            notify_parent(w, WORD(EN_MAXTEXT));
            return false;
        }
        insert.resize(room);
    }
    text.replace(from, to - from, insert);
    store(w, text, from + insert.size());
    return true;
}

void type_char(HWND w, WCHAR c) {
    DWORD style = DWORD(GetWindowLongW(w, GWL_STYLE));
    if (style & ES_READONLY) return;
    // Must stand before the control character test below, which would drop backspace (8) as well.
    if (c == VK_BACK) {
        std::u16string text = text_of(w);
        EditState s = state_of(w);
        if (s.anchor == s.caret) {
            if (s.caret == 0) return;
            // Turns the character before the caret into a selection for replace_selection() to
            // remove: caret 5 gets anchor 4, and [4, 5) goes.
            states().with(w, [](EditState& st) { st.anchor = st.caret - 1; });
        }
        replace_selection(w, u"", false);
        return;
    }
    if (c < 0x20) return;
    if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) return;
    // Only the ASCII letters change case; an accented letter stays as typed.
    if ((style & ES_UPPERCASE) && c >= u'a' && c <= u'z') c = WCHAR(c - u'a' + u'A');
    if ((style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') c = WCHAR(c - u'A' + u'a');
    replace_selection(w, std::u16string(1, c), true);
}

void move_caret(HWND w, WPARAM key) {
    size_t length = text_of(w).size();
    states().with(w, [&](EditState& s) {
        if (key == VK_LEFT && s.caret > 0) --s.caret;
        if (key == VK_RIGHT && s.caret < length) ++s.caret;
        if (key == VK_HOME) s.caret = 0;
        if (key == VK_END) s.caret = length;
        // The anchor follows the caret, so moving ends the selection, and the step counts from the
        // caret's end of it.
        s.anchor = s.caret;
    });
    InvalidateRect(w, nullptr, TRUE);
}

void delete_forward(HWND w) {
    EditState s = state_of(w);
    if (s.anchor == s.caret) {
        if (s.caret >= text_of(w).size()) return;
        // The mirror of backspace: caret 2 gets anchor 3, [2, 3) goes, and store() leaves the
        // caret at 2.
        states().with(w, [](EditState& st) { st.anchor = st.caret + 1; });
    }
    replace_selection(w, u"", false);
}

std::u16string shown_text(HWND w, const std::u16string& text) {
    // One star for each unit keeps the length, so selection and caret offsets fit the shown text
    // as they fit the real one.
    if (GetWindowLongW(w, GWL_STYLE) & ES_PASSWORD) return std::u16string(text.size(), u'*');
    return text;
}

void paint(HWND w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    EditState s = state_of(w);
    RECT client;
    GetClientRect(w, &client);
    FillRect(dc, &client, parent_brush(w, dc, WM_CTLCOLOREDIT));
    HGDIOBJ old = SelectObject(dc, control_font(s.font));
    std::u16string text = shown_text(w, text_of(w));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // Centres the line: a client height of 20 and a font height of 14 give a top of 3. A font
    // taller than the control gives a negative top.
    LONG top = (client.bottom - tm.tmHeight) / 2;
    size_t from = std::min(std::min(s.anchor, s.caret), text.size());
    size_t to = std::min(std::max(s.anchor, s.caret), text.size());
    SetBkMode(dc, TRANSPARENT);
    // Set after parent_brush() has had the DC, so grey wins on a disabled control over a colour
    // chosen there.
    if (!IsWindowEnabled(w)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // Draws the whole text first; the selected part is then painted over with its own background
    // and colour.
    ExtTextOutW(dc, kMargin, top, 0, nullptr, text.c_str(), UINT(text.size()), nullptr);
    if (s.focus && to > from) {
        RECT sel{kMargin + text_width(dc, text, from), top, kMargin + text_width(dc, text, to),
                 top + tm.tmHeight};
        FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        ExtTextOutW(dc, sel.left, top, 0, nullptr, text.c_str() + from, UINT(to - from), nullptr);
    }
    if (s.focus) {
        LONG x = kMargin + text_width(dc, text, std::min(s.caret, text.size()));
        // The caret is a one-pixel bar that belongs to the painting, which is why moving it or
        // changing focus invalidates the window.
        RECT caret{x, top, x + 1, top + tm.tmHeight};
        FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    SelectObject(dc, old);
    EndPaint(w, &ps);
}

// The character boundary nearest to X.
size_t position_at(HWND w, LONG x) {
    // Measures the shown text with the font and margin paint() uses, or clicks would land beside
    // the characters seen.
    std::u16string text = shown_text(w, text_of(w));
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, control_font(state_of(w).font));
    size_t best = 0;
    LONG best_distance = LONG(0x7FFFFFFF);
    for (size_t i = 0; i <= text.size(); ++i) {
        LONG d = std::abs(kMargin + text_width(dc, text, i) - x);
        // With boundaries at 2, 9 and 16, an X of 12 gives distances 10, 3 and 4, so position 1.
        // On a tie the left boundary stays.
        if (d < best_distance) best_distance = d, best = i;
    }
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    return best;
}

// EM_SETSEL's range: -1 as the start takes the selection away, an end of -1 (or past the text)
// is the end of the text.
void set_selection(HWND w, LONG start, LONG end) {
    size_t length = text_of(w).size();
    states().with(w, [&](EditState& s) {
        if (start < 0) {
            s.anchor = s.caret;
            return;
        }
        size_t a = std::min(size_t(start), length);
        size_t b = end < 0 ? length : std::min(size_t(end), length);
        // The start becomes the anchor and the end the caret, even when the start is larger. 0 and
        // -1 select everything with the caret at the end.
        s.anchor = a;
        s.caret = b;
    });
    InvalidateRect(w, nullptr, TRUE);
}

} // namespace

LRESULT edit_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (auto common = common_control_message(states(), w, message, wparam, lparam)) return *common;
    switch (message) {
    case WM_CREATE:
        states().with(w, [](EditState&) {});
        break;
    case WM_PAINT:
        paint(w);
        return 0;
    case WM_CHAR:
        type_char(w, WCHAR(wparam));
        return 0;
    case WM_KEYDOWN:
        // Delete is handled as a key because it yields no WM_CHAR; backspace does, and goes
        // through type_char().
        if (wparam == VK_DELETE)
            delete_forward(w);
        else
            move_caret(w, wparam);
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(w);
        // The cast to SHORT keeps the sign, so an X left of the client area stays negative and
        // finds position 0.
        size_t at = position_at(w, SHORT(LOWORD(lparam)));
        set_selection(w, LONG(at), LONG(at));
        return 0;
    }
    case WM_SETTEXT: {
        std::u16string text = lparam ? reinterpret_cast<LPCWSTR>(lparam) : u"";
        store(w, text, 0);
        return TRUE;
    }
    case EM_GETSEL: {
        EditState s = state_of(w);
        DWORD from = DWORD(std::min(s.anchor, s.caret)), to = DWORD(std::max(s.anchor, s.caret));
        if (wparam) *reinterpret_cast<DWORD*>(wparam) = from;
        if (lparam) *reinterpret_cast<DWORD*>(lparam) = to;
        // The pointers receive the full offsets, while the packed result has 16 bits for each:
        // 70000 is returned as 65535.
        return MAKELONG(WORD(std::min<DWORD>(from, 0xFFFF)), WORD(std::min<DWORD>(to, 0xFFFF)));
    }
    case EM_SETSEL:
        set_selection(w, LONG(wparam), LONG(lparam));
        return 0;
    case EM_REPLACESEL:
        replace_selection(w, lparam ? reinterpret_cast<LPCWSTR>(lparam) : u"", false);
        return 0;
    case EM_LIMITTEXT:
        // Zero asks for the largest limit. Text already longer is not cut; the limit acts on later
        // insertions.
        states().with(w, [&](EditState& s) { s.limit = wparam ? size_t(wparam) : size_t(0x7FFFFFFE); });
        return 0;
    case EM_GETLIMITTEXT:
        return LRESULT(state_of(w).limit);
    case WM_GETDLGCODE:
        // Tells a dialog to leave characters and arrow keys to the control, and that it
        // understands EM_SETSEL.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        states().with(w, [&](EditState& s) { s.focus = message == WM_SETFOCUS; });
        InvalidateRect(w, nullptr, TRUE);
        notify_parent(w, WORD(message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS));
        return 0;
    case WM_ENABLE:
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

} // namespace gwes
