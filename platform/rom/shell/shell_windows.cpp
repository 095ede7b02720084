#include "shell_windows.h"

#include "input_panel.h"
#include "menu_captions.h"
#include "panel_button.h"
#include "start_menu.h"
#include "today_screen.h"

#include <ce/gdi.h>
#include <ce/icons.h>
#include <ce/message_box.h>
#include <ce/metrics.h>
#include <ce/sync.h>
#include <ce/system.h>
#include <ce/wstring.h>
#include <cehost/status_icons.h>

namespace shell {
namespace {

// Each part in the system colours, so that an appearance scheme shows on the desktop.
constexpr int kTaskBarColour = COLOR_ACTIVECAPTION, kTaskBarText = COLOR_CAPTIONTEXT;
constexpr int kTodayColour = COLOR_WINDOW;
constexpr int kMenuBarColour = COLOR_MENU, kMenuBarText = COLOR_MENUTEXT;
constexpr LONG kTextMargin = 6;

constexpr const WCHAR* kTaskBarTitle = u"Start";
constexpr const WCHAR* kMenuWords[] = {u"New", u"Edit"};

Windows* g_windows = nullptr; // the one shell of this process; its windows run on one thread
HWND g_foreground = nullptr;  // as GWES last told the task bar
constexpr const WCHAR* kOkWord = u"ok";

LONG width_of(const RECT& r) {
    return r.right - r.left;
}
LONG height_of(const RECT& r) {
    return r.bottom - r.top;
}

void fill(HDC dc, const RECT& r, int colour) {
    FillRect(dc, &r, GetSysColorBrush(colour));
}

// Text in the DC's font, which is the system font unless a bar selected its own.
void text(HDC dc, RECT box, const WCHAR* line, int colour, UINT align) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(colour));
    DrawTextW(dc, line, -1, &box, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

RECT client_of(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return r;
}

// Paints through BeginPaint with PAINTER(dc, client rectangle).
template <class Painter> LRESULT paint(HWND window, Painter painter) {
    PAINTSTRUCT ps;
    // BeginPaint also clears the update region; without it WM_PAINT would keep coming.
    HDC dc = BeginPaint(window, &ps);
    if (dc) painter(dc, client_of(window));
    EndPaint(window, &ps);
    return 0;
}

// Tells the host where the icons are, for scenarios that tap them.
void publish_icons(const StatusArea& status, const std::vector<RECT>& places) {
    HWND bar = FindWindowW(u"HHTaskBar", nullptr);
    std::vector<cehost::StatusIcon> icons;
    for (size_t i = 0; i < places.size(); ++i) {
        cehost::StatusIcon icon;
        WCHAR name[64] = {};
        GetClassNameW(status.icons()[i].window, name, 63);
        icon.window_class = name;
        icon.id = status.icons()[i].id;
        POINT corners[] = {{places[i].left, places[i].top}, {places[i].right, places[i].bottom}};
        if (bar)
            for (POINT& c : corners)
                ClientToScreen(bar, &c);
        icon.screen = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        icons.push_back(icon);
    }
    cehost::publish_status_icons(std::move(icons));
}

// Where the status area ends: left of the clock's text, drawn at the bar's right end.
LONG status_right(HDC dc, const RECT& client, const std::u16string& clock) {
    // The text is measured because its width varies. On a bar 240 wide with a clock 30 wide, the
    // status area ends at 240 - 6 - 30 - 6 = 198.
    SIZE size{};
    GetTextExtentPoint32W(dc, clock.c_str(), int(clock.size()), &size);
    return client.right - kTextMargin - size.cx - kTextMargin;
}

// On a Pocket PC the task bar stands in for a caption-less foreground window's caption: its
// title in place of "Start", and "ok" in place of the clock when it has the caption OK style.
struct ForegroundCaption {
    std::u16string title;
    bool ok = false;
};
ForegroundCaption foreground_caption() {
    ForegroundCaption c;
    if (!g_windows->pocket_pc || !g_foreground || !IsWindowVisible(g_foreground)) return c;
    if ((DWORD(GetWindowLongW(g_foreground, GWL_STYLE)) & WS_CAPTION) == WS_CAPTION) return c;
    WCHAR title[128] = {};
    GetWindowTextW(g_foreground, title, 128);
    c.title = title;
    c.ok = (DWORD(GetWindowLongW(g_foreground, GWL_EXSTYLE)) & WS_EX_CAPTIONOKBTN) != 0;
    return c;
}

// The text at the bar's right end: the clock, or "ok".
std::u16string right_text(const ForegroundCaption& c) {
    return c.ok ? std::u16string(kOkWord) : clock_text(GetTickCount());
}

// The text at the bar's left end: "Start", or the foreground window's title in its place.
const WCHAR* left_text(const ForegroundCaption& c) {
    return c.title.empty() ? kTaskBarTitle : c.title.c_str();
}

// Where the left end's text ends, with its margins: a tap before it opens the Start menu.
LONG start_right(HDC dc, const RECT& client, const ForegroundCaption& c) {
    SIZE size{};
    GetTextExtentPoint32W(dc, left_text(c), int(ce_wcslen(left_text(c))), &size);
    return client.left + kTextMargin + size.cx + kTextMargin;
}

void paint_task_bar(HDC dc, const RECT& client) {
    fill(dc, client, kTaskBarColour);
    RECT title{client.left + kTextMargin, client.top, client.right, client.bottom};
    ForegroundCaption caption = foreground_caption();
    text(dc, title, left_text(caption), kTaskBarText, DT_LEFT);
    std::u16string clock = right_text(caption);
    RECT clock_box{client.left, client.top, client.right - kTextMargin, client.bottom};
    text(dc, clock_box, clock.c_str(), kTaskBarText, DT_RIGHT);
    StatusArea& status = g_windows->status;
    status.drop_gone();
    std::vector<RECT> places = status.places(status_right(dc, client, clock), client.top, client.bottom);
    for (size_t i = 0; i < places.size(); ++i)
        if (HICON icon = status.icons()[i].icon)
            DrawIconEx(dc, places[i].left, places[i].top, icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    publish_icons(status, places);
}

// A tap on "Start" tracks the Start menu, one on "ok" confirms the foreground window, and one on
// an icon tells its window with the icon's callback message.
void tap(HWND task_bar, UINT message, LPARAM where) {
    StatusArea& status = g_windows->status;
    RECT client = client_of(task_bar);
    HDC dc = GetDC(task_bar);
    if (!dc) return;
    ForegroundCaption caption = foreground_caption();
    LONG right = status_right(dc, client, right_text(caption));
    LONG start = start_right(dc, client, caption);
    ReleaseDC(task_bar, dc);
    LONG x = LONG(SHORT(LOWORD(where)));
    if (x < start) {
        if (message == WM_LBUTTONUP) track_start_menu(task_bar);
        return;
    }
    if (caption.ok && x >= right) { // "ok"
        if (message == WM_LBUTTONUP) PostMessageW(g_foreground, WM_COMMAND, IDOK, 0);
        return;
    }
    auto hit =
        status.hit(right, client.top, client.bottom, LONG(SHORT(LOWORD(where))), LONG(SHORT(HIWORD(where))));
    if (!hit) return;
    const StatusArea::Icon& icon = status.icons()[*hit];
    if (icon.callback) PostMessageW(icon.window, icon.callback, WPARAM(icon.id), LPARAM(message));
}

LRESULT CALLBACK task_bar_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT:
        return paint(window, paint_task_bar);
    case kClockTick:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case SHELL_FOREGROUND_MESSAGE:
        g_foreground = reinterpret_cast<HWND>(wparam);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case kTaskBarRelayout:
        lay_out(*g_windows);
        return 0;
    case SHELL_NOTIFY_MESSAGE: {
        auto* data = reinterpret_cast<const NOTIFYICONDATAW*>(lparam);
        if (!data || !g_windows->status.apply(DWORD(wparam), *data)) return FALSE;
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        tap(window, message, lparam);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK menu_bar_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_LBUTTONUP) {
        rom::tap_panel_button(client_of(window), rom::point_of(lparam));
        return 0;
    }
    if (message != WM_PAINT) return DefWindowProcW(window, message, wparam, lparam);
    return paint(window, [](HDC dc, const RECT& client) {
        fill(dc, client, kMenuBarColour);
        if (auto button = rom::panel_button(client)) rom::paint_panel_button(dc, *button);
        LOGFONTW bar{};
        HFONT font = GetSystemFontW(SYSFONT_MENU_BAR, &bar) ? CreateFontIndirectW(&bar) : nullptr;
        HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        RECT box{client.left + kTextMargin, client.top, client.right - kTextMargin, client.bottom};
        text(dc, box, kMenuWords[0], kMenuBarText, DT_LEFT);
        text(dc, box, kMenuWords[1], kMenuBarText, DT_RIGHT);
        if (font) DeleteObject(SelectObject(dc, old));
    });
}

// The inner worker is the Today screen proper: its heading and items.
LRESULT CALLBACK worker_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT result = 0;
    if (GetWindowLongW(window, GWL_USERDATA) &&
        today_message(g_windows->items, window, message, wparam, lparam, result))
        return result;
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK desktop_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SETTINGCHANGE:
        // The Today items' own request touches nothing else of the desktop.
        if (wparam == kReloadTodayItems) {
            g_windows->items.reload(g_windows->inner_worker);
            return 0;
        }
        lay_out(*g_windows);
        return 0;
    case WM_DISPLAYCHANGE:
        lay_out(*g_windows);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

struct ClassRow {
    const WCHAR* name;
    WNDPROC proc;
    int background; // a system colour (the Today screen's); -1: the window paints all of itself
};
constexpr int kNoBackground = -1;
const ClassRow kClasses[] = {
    {SHELL_DESKTOP_CLASS, desktop_proc, kTodayColour},
    {SHELL_WORKER_CLASS, worker_proc, kTodayColour},
    {SHELL_TASKBAR_CLASS, task_bar_proc, kNoBackground},
    {SHELL_MENUBAR_CLASS, menu_bar_proc, kNoBackground},
    {SHELL_INPUT_PANEL_CLASS, input_panel_proc, kNoBackground},
};

HWND make(HINSTANCE instance, const WCHAR* cls, const WCHAR* title, DWORD style, const RECT& r, HWND parent) {
    return CreateWindowExW(0, cls, title, style, r.left, r.top, width_of(r), height_of(r), parent, nullptr,
                           instance, nullptr);
}

// Child windows are placed relative to their parent, while Layout uses screen coordinates.
RECT in_parent(const RECT& r, const RECT& parent) {
    return RECT{r.left - parent.left, r.top - parent.top, r.right - parent.left, r.bottom - parent.top};
}

// SWP_NOZORDER makes the null second argument ignored, so the stacking order stays as it was.
void place(HWND window, const RECT& r) {
    SetWindowPos(window, nullptr, r.left, r.top, width_of(r), height_of(r), SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window, nullptr, TRUE);
}

bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void claim_work_area(const RECT& area) {
    RECT now{};
    // Skipping an unchanged area avoids a needless broadcast to every top-level window.
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &now, 0) && same(now, area)) return;
    RECT copy = area;
    SystemParametersInfoW(SPI_SETWORKAREA, 0, &copy, SPIF_SENDCHANGE);
}

