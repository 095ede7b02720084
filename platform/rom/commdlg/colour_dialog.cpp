// commdlg.dll's ChooseColorW: a modal dialog of this module's template. 48 basic and 16 custom
// swatches; "&Define >>" opens the red, green and blue fields beside them, where a colour is
// made and added to the custom ones. The caller's custom colours change only on OK. A colour the
// host queued (cehost::push_colour_answer) is taken as the dialog opens, as a person's choice.
#include <ce/commdlg.h>
#include <ce/controls.h>
#include <ce/dialog.h>
#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/kernel.h>
#include <ce/sync.h>
#include <ce/modules.h>
#include <ce/system.h>
#include <ce/window.h>
#include <cehost/answers.h>

#include <algorithm>
#include <array>

namespace {

constexpr WORD kTemplate = 1;
constexpr int kBasicFirst = 100, kCustomFirst = 200;
constexpr int kDefine = 300, kPreview = 301, kRed = 302, kGreen = 303, kBlue = 304, kAdd = 308;
constexpr int kCustomCount = 16;
// The controls shown only when the dialog is open in full.
constexpr int kFullOnly[] = {kPreview, kRed, kGreen, kBlue, 305, 306, 307, kAdd};
constexpr int kFullWidthUnits = 132; // the template's width with the colour fields
constexpr UINT kTakeAnswer = WM_USER + 0x100;

// The basic colours, a row by row as they stand: a pale row, the full hues, three darker rows and
// a muted one; the last column runs from white to black.
constexpr COLORREF rgb(DWORD rrggbb) {
    return (rrggbb & 0xFF) << 16 | (rrggbb & 0xFF00) | (rrggbb >> 16 & 0xFF);
}
constexpr std::array<COLORREF, 48> kBasic = {
    rgb(0xFF8080), rgb(0xFFC080), rgb(0xFFFF80), rgb(0x80FF80), rgb(0x80FFFF), rgb(0x8080FF), rgb(0xFF80FF),
    rgb(0xFFFFFF), rgb(0xFF0000), rgb(0xFF8000), rgb(0xFFFF00), rgb(0x00FF00), rgb(0x00FFFF), rgb(0x0000FF),
    rgb(0xFF00FF), rgb(0xC0C0C0), rgb(0xC00000), rgb(0xC06000), rgb(0xC0C000), rgb(0x00C000), rgb(0x00C0C0),
    rgb(0x0000C0), rgb(0xC000C0), rgb(0x808080), rgb(0x800000), rgb(0x804000), rgb(0x808000), rgb(0x008000),
    rgb(0x008080), rgb(0x000080), rgb(0x800080), rgb(0x404040), rgb(0x400000), rgb(0x402000), rgb(0x404000),
    rgb(0x004000), rgb(0x004040), rgb(0x000040), rgb(0x400040), rgb(0x202020), rgb(0xC08080), rgb(0xC0A080),
    rgb(0xC0C080), rgb(0x80C080), rgb(0x80C0C0), rgb(0x8080C0), rgb(0xC080C0), rgb(0x000000),
};

struct ColourDialog {
    CHOOSECOLORW* choose = nullptr;
    LPCCHOOKPROC hook = nullptr;
    COLORREF colour = 0;
    std::array<COLORREF, kCustomCount> custom{}; // the working copy; the caller's only on OK
    int slot = 0;                                // the custom swatch "Add" fills next
    int selected = -1;                           // the swatch of the colour, -1 for none
    bool full = false;
    bool filling = false; // the dialog writes the fields itself: no EN_CHANGE taken
};

ColourDialog* state_of(HWND dialog) {
    return reinterpret_cast<ColourDialog*>(GetWindowLongPtrW(dialog, DWL_USER));
}

bool is_basic(int id) {
    return id >= kBasicFirst && id < kBasicFirst + int(kBasic.size());
}
bool is_custom(int id) {
    return id >= kCustomFirst && id < kCustomFirst + kCustomCount;
}

COLORREF swatch_colour(const ColourDialog& s, int id) {
    if (is_basic(id)) return kBasic[size_t(id - kBasicFirst)];
    if (is_custom(id)) return s.custom[size_t(id - kCustomFirst)];
    return s.colour;
}

// A screen of 8 bits or fewer shows a colour exactly only when its palette has it: a pixel of a
// screen-compatible bitmap takes the colour it really shows.
bool shown_exactly(HDC screen, COLORREF colour) {
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 1, 1);
    HGDIOBJ old = SelectObject(dc, bitmap);
    bool exact = SetPixel(dc, 0, 0, colour) == colour;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return exact;
}

