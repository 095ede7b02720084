// SHCreateMenuBar: a "menu_worker" bar of a window's own, over the shell's menu bar, with the
// captions of its menu. It is a window of the shell's class with aygshell's procedure, shown
// while its window is in front.
#include "boot_owned.h"
#include "menu_captions.h"
#include "panel_button.h"
#include "watched_windows.h"

#include <ce/aygshell.h>
#include <ce/errors.h>
#include <ce/sync.h>
#include <ce/shellapi.h>
#include <ce/wstring.h>

#include <vector>

namespace {

constexpr DWORD kKnownFlags = SHCMBF_EMPTYBAR | SHCMBF_HIDESIPBUTTON | SHCMBF_COLORBK | SHCMBF_HMENU;
constexpr int kClassChars = 32;

struct Bar {
    HWND window = nullptr; // gets the commands
    HMENU menu = nullptr;  // the bar's own; none for an empty bar
    bool own_background = false;
    COLORREF background = 0;
    bool panel_button = true; // the input panel's, where the system has a panel
    std::vector<rom::BarCaption> captions;
};

std::optional<RECT> panel_button_of(HWND bar, const Bar& b) {
    RECT client{};
    GetClientRect(bar, &client);
    return b.panel_button ? rom::panel_button(client) : std::nullopt;
}

rom::BootOwned<Bar> g_bars;

Bar* bar_of(HWND bar) {
    return reinterpret_cast<Bar*>(GetWindowLongPtrW(bar, GWL_USERDATA));
}

LRESULT CALLBACK bar_proc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam);

// The shell's own menu bar: the "menu_worker" window that is no program's.
HWND shell_bar() {
    HWND any = FindWindowW(SHELL_MENUBAR_CLASS, nullptr);
    for (HWND w = any ? GetWindow(any, GW_HWNDFIRST) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT)) {
        WCHAR name[kClassChars] = {};
        GetClassNameW(w, name, kClassChars);
        if (lstrcmpiW(name, SHELL_MENUBAR_CLASS) == 0 &&
            GetWindowLongPtrW(w, GWL_WNDPROC) != reinterpret_cast<LONG_PTR>(bar_proc))
            return w;
    }
    return nullptr;
}

void place_over_shell_bar(HWND bar) {
    RECT r{};
    HWND shell = shell_bar();
    if (!shell || !GetWindowRect(shell, &r)) return;
    SetWindowPos(bar, nullptr, int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The captions from the left, as far as the input panel's button in the middle.
void lay_out(HWND bar, Bar& b) {
    RECT client{};
    GetClientRect(bar, &client);
    if (auto button = panel_button_of(bar, b)) client.right = button->left;
    b.captions = rom::lay_out_captions(bar, b.menu, client);
    rom::publish_captions(bar, b.window, b.captions);
}

void paint(HWND bar, const Bar& b) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    if (dc) {
        RECT client{};
        GetClientRect(bar, &client);
        HBRUSH own = b.own_background ? CreateSolidBrush(b.background) : nullptr;
        FillRect(dc, &client, own ? own : GetSysColorBrush(COLOR_MENU));
        if (own) DeleteObject(own);
        if (auto button = panel_button_of(bar, b)) rom::paint_panel_button(dc, *button);
        rom::BarFont font(dc);
        rom::paint_captions(dc, b.captions);
    }
    EndPaint(bar, &ps);
}

LRESULT CALLBACK bar_proc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam) {
    Bar* b = bar_of(bar);
    if (!b) return DefWindowProcW(bar, message, wparam, lparam);
    switch (message) {
    case WM_PAINT:
        paint(bar, *b);
        return 0;
    case WM_SIZE:
        lay_out(bar, *b);
        return 0;
    case WM_LBUTTONUP: {
        RECT client{};
        GetClientRect(bar, &client);
        POINT p = rom::point_of(lparam);
        if (!b->panel_button || !rom::tap_panel_button(client, p))
            rom::tap_captions(bar, b->window, b->captions, p, true);
        return 0;
    }
    case WM_SETTINGCHANGE:
        if (wparam == SPI_SETWORKAREA) place_over_shell_bar(bar); // the screen turned
        return 0;
    case WM_DESTROY:
        SetWindowLongPtrW(bar, GWL_USERDATA, 0);
        rom::bar_gone(bar, b->menu);
        g_bars.release(b);
        return 0;
    }
    return DefWindowProcW(bar, message, wparam, lparam);
}

bool bad_record(const SHMENUBARINFO* info) {
    return !info || info->cbSize != sizeof(SHMENUBARINFO) || (info->dwFlags & ~kKnownFlags) ||
           !IsWindow(info->hwndParent);
}

} // namespace

namespace ayg {

void show_bar(HWND bar, bool show) {
    UINT flags =
        SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW | SWP_NOZORDER);
    SetWindowPos(bar, HWND_TOP, 0, 0, 0, 0, flags);
}

} // namespace ayg

CEAPI BOOL SHCreateMenuBar(PSHMENUBARINFO info) {
    if (bad_record(info)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HWND shell = shell_bar();
    RECT r{};
    if (!shell || !GetWindowRect(shell, &r)) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    HMENU menu = nullptr;
    if (!(info->dwFlags & SHCMBF_EMPTYBAR) &&
        !(menu = LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(WORD(info->nToolBarId)))))
        return FALSE;
    HWND bar = CreateWindowExW(0, SHELL_MENUBAR_CLASS, u"", 0, int(r.left), int(r.top), int(r.right - r.left),
                               int(r.bottom - r.top), info->hwndParent, nullptr, nullptr, nullptr);
    if (!bar) {
        if (menu) DestroyMenu(menu);
        return FALSE;
    }
    Bar* b = g_bars.make();
    b->window = info->hwndParent;
    b->menu = menu;
    b->own_background = (info->dwFlags & SHCMBF_COLORBK) != 0;
    b->background = info->clrBk;
    b->panel_button = (info->dwFlags & SHCMBF_HIDESIPBUTTON) == 0;
    SetWindowLongPtrW(bar, GWL_USERDATA, reinterpret_cast<LONG_PTR>(b));
    SetWindowLongPtrW(bar, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(bar_proc));
    lay_out(bar, *b);
    // The window it shows with is its owner, the top-level window of hwndParent.
    HWND owner = GetWindow(bar, GW_OWNER);
    std::optional<ayg::Watched> before = ayg::watched(owner);
    ayg::watch(owner, [bar](ayg::Watched& record) { record.bar = bar; });
    if (before && before->bar && before->bar != bar) DestroyWindow(before->bar); // one bar a window
    // A dialog is active from its WM_INITDIALOG on, before it is brought in front.
    if (GetForegroundWindow() == owner || GetActiveWindow() == owner) ayg::show_bar(bar, true);
    info->hwndMB = bar;
    return TRUE;
}
