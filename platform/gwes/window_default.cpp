// DefWindowProcW: what a window does with the messages its procedure leaves alone.
#include "window_layout.h"

#include <ce/errors.h>
#include <ce/window.h>

#include <algorithm>

using namespace gwes;

namespace {

// A class background given as a COLOR_* index plus 1.
constexpr UINT_PTR kLastColourBackground = C_SYS_COLOR_TYPES;

// The result is null both for an unknown window and for a class without a background, and the
// caller treats the two alike. The lock covers just the copying of the handle and is released
// before the brush call.
HBRUSH background_of(HWND window) {
    HBRUSH brush;
    {
        WmLock wm;
        Window* w = wm->find(window);
        if (!w) return nullptr;
        brush = w->cls->background;
    }
    auto value = reinterpret_cast<UINT_PTR>(brush);
    // Adding 1 leaves 0 free to mean no brush: a background of 6 becomes GetSysColorBrush(5),
    // while a value above the range passes through as a real brush handle.
    if (value >= 1 && value <= kLastColourBackground) return GetSysColorBrush(int(value - 1));
    return brush;
}

LRESULT erase_background(HWND window, HDC dc) {
    HBRUSH brush = background_of(window);
    // A result of 0 tells the sender that the background was not erased.
    if (!brush) return 0;
    RECT client;
    if (!GetClientRect(window, &client)) return 0;
    return FillRect(dc, &client, brush) ? 1 : 0;
}

LRESULT set_text(HWND window, LPCWSTR text) {
    WmLock wm;
    Window* w = window_of(*wm, window);
    if (!w) return FALSE;
    w->text = text ? text : u"";
    return TRUE;
}

LRESULT get_text(HWND window, WPARAM size, LPWSTR buffer) {
    if (!buffer || size == 0) return 0;
    // The clamp keeps a huge size from turning negative in the cast to int.
    return GetWindowTextW(window, buffer, int(std::min<WPARAM>(size, 0x7FFFFFFF)));
}

} // namespace

CEAPI LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // Even with nothing drawn, the pair uses up the pending update; without it the window
        // would keep being asked to paint.
        if (BeginPaint(window, &paint)) EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return erase_background(window, reinterpret_cast<HDC>(wparam));
    case WM_SETTEXT: {
        LRESULT set = set_text(window, reinterpret_cast<LPCWSTR>(lparam));
        if (set) InvalidateRect(window, nullptr, TRUE);
        return set;
    }
    case WM_GETTEXT:
        return get_text(window, wparam, reinterpret_cast<LPWSTR>(lparam));
    case WM_GETTEXTLENGTH:
        return GetWindowTextLengthW(window);
    }
    return 0;
}