Layout current_layout(bool pocket_pc) {
    return layout_for(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), pocket_pc);
}

} // namespace

// The time is counted from the tick count, not from the calendar, and wraps after 24 hours.
// 90060000 ticks are 1501 minutes, or 25 hours and 1 minute, shown as "1:01".
std::u16string clock_text(DWORD ticks) {
    DWORD minutes = ticks / 60000;
    WCHAR buffer[16];
    wsprintfW(buffer, u"%u:%02u", unsigned(minutes / 60 % 24), unsigned(minutes % 60));
    return buffer;
}

bool create_windows(HINSTANCE instance, Windows& w) {
    g_windows = &w;
    w.layout = current_layout(w.pocket_pc);
    if (width_of(w.layout.screen) <= 0) return false;
    for (const ClassRow& row : kClasses) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = row.proc;
        wc.hInstance = instance;
        wc.lpszClassName = row.name;
        int background = row.background;
        if (row.proc == worker_proc && !workers_follow_desktop()) background = kNoBackground;
        if (background >= 0) wc.hbrBackground = reinterpret_cast<HBRUSH>(INT_PTR(background + 1));
        if (!RegisterClassW(&wc)) return false;
    }
    const Layout& l = w.layout;
    RECT work = in_parent(l.work_area, l.screen);
    w.desktop = make(instance, SHELL_DESKTOP_CLASS, SHELL_DESKTOP_TITLE, WS_VISIBLE | WS_CLIPCHILDREN,
                     l.screen, nullptr);
    w.worker =
        make(instance, SHELL_WORKER_CLASS, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, work, w.desktop);
    w.inner_worker = make(instance, SHELL_WORKER_CLASS, u"", WS_CHILD | WS_VISIBLE,
                          RECT{0, 0, width_of(work), height_of(work)}, w.worker);
    if (w.inner_worker) SetWindowLongW(w.inner_worker, GWL_USERDATA, 1);
    w.menu_bar = make(instance, SHELL_MENUBAR_CLASS, u"", WS_VISIBLE, l.menu_bar, nullptr);
    w.task_bar = make(instance, SHELL_TASKBAR_CLASS, u"", WS_VISIBLE, l.task_bar, nullptr);
    w.input_panel = make(instance, SHELL_INPUT_PANEL_CLASS, u"", 0, l.input_panel, nullptr);
    if (!w.desktop || !w.worker || !w.inner_worker || !w.menu_bar || !w.task_bar || !w.input_panel)
        return false;
    claim_work_area(l.work_area);
    w.items.reload(w.inner_worker);
    start_today_refresh(w.inner_worker);
    return true;
}

// UpdateWindow sends WM_PAINT straight to the procedure, so the windows are drawn before the
// message loop runs.
void paint_now(const Windows& w) {
    for (HWND window : {w.desktop, w.worker, w.inner_worker, w.menu_bar, w.task_bar})
        UpdateWindow(window);
}

void lay_out(Windows& w) {
    Layout next = current_layout(w.pocket_pc);
    if (width_of(next.screen) <= 0) return;
    if (same(next.screen, w.layout.screen)) {
        for (HWND window : {w.desktop, w.worker, w.inner_worker, w.menu_bar, w.task_bar, w.input_panel})
            InvalidateRect(window, nullptr, TRUE);
        return;
    }
    w.layout = next;
    RECT work = in_parent(next.work_area, next.screen);
    place(w.desktop, next.screen);
    // Shells before 4.21 leave their workers at the size they had.
    if (workers_follow_desktop()) {
        place(w.worker, work);
        place(w.inner_worker, RECT{0, 0, width_of(work), height_of(work)});
    }
    place(w.menu_bar, next.menu_bar);
    place(w.task_bar, next.task_bar);
    place(w.input_panel, next.input_panel);
    claim_work_area(next.work_area);
}

} // namespace shell
