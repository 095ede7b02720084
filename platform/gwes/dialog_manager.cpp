// Dialogs from templates: the window at its dialog-unit place and size, its items, the font and
// base units, WM_INITDIALOG and the first focus; the modal loop with its disabled owner.
#include "control_state.h"
#include "dialog_state.h"
#include "dialog_template.h"
#include "window_frame.h"

#include <ce/controls.h>
#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/icons.h>
#include <ce/resources.h>
#include <ce/sync.h>
#include <ce/system.h>

#include <algorithm>

namespace gwes {
namespace {

constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr LONG kPointsPerInch = 72;

ControlStates<DialogState>& states() {
    static ControlStates<DialogState> s;
    return s;
}

// The average character width and the height of FONT on the screen: a dialog unit is a quarter
// of the one across and an eighth of the other.
void base_units_of(HFONT font, LONG& x, LONG& y) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SIZE size{};
    GetTextExtentPoint32W(dc, kAlphabet, 52, &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The 52 letters' width over 26 is twice the average, and adding 1 before halving rounds it:
    // 370 pixels give 14, then 15 / 2 = 7.
    x = (size.cx / 26 + 1) / 2;
    y = tm.tmHeight;
}

// OWN tells the caller whether the font is its to delete; the stock font, also the fallback when
// creation fails, is not.
HFONT template_font(const DialogTemplate& t, bool& own) {
    own = false;
    if (!(t.style & DS_SETFONT) || !t.point_size) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    HDC dc = GetDC(nullptr);
    LONG log_pixels = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    LOGFONTW lf{};
    // Negative asks for character height rather than cell height. Half the divisor is added to
    // round: 8 points at 96 dots per inch give (768 + 36) / 72 = 11.
    lf.lfHeight = -LONG((t.point_size * log_pixels + kPointsPerInch / 2) / kPointsPerInch);
    lf.lfWeight = FW_NORMAL;
    // A longer face name is cut so that the zeroed structure keeps its terminator.
    size_t n = std::min(t.face.size(), size_t(LF_FACESIZE - 1));
    for (size_t i = 0; i < n; ++i)
        lf.lfFaceName[i] = t.face[i];
    HFONT font = CreateFontIndirectW(&lf);
    if (!font) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    own = true;
    return font;
}

RECT dialog_units(LONG bx, LONG by, short x, short y, short cx, short cy) {
    // Scales the edges, not the size, so neighbours meet without a gap: with bx 7, x 5 and cx 5
    // the item spans 8 to 17, and one at x 10 starts at 17.
    return RECT{x * bx / 4, y * by / 8, (x + cx) * bx / 4, (y + cy) * by / 8};
}

// The window's style from the template's: a DS_CONTROL page is a child without a caption.
DWORD window_style(const DialogTemplate& t) {
    // Created hidden; make_dialog shows the window once its items exist and WM_INITDIALOG has been
    // answered.
    DWORD style = t.style & ~WS_VISIBLE;
    if (style & DS_CONTROL) style = (style & ~(WS_CAPTION | WS_SYSMENU | WS_POPUP)) | WS_CHILD;
    return style;
}

HWND first_tab_stop(HWND dialog) {
    return GetNextDlgTabItem(dialog, nullptr, FALSE);
}

// Returns null when the window or one of its items can't be created, or when PROC destroys the
// dialog during WM_INITDIALOG.
HWND make_dialog(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param,
                 bool modal) {
    DialogState state;
    state.modal = modal;
    state.font = template_font(t, state.own_font);
    base_units_of(state.font, state.base_x, state.base_y);
    DWORD style = window_style(t);
    RECT client = dialog_units(state.base_x, state.base_y, t.x, t.y, t.cx, t.cy);
    // The template's size is that of the client area, so the frame is added around it.
    RECT frame = frame_insets(style, t.ex_style);
    LONG width = client.right - client.left + frame.left + frame.right;
    LONG height = client.bottom - client.top + frame.top + frame.bottom;
    LONG x = client.left, y = client.top;
    // A child's place stays relative to its parent; other windows need screen coordinates.
    if (!(style & WS_CHILD)) {
        POINT origin{0, 0};
        if (parent && !(t.style & DS_ABSALIGN)) ClientToScreen(parent, &origin);
        x += origin.x;
        y += origin.y;
        // Centring replaces the place worked out above: a width of 200 in a work area from 0 to
        // 240 puts x at 20.
        if (t.style & DS_CENTER) {
            RECT area{};
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
            x = area.left + (area.right - area.left - width) / 2;
            y = area.top + (area.bottom - area.top - height) / 2;
        }
    }
    LPCWSTR cls = t.class_name.empty() ? kDialogClass : t.class_name.c_str();
    HWND dialog = CreateWindowExW(t.ex_style, cls, t.title.c_str(), style, x, y, width, height, parent,
                                  nullptr, instance, nullptr);
    if (!dialog) return nullptr;
    // Set only after creation, so PROC doesn't see the messages sent while the window is being
    // created.
    SetWindowLongPtrW(dialog, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    // Must be stored before the items and WM_INITDIALOG: EndDialog and MapDialogRect fail for a
    // dialog without state, and PROC may call them there.
    set_dialog_state(dialog, state);
    for (const DialogItem& item : t.items) {
        RECT r = dialog_units(state.base_x, state.base_y, item.x, item.y, item.cx, item.cy);
        // Items are always children, whatever their template style says, and for a child the menu
        // argument carries its id.
        HWND control = CreateWindowExW(
            item.ex_style, item.class_name.c_str(), item.text.c_str(), item.style | WS_CHILD, r.left, r.top,
            r.right - r.left, r.bottom - r.top, dialog, reinterpret_cast<HMENU>(UINT_PTR(item.id)), instance,
            item.data.empty() ? nullptr : const_cast<BYTE*>(item.data.data()));
        if (!control) {
            DestroyWindow(dialog);
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
        if (item.text_ordinal && (item.style & SS_TYPEMASK) == SS_ICON && item.class_name == u"STATIC")
            SendMessageW(control, STM_SETICON,
                         reinterpret_cast<WPARAM>(LoadIconW(instance, MAKEINTRESOURCEW(item.text_ordinal))),
                         0);
    }
    HWND first = first_tab_stop(dialog);
    // A true answer asks for the default focus; a false one means PROC has placed it itself.
    // Without a PROC the default applies.
    BOOL focus = proc ? proc(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) : TRUE;
    // PROC may have destroyed the dialog, and then the handle must not be used further.
    if (!IsWindow(dialog)) return nullptr;
    if (focus && first) SetFocus(first);
    if (t.style & WS_VISIBLE) ShowWindow(dialog, SW_SHOW);
    return dialog;
}

std::optional<DialogTemplate> template_of(HINSTANCE instance, LPCWSTR name) {
    HRSRC found = FindResourceW(instance, name, RT_DIALOG);
    if (!found) return std::nullopt;
    HGLOBAL data = LoadResource(instance, found);
    return read_dialog_template(LockResource(data), SizeofResource(instance, found));
}

} // namespace

// Hands out a copy, so a change takes effect only when written back with set_dialog_state.
std::optional<DialogState> dialog_state(HWND dialog) {
    return states().copy(dialog);
}

void set_dialog_state(HWND dialog, const DialogState& state) {
    states().with(dialog, [&](DialogState& s) { s = state; });
}

// The state is copied first because the font handle is lost with it. A second call finds no state
// and does nothing, so the font is deleted once.
void forget_dialog(HWND dialog) {
    auto gone = states().copy(dialog);
    if (!gone) return;
    states().forget(dialog);
    if (gone->own_font) DeleteObject(gone->font);
}

} // namespace gwes

using namespace gwes;

CEAPI HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATE dialog_template, HWND parent,
                                      DLGPROC proc, LPARAM param) {
    // A template in memory comes without a length, so 0 is passed where template_of gives the
    // resource's size.
    auto t = read_dialog_template(dialog_template, 0);
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return make_dialog(instance, *t, parent, proc, param, false);
}

CEAPI HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
    auto t = template_of(instance, name);
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return make_dialog(instance, *t, parent, proc, param, false);
}

