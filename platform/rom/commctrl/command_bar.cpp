// The command bar: a child bar at the top of its window with a menu's captions (their pop-ups
// hang below it) and the adornments at its right end.
#include "boot_owned.h"
#include "menu_captions.h"

#include <ce/commctrl.h>
#include <ce/dialog.h>
#include <ce/errors.h>
#include <ce/sync.h>
#include <ce/metrics.h>
#include <ce/resources.h>
#include <cehost/menu_bars.h>

#include <vector>

namespace {

// Runs a command bar: a child window that shows a menu's captions on the left and up to three
// buttons on the right. Its record hangs on the window's user data and belongs to g_bars until
// WM_DESTROY. A new menu, new adornments or a new size goes through lay_out, which works out and
// publishes the rectangles that painting and the stylus messages then read. The exported calls
// reach the record through valid_bar, change it, lay the bar out again and invalidate it.
constexpr DWORD kAdornmentFlags = CMDBAR_HELP | CMDBAR_OK;
constexpr LONG kOkWidthPercent = 150;

struct Bar {
    HWND window = nullptr; // its parent, which gets the commands
    HMENU menu = nullptr;
    // Set by CommandBar_AddAdornments; it alone brings the × button, so a call with no flags still
    // gives one.
    bool adorned = false;
    DWORD adornments = 0;
    std::vector<rom::BarCaption> captions;
    RECT ok{}, help{}, close{}; // empty when absent
    RECT pressed{};             // the button the stylus went down on
};

rom::BootOwned<Bar> g_bars;

Bar* bar_of(HWND bar) {
    return reinterpret_cast<Bar*>(GetWindowLongPtrW(bar, GWL_USERDATA));
}

bool empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
bool inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The buttons from the right end: × outermost, then ?, then OK, each a square of the bar's
// height but OK, which is wider; the captions end where they begin.
void lay_out(HWND bar, Bar& b) {
    RECT client{};
    GetClientRect(bar, &client);
    LONG side = client.bottom - client.top, right = client.right;
    // Cuts one button off the right end of what is left, so the order of the calls is the order on
    // screen. In a bar 240 wide and 24 high, × takes 216 to 240, ? takes 192 to 216 and OK, 36
    // wide, takes 156 to 192; the captions get 0 to 156.
    auto take = [&](RECT& button, bool present, LONG width) {
        button = RECT{};
        if (!present) return;
        button = RECT{right - width, client.top, right, client.bottom};
        right -= width;
    };
    take(b.close, b.adorned, side);
    take(b.help, b.adorned && (b.adornments & CMDBAR_HELP), side);
    take(b.ok, b.adorned && (b.adornments & CMDBAR_OK), side * kOkWidthPercent / 100);
    b.captions = rom::lay_out_captions(bar, b.menu, RECT{client.left, client.top, right, client.bottom});
    cehost::MenuBarView buttons;
    // Copies just the buttons that are present; the field of an absent one stays as MenuBarView
    // starts it.
    for (auto [rect, out] :
         {std::pair{&b.ok, &buttons.ok}, {&b.help, &buttons.help}, {&b.close, &buttons.close}})
        if (!empty(*rect)) *out = *rect;
    rom::publish_captions(bar, b.window, b.captions, std::move(buttons));
}

void button(HDC dc, const RECT& r, LPCWSTR label) {
    if (empty(r)) return;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge{r.left, r.top, r.left + 1, r.bottom}; // a line between it and what stands left of it
    FillRect(dc, &edge, GetSysColorBrush(COLOR_BTNSHADOW));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT text = r;
    DrawTextW(dc, label, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void paint(HWND bar, const Bar& b) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    if (dc) {
        RECT client{};
        GetClientRect(bar, &client);
        // The background covers the whole client area, so it has to come before the captions and
        // buttons.
        FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
        rom::BarFont font(dc);
        rom::paint_captions(dc, b.captions);
        button(dc, b.ok, u"OK");
        button(dc, b.help, u"?");
        button(dc, b.close, u"\u00D7");
    }
    EndPaint(bar, &ps);
}

// A button acts when the stylus comes up on the one it went down on.
void button_up(const Bar& b, POINT p) {
    if (empty(b.pressed) || !inside(b.pressed, p)) return;
    // OK is posted, so the parent handles it from its queue and not inside this stylus message.
    if (same(b.pressed, b.ok)) PostMessageW(b.window, WM_COMMAND, IDOK, 0);
    if (same(b.pressed, b.help)) SendMessageW(b.window, WM_HELP, 0, 0);
    if (same(b.pressed, b.close)) SendMessageW(b.window, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK bar_proc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam) {
    Bar* b = bar_of(bar);
    // Messages that arrive while CreateWindowExW is still running, or after WM_DESTROY, find no
    // record and get the default handling.
    if (!b) return DefWindowProcW(bar, message, wparam, lparam);
    switch (message) {
    case WM_PAINT:
        paint(bar, *b);
        return 0;
    case WM_SIZE:
        lay_out(bar, *b);
        return 0;
    case WM_LBUTTONDOWN: {
        POINT p = rom::point_of(lparam);
        // Cleared first, so that a press on a caption or on bare bar leaves no button from an
        // earlier press.
        b->pressed = RECT{};
        for (const RECT* r : {&b->ok, &b->help, &b->close})
            if (inside(*r, p)) b->pressed = *r;
        return 0;
    }
    case WM_LBUTTONUP: {
        POINT p = rom::point_of(lparam);
        button_up(*b, p);
        bool on_button = !empty(b->pressed);
        b->pressed = RECT{};
        if (!on_button) rom::tap_captions(bar, b->window, b->captions, p, false);
        return 0;
    }
    case WM_DESTROY:
        // The pointer goes first, so that a later message finds no record instead of a released
        // one; the release comes last because bar_gone still needs the menu.
        SetWindowLongPtrW(bar, GWL_USERDATA, 0);
        rom::bar_gone(bar, b->menu);
        g_bars.release(b);
        return 0;
    }
    return DefWindowProcW(bar, message, wparam, lparam);
}

// The class belongs to the boot's window manager, so each boot's first bar registers it again.
bool have_class(HINSTANCE instance) {
    WNDCLASSW wc{};
    if (GetClassInfoW(instance, COMMANDBAR_CLASS, &wc)) return true;
    wc.lpfnWndProc = bar_proc;
    wc.hInstance = instance;
    wc.lpszClassName = COMMANDBAR_CLASS;
    // A class that already exists serves as well as a new one, so that error counts as success.
    return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Checks the handle before its user data is read, and sets the last error itself, so callers just
// return their failure value.
Bar* valid_bar(HWND bar) {
    Bar* b = IsWindow(bar) ? bar_of(bar) : nullptr;
    if (!b) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return b;
}

} // namespace

CEAPI HWND CommandBar_Create(HINSTANCE instance, HWND parent, int id) {
    if (!IsWindow(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (!have_class(instance)) return nullptr;
    RECT client{};
    GetClientRect(parent, &client);
    Bar* b = g_bars.make();
    b->window = parent;
    HWND bar = CreateWindowExW(0, COMMANDBAR_CLASS, u"", WS_CHILD | WS_VISIBLE, 0, 0, int(client.right),
                               GetSystemMetrics(SM_CYMENU), parent,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance, nullptr);
    if (!bar) {
        // Without a window no WM_DESTROY will come to release the record.
        g_bars.release(b);
        return nullptr;
    }
    SetWindowLongPtrW(bar, GWL_USERDATA, reinterpret_cast<LONG_PTR>(b));
    // The WM_SIZE of the creation came before the record was attached and did no layout, so it is
    // done here.
    lay_out(bar, *b);
    InvalidateRect(bar, nullptr, TRUE);
    return bar;
}

CEAPI BOOL CommandBar_InsertMenubarEx(HWND bar, HINSTANCE instance, LPCWSTR menu, WORD) {
    Bar* b = valid_bar(bar);
    if (!b) return FALSE;
    // With an instance, MENU names a resource to load; without one, the argument is itself the
    // menu handle.
    HMENU loaded = instance ? LoadMenuW(instance, menu) : reinterpret_cast<HMENU>(const_cast<LPWSTR>(menu));
    if (!loaded) return FALSE; // LoadMenuW said why
    // The count is -1 for a handle that is no menu. Checking before the old menu is touched leaves
    // the bar as it was when the call fails.
    if (GetMenuItemCount(loaded) < 0) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // The bar destroys the menu it replaces, but giving it the same menu again must not destroy
    // the one it is about to keep.
    if (b->menu && b->menu != loaded) DestroyMenu(b->menu);
    b->menu = loaded;
    lay_out(bar, *b);
    InvalidateRect(bar, nullptr, TRUE);
    return TRUE;
}

CEAPI BOOL CommandBar_AddAdornments(HWND bar, DWORD flags, DWORD reserved) {
    Bar* b = valid_bar(bar);
    if (!b) return FALSE;
    if ((flags & ~kAdornmentFlags) || reserved) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    b->adorned = true;
    // Replaces the earlier flags and does not add to them: CMDBAR_HELP and then CMDBAR_OK leaves
    // OK alone beside ×.
    b->adornments = flags;
    lay_out(bar, *b);
    InvalidateRect(bar, nullptr, TRUE);
    return TRUE;
}

CEAPI int CommandBar_Height(HWND bar) {
    RECT r{};
    if (!valid_bar(bar) || !GetWindowRect(bar, &r)) return 0;
    return int(r.bottom - r.top);
}
