// dialogprobe.exe: shows the modal dialog of its resources over a window of its own and writes
// what happened into HKCU\Software\Probe\Dialog, where scenarios read it:
// - "OwnerDisabled" 1 when the owner was disabled while the dialog ran;
// - one count per notification, "N<id>.<code>" (N101.0 counts BN_CLICKED of the check box);
// - "Draw103" the owner-drawn button's rectangle at its last WM_DRAWITEM, "L,T,R,B";
// - at the end: "Result" (EndDialog's value), "Check101", "Radio108", "Edit104", "Combo105"
//   (the selection), "Combo106" (its text), "List107" (the selection);
// - its scroll bar (range 0..99, page 20): "V<code>" counts each SB_ code of WM_VSCROLL, and
//   "VPos" the position the dialog moved to (by a line 1, by a page 20, or the thumb's);
// - its tab control 111 ("First" and "Second", each with a page holding a check box, 201 and
//   301): "N111.<code>" counts its WM_NOTIFY codes (N111.-551 TCN_SELCHANGE), and "Adjust111" is
//   the display area TCM_ADJUSTRECT gave for the page last shown, "L,T,R,B" in the control;
// - its trackbar 112 (range 0..10, at 3): "N112.<code>" counts the TB_ codes of WM_HSCROLL, and
//   "EndPos112" is the position at the last TB_ENDTRACK;
// - at the end also "Tab111" (the selected tab) and "Track112" (the position).
// On a Pocket PC the dialog gives up its caption, so that the task bar shows its title and "ok".
// Exit code 0, or the Win32 error of what failed.
#include "probe_owner.h"

#include <ce/commctrl.h>
#include <ce/controls.h>
#include <ce/errors.h>
#include <ce/kernel.h>
#include <ce/registry.h>
#include <ce/system.h>
#include <ce/window.h>
#include <ce/wstring.h>

#include <string>