void limit_basic_colours(HWND dialog) {
    HDC screen = GetDC(nullptr);
    if (GetDeviceCaps(screen, BITSPIXEL) <= 8)
        for (size_t i = 0; i < kBasic.size(); ++i)
            if (!shown_exactly(screen, kBasic[i]))
                EnableWindow(GetDlgItem(dialog, kBasicFirst + int(i)), FALSE);
    ReleaseDC(nullptr, screen);
}

void repaint(HWND dialog, int id) {
    if (HWND control = GetDlgItem(dialog, id)) InvalidateRect(control, nullptr, TRUE);
}

void fill_fields(HWND dialog, ColourDialog& s) {
    s.filling = true;
    SetDlgItemInt(dialog, kRed, GetRValue(s.colour), FALSE);
    SetDlgItemInt(dialog, kGreen, GetGValue(s.colour), FALSE);
    SetDlgItemInt(dialog, kBlue, GetBValue(s.colour), FALSE);
    s.filling = false;
    repaint(dialog, kPreview);
}

void select(HWND dialog, ColourDialog& s, int id) {
    int before = s.selected;
    s.selected = id;
    if (before >= 0) repaint(dialog, before);
    if (id >= 0) repaint(dialog, id);
}

// The swatch showing COLOUR, basic ones first; -1 when none does.
int swatch_of(const ColourDialog& s, COLORREF colour) {
    auto basic = std::find(kBasic.begin(), kBasic.end(), colour);
    if (basic != kBasic.end()) return kBasicFirst + int(basic - kBasic.begin());
    auto custom = std::find(s.custom.begin(), s.custom.end(), colour);
    return custom != s.custom.end() ? kCustomFirst + int(custom - s.custom.begin()) : -1;
}

void set_colour(HWND dialog, ColourDialog& s, COLORREF colour, int swatch) {
    s.colour = colour;
    select(dialog, s, swatch);
    fill_fields(dialog, s);
}

// Full open: the fields show beside the swatches, and the dialog widens to hold them.
void open_full(HWND dialog, ColourDialog& s) {
    s.full = true;
    for (int id : kFullOnly)
        ShowWindow(GetDlgItem(dialog, id), SW_SHOW);
    EnableWindow(GetDlgItem(dialog, kDefine), FALSE);
    RECT units{0, 0, kFullWidthUnits, 0}, client{}, window{};
    MapDialogRect(dialog, &units);
    GetClientRect(dialog, &client);
    GetWindowRect(dialog, &window);
    LONG width = window.right - window.left + units.right - client.right;
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    LONG x = std::max(area.left, area.left + (area.right - area.left - width) / 2);
    SetWindowPos(dialog, nullptr, x, window.top, width, window.bottom - window.top, SWP_NOZORDER);
    fill_fields(dialog, s);
}

void init(HWND dialog, ColourDialog& s) {
    CHOOSECOLORW& c = *s.choose;
    std::copy_n(c.lpCustColors, kCustomCount, s.custom.begin());
    s.colour = c.Flags & CC_RGBINIT ? c.rgbResult & 0xFFFFFF : 0;
    s.selected = swatch_of(s, s.colour);
    for (int field : {kRed, kGreen, kBlue})
        SendDlgItemMessageW(dialog, field, EM_LIMITTEXT, 3, 0);
    if (!(c.Flags & CC_ANYCOLOR)) limit_basic_colours(dialog);
    if (c.Flags & CC_FULLOPEN) {
        ShowWindow(GetDlgItem(dialog, kDefine), SW_SHOW);
        open_full(dialog, s);
    } else {
        fill_fields(dialog, s);
    }
}

// A field's value as typed, at most 255.
BYTE field_value(HWND dialog, int id) {
    BOOL read = FALSE;
    UINT value = GetDlgItemInt(dialog, id, &read, FALSE);
    return BYTE(read ? std::min(value, 255u) : 0);
}