namespace {

// Returns the value given to EndDialog, or -1 when the dialog can't be made, is destroyed without
// ending, or the message loop stops first.
INT_PTR run_modal(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param) {
    HWND owner = parent;
    // A child window can't own a dialog, so the nearest ancestor that isn't a child is disabled
    // instead.
    while (owner && (GetWindowLongW(owner, GWL_STYLE) & WS_CHILD))
        owner = GetParent(owner);
    // An owner that was already disabled, for instance by an outer modal dialog, is left so at the
    // end.
    bool disabled = owner && IsWindowEnabled(owner);
    if (disabled) EnableWindow(owner, FALSE);
    DialogTemplate shown = t;
    // A modal dialog must be seen to be ended, and as a DS_CONTROL child it would sit inside the
    // owner that is disabled.
    shown.style |= WS_VISIBLE;
    shown.style &= ~DS_CONTROL;
    HWND dialog = make_dialog(instance, shown, owner, proc, param, true);
    INT_PTR result = -1;
    if (dialog) {
        SetForegroundWindow(dialog);
        MSG msg;
        for (;;) {
            // Read afresh on each pass, since EndDialog changes the stored state and not this
            // copy. Checking before GetMessageW also lets a dialog ended in WM_INITDIALOG leave
            // without waiting for a message.
            auto state = dialog_state(dialog);
            if (!state || state->ended) {
                if (state) result = state->result;
                break;
            }
            if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
                PostQuitMessage(int(msg.wParam)); // the program's loop sees it too
                break;
            }
            // The dialog's keyboard handling goes first; what it takes must not be dispatched
            // again.
            if (!IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }
    // Enabled before the dialog is destroyed, because the system would otherwise pass activation
    // to some other window while the owner can't take it.
    if (disabled) EnableWindow(owner, TRUE);
    if (dialog) DestroyWindow(dialog);
    if (owner && IsWindow(owner)) SetForegroundWindow(owner);
    return result;
}

} // namespace

CEAPI INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATE dialog_template, HWND parent,
                                      DLGPROC proc, LPARAM param) {
    auto t = read_dialog_template(dialog_template, 0);
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return run_modal(instance, *t, parent, proc, param);
}