namespace {

constexpr const WCHAR* kClass = u"DialogProbeOwner";
constexpr const WCHAR* kKey = u"Software\\Probe\\Dialog";
constexpr WORD kDialogId = 1;
constexpr int kListId = 105, kEditableId = 106, kListBoxId = 107, kEditableLimit = 2;
constexpr const WCHAR* kColours[] = {u"Red", u"Green", u"Blue"};
constexpr const WCHAR* kRows[] = {u"Alpha", u"Beta", u"Gamma"};
// The editable combo's list is longer than its eight rows, so that it scrolls.
constexpr const WCHAR* kShades[] = {u"Red",   u"Green", u"Blue", u"Cyan", u"Magenta", u"Yellow",
                                    u"Black", u"White", u"Grey", u"Teal", u"Navy",    u"Olive"};
constexpr size_t kPlatformChars = 64;
constexpr int kScrollMax = 99, kScrollPage = 20;
constexpr int kTabId = 111, kTrackId = 112, kTrackMax = 10, kTrackStart = 3;
struct Page {
    WORD template_id;
    const WCHAR* caption;
};
constexpr Page kPages[] = {{2, u"First"}, {3, u"Second"}};

HKEY g_key = nullptr;
HWND g_owner = nullptr;
HINSTANCE g_instance = nullptr;

void write_number(const std::u16string& name, DWORD value) {
    RegSetValueExW(g_key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void write_text(const std::u16string& name, const std::u16string& text) {
    RegSetValueExW(g_key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD((text.size() + 1) * sizeof(WCHAR)));
}

std::u16string number_text(long value) {
    WCHAR buffer[16];
    wsprintfW(buffer, u"%ld", value);
    return buffer;
}

void count(int id, int code) {
    std::u16string name = u"N" + number_text(id) + u"." + number_text(code);
    DWORD value = 0, type = 0, bytes = sizeof value;
    RegQueryValueExW(g_key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes);
    write_number(name, value + 1);
}

bool pocket_pc() {
    WCHAR platform[kPlatformChars] = {};
    SystemParametersInfoW(SPI_GETPLATFORMTYPE, kPlatformChars * sizeof(WCHAR), platform, 0);
    return ce_wcsicmp(platform, u"PocketPC") == 0;
}

// What a Pocket PC dialog does: no caption of its own (the task bar shows its title and "ok"),
// and the whole work area.
void fill_work_area(HWND dialog) {
    SetWindowLongW(dialog, GWL_STYLE, GetWindowLongW(dialog, GWL_STYLE) & ~LONG(WS_CAPTION | WS_SYSMENU));
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    SetWindowPos(dialog, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

std::u16string item_text(HWND dialog, int id) {
    WCHAR text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    return text;
}

std::u16string rect_text(const RECT& r) {
    return number_text(r.left) + u"," + number_text(r.top) + u"," + number_text(r.right) + u"," +
           number_text(r.bottom);
}

HWND page_of(HWND tab, int index) {
    TCITEMW item{TCIF_PARAM, 0, 0, nullptr, 0, -1, 0};
    SendMessageW(tab, TCM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    return reinterpret_cast<HWND>(item.lParam);
}

// The selected tab's page over the display area, the others hidden.
void show_selected_page(HWND dialog) {
    HWND tab = GetDlgItem(dialog, kTabId);
    RECT area{};
    GetClientRect(tab, &area);
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    write_text(u"Adjust111", rect_text(area));
    int selected = int(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
    for (int i = 0; i < int(std::size(kPages)); ++i)
        if (i != selected) ShowWindow(page_of(tab, i), SW_HIDE);
    SetWindowPos(page_of(tab, selected), HWND_TOP, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_SHOWWINDOW);
}

BOOL page_proc(HWND, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_COMMAND) count(LOWORD(wparam), HIWORD(wparam));
    return message == WM_INITDIALOG || message == WM_COMMAND;
}

void add_pages(HWND dialog) {
    HWND tab = GetDlgItem(dialog, kTabId);
    for (int i = 0; i < int(std::size(kPages)); ++i) {
        HWND page =
            CreateDialogParamW(g_instance, MAKEINTRESOURCEW(kPages[i].template_id), tab, page_proc, 0);
        TCITEMW item{TCIF_TEXT | TCIF_PARAM,        0, 0, const_cast<LPWSTR>(kPages[i].caption), 0, -1,
                     reinterpret_cast<LPARAM>(page)};
        SendMessageW(tab, TCM_INSERTITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    }
    show_selected_page(dialog);
}

void record_end(HWND dialog, INT_PTR result) {
    write_number(u"Result", DWORD(result));
    write_number(u"Check101", IsDlgButtonChecked(dialog, 101));
    write_number(u"Radio108", IsDlgButtonChecked(dialog, 108));
    write_text(u"Edit104", item_text(dialog, 104));
    write_number(u"Combo105", DWORD(SendDlgItemMessageW(dialog, kListId, CB_GETCURSEL, 0, 0)));
    write_text(u"Combo106", item_text(dialog, kEditableId));
    write_number(u"List107", DWORD(SendDlgItemMessageW(dialog, kListBoxId, LB_GETCURSEL, 0, 0)));
    write_number(u"Tab111", DWORD(SendDlgItemMessageW(dialog, kTabId, TCM_GETCURSEL, 0, 0)));
    write_number(u"Track112", DWORD(SendDlgItemMessageW(dialog, kTrackId, TBM_GETPOS, 0, 0)));
}

void fill(HWND dialog) {
    for (const WCHAR* colour : kColours)
        SendDlgItemMessageW(dialog, kListId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(colour));
    for (const WCHAR* shade : kShades)
        SendDlgItemMessageW(dialog, kEditableId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shade));
    for (const WCHAR* row : kRows)
        SendDlgItemMessageW(dialog, kListBoxId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
    SendDlgItemMessageW(dialog, kEditableId, CB_LIMITTEXT, kEditableLimit, 0);
    CheckDlgButton(dialog, 108, BST_CHECKED);
    SendDlgItemMessageW(dialog, kTrackId, TBM_SETRANGE, FALSE, MAKELONG(0, kTrackMax));
    SendDlgItemMessageW(dialog, kTrackId, TBM_SETPOS, TRUE, kTrackStart);
    add_pages(dialog);
}

// The dialog scrolls nothing, but moves its bar as a scrolling window does.
void scrolled(HWND dialog, WORD code, WORD thumb) {
    std::u16string name = u"V" + number_text(code);
    DWORD seen = 0, type = 0, bytes = sizeof seen;
    RegQueryValueExW(g_key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&seen), &bytes);
    write_number(name, seen + 1);
    int pos = GetScrollPos(dialog, SB_VERT), next = pos;
    if (code == SB_LINEUP) next = pos - 1;
    if (code == SB_LINEDOWN) next = pos + 1;
    if (code == SB_PAGEUP) next = pos - kScrollPage;
    if (code == SB_PAGEDOWN) next = pos + kScrollPage;
    if (code == SB_THUMBPOSITION) next = thumb;
    if (next == pos) return;
    SetScrollPos(dialog, SB_VERT, next, TRUE);
    write_number(u"VPos", DWORD(GetScrollPos(dialog, SB_VERT)));
}

BOOL probe_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG: {
        write_number(u"OwnerDisabled", IsWindowEnabled(g_owner) ? 0 : 1);
        fill(dialog);
        SCROLLINFO bar{sizeof bar, SIF_RANGE | SIF_PAGE | SIF_POS, 0, kScrollMax, kScrollPage, 0, 0};
        SetScrollInfo(dialog, SB_VERT, &bar, TRUE);
        if (pocket_pc()) fill_work_area(dialog);
        return TRUE;
    }
    case WM_VSCROLL:
        scrolled(dialog, LOWORD(wparam), HIWORD(wparam));
        return TRUE;
    case WM_HSCROLL: {
        auto from = reinterpret_cast<HWND>(lparam);
        count(GetDlgCtrlID(from), LOWORD(wparam));
        if (LOWORD(wparam) == TB_ENDTRACK)
            write_number(u"EndPos112", DWORD(SendMessageW(from, TBM_GETPOS, 0, 0)));
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<const NMHDR*>(lparam);
        count(int(header->idFrom), int(header->code));
        if (header->idFrom == kTabId && header->code == TCN_SELCHANGE) show_selected_page(dialog);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wparam), code = HIWORD(wparam);
        count(id, code);
        if (id == IDOK || id == IDCANCEL) {
            record_end(dialog, id);
            EndDialog(dialog, id);
        }
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        const RECT& r = item->rcItem;
        write_text(u"Draw" + number_text(long(item->CtlID)), rect_text(r));
        FillRect(item->hDC, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        return TRUE;
    }
    }
    return FALSE;
}

DWORD run(HINSTANCE instance) {
    g_instance = instance;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    if (!InitCommonControlsEx(&controls)) return GetLastError();
    DWORD disposition = 0;
    LONG opened = RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, 0, nullptr, &g_key, &disposition);
    if (opened != ERROR_SUCCESS) return DWORD(opened);
    g_owner = rom::create_probe_owner(instance, kClass, u"Owner");
    if (!g_owner) return GetLastError();
    INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(kDialogId), g_owner, probe_proc, 0);
    DWORD error = result == -1 ? GetLastError() : ERROR_SUCCESS;
    write_number(u"OwnerEnabledAfter", IsWindowEnabled(g_owner) ? 1 : 0);
    RegFlushKey(g_key);
    RegCloseKey(g_key);
    DestroyWindow(g_owner);
    return error;
}

} // namespace

CEAPI int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    return int(run(instance));
}