RECT inset(RECT r, LONG by) {
    return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

void fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A swatch: a black frame around its colour, inside a highlight when it is the one chosen; a
// disabled swatch shows no colour.
void draw_swatch(const ColourDialog& s, const DRAWITEMSTRUCT& item) {
    int id = int(item.CtlID);
    bool chosen = id == s.selected;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(chosen ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    RECT frame = inset(item.rcItem, 1);
    fill(item.hDC, frame, 0);
    RECT inside = inset(frame, 1);
    if (id == kPreview || !(item.itemState & ODS_DISABLED))
        fill(item.hDC, inside, swatch_colour(s, id));
    else
        FillRect(item.hDC, &inside, GetSysColorBrush(COLOR_BTNFACE));
}

void command(HWND dialog, ColourDialog& s, int id, int code) {
    if (is_basic(id) || is_custom(id)) {
        if (is_custom(id)) s.slot = id - kCustomFirst;
        set_colour(dialog, s, swatch_colour(s, id), id);
    } else if (id == kDefine) {
        open_full(dialog, s);
    } else if (id == kAdd) {
        s.custom[size_t(s.slot)] = s.colour;
        select(dialog, s, kCustomFirst + s.slot);
        s.slot = (s.slot + 1) % kCustomCount;
    } else if ((id == kRed || id == kGreen || id == kBlue) && code == EN_CHANGE && !s.filling) {
        s.colour = RGB(field_value(dialog, kRed), field_value(dialog, kGreen), field_value(dialog, kBlue));
        select(dialog, s, -1);
        repaint(dialog, kPreview);
    } else if (id == IDOK) {
        std::copy(s.custom.begin(), s.custom.end(), s.choose->lpCustColors);
        s.choose->rgbResult = s.colour;
        EndDialog(dialog, TRUE);
    } else if (id == IDCANCEL) {
        EndDialog(dialog, FALSE);
    }
}

// What the host queued for this dialog: a colour confirmed with OK, or Cancel.
void take_answer(HWND dialog, ColourDialog& s) {
    auto answer = cehost::take_colour_answer();
    if (!answer) return;
    if (!answer->cancel) set_colour(dialog, s, answer->colour & 0xFFFFFF, swatch_of(s, answer->colour));
    SendMessageW(dialog, WM_COMMAND, answer->cancel ? IDCANCEL : IDOK, 0);
}

BOOL colour_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        auto* s = reinterpret_cast<ColourDialog*>(lparam);
        SetWindowLongPtrW(dialog, DWL_USER, reinterpret_cast<LONG_PTR>(s));
        init(dialog, *s);
        BOOL result =
            s->hook ? BOOL(s->hook(dialog, message, wparam, reinterpret_cast<LPARAM>(s->choose))) : TRUE;
        PostMessageW(dialog, kTakeAnswer, 0, 0);
        return result;
    }
    ColourDialog* s = state_of(dialog);
    if (!s) return FALSE;
    // The dialog's own message, which the hook has no part in.
    if (message == kTakeAnswer) {
        take_answer(dialog, *s);
        return TRUE;
    }
    if (s->hook && s->hook(dialog, message, wparam, lparam)) return TRUE;
    switch (message) {
    case WM_DRAWITEM:
        draw_swatch(*s, *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        return TRUE;
    case WM_COMMAND:
        command(dialog, *s, LOWORD(wparam), HIWORD(wparam));
        return TRUE;
    }
    return FALSE;
}

} // namespace

CEAPI BOOL ChooseColorW(LPCHOOSECOLORW choose) {
    if (!choose || choose->lStructSize != sizeof(CHOOSECOLORW) || !choose->lpCustColors) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ColourDialog s;
    s.choose = choose;
    s.hook = choose->Flags & CC_ENABLEHOOK ? choose->lpfnHook : nullptr;
    INT_PTR result = DialogBoxParamW(GetModuleHandleW(u"commdlg.dll"), MAKEINTRESOURCEW(kTemplate),
                                     choose->hwndOwner, colour_proc, reinterpret_cast<LPARAM>(&s));
    return result == TRUE ? TRUE : FALSE;
}
