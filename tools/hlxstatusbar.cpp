// HLXStatusBar.exe: keeps the product's icon in the shell's status area; a tap on it shows the
// pop-up menu above the right end of the menu bar. One instance, found by its window class.
#include "ui/popup_menu.h"

#include <ce/icons.h>
#include <ce/shellapi.h>
#include <ce/window.h>

namespace {

constexpr LPCWSTR kClass = u"LX_StatusBar";
constexpr UINT kIconId = 6250;
constexpr UINT kCallback = 7274;
constexpr WORD kIconResource = 100;

HINSTANCE g_instance = nullptr;
HICON g_icon = nullptr;

NOTIFYICONDATAW icon_record(HWND window) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = kIconId;
    return data;
}

LRESULT window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE: {
        NOTIFYICONDATAW data = icon_record(window);
        data.uFlags = NIF_MESSAGE | NIF_ICON;
        data.uCallbackMessage = kCallback;
        g_icon = static_cast<HICON>(
            LoadImageW(g_instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
        data.hIcon = g_icon;
        Shell_NotifyIconW(NIM_ADD, &data);
        return 0;
    }
    case kCallback:
        // Every notification of the icon; one that comes while the menu is up is ignored by it.
        LXShowPopupMenu(0, 0, LX_MENU_AT_MENU_BAR, 1);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        PostQuitMessage(0);
        return 0;
    case WM_DESTROY: {
        NOTIFYICONDATAW data = icon_record(window);
        Shell_NotifyIconW(NIM_DELETE, &data);
        if (g_icon) DestroyIcon(g_icon);
        g_icon = nullptr;
        return 0;
    }
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace

CEAPI int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    if (FindWindowW(kClass, nullptr)) return 0;
    g_instance = instance;
    WNDCLASSW wc{};
    wc.style = 3;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(UINT_PTR(COLOR_STATIC + 1));
    wc.lpszClassName = kClass;
    if (!RegisterClassW(&wc)) return 0;
    if (!CreateWindowExW(0, kClass, nullptr, 0, -100, -100, 1, 1, nullptr, nullptr, instance, nullptr))
        return 0;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