CEAPI INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
    auto t = template_of(instance, name);
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    return run_modal(instance, *t, parent, proc, param);
}

// Only marks the dialog as ended and destroys nothing: run_modal destroys a modal one after its
// loop, while a modeless one is hidden and remains its creator's to destroy.
CEAPI BOOL EndDialog(HWND dialog, INT_PTR result) {
    auto state = dialog_state(dialog);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    state->ended = true;
    state->result = result;
    set_dialog_state(dialog, *state);
    if (state->modal)
        PostMessageW(dialog, WM_NULL, 0, 0); // wakes the modal loop
    else
        ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

// Converts in place with the dialog's own base units: with units of 6 by 13, left 40 becomes 60
// and top 16 becomes 26.
CEAPI BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    auto state = dialog_state(dialog);
    if (!state || !rect) {
        SetLastError(state ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{rect->left * state->base_x / 4, rect->top * state->base_y / 8,
                 rect->right * state->base_x / 4, rect->bottom * state->base_y / 8};
    return TRUE;
}

// Uses the system font, not a dialog's, so the result can differ from MapDialogRect's units. The
// width is in the low word, the height in the high word.
CEAPI LONG GetDialogBaseUnits() {
    LONG x = 0, y = 0;
    base_units_of(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), x, y);
    return MAKELONG(x, y);
}
