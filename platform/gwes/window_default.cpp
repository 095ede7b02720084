// DefWindowProcW: what a window does with the messages its procedure leaves alone.
#include "window_frame.h"
#include "window_layout.h"

#include <ce/errors.h>
#include <ce/window.h>

#include <algorithm>

using namespace gwes;

namespace {

// A class background given as a COLOR_* index plus 1.
constexpr UINT_PTR kLastColourBackground = C_SYS_COLOR_TYPES;

// The value is either a real brush handle or a colour index plus 1, so 6 becomes
// GetSysColorBrush(5). A class without a background holds 0, which fails the range test and comes
// back as null, the same as for an unknown window. The lock covers only the lookup and is released
// before the GDI call.
HBRUSH background_of(HWND window) {
    HBRUSH brush;
    {
        WmLock wm;
        Window* w = wm->find(window);
        if (!w) return nullptr;
        brush = w->cls->background;
    }
    auto value = reinterpret_cast<UINT_PTR>(brush);
    if (value >= 1 && value <= kLastColourBackground) return GetSysColorBrush(int(value - 1));
    return brush;
}

LRESULT erase_background(HWND window, HDC dc) {
    HBRUSH brush = background_of(window);
    // Returning 0 tells the sender of WM_ERASEBKGND that the background is still not erased.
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
    // The count arrives wider than int can be trusted to hold, so it is capped before the cast;
    // otherwise a huge size could turn negative.
    return GetWindowTextW(window, buffer, int(std::min<WPARAM>(size, 0x7FFFFFFF)));
}

POINT point_of(LPARAM lparam) {
    // The SHORT casts keep the sign, for points left of or above the screen's origin: 0x0005FFFF
    // gives (-1, 5), not (65535, 5).
    return POINT{LONG(SHORT(LOWORD(lparam))), LONG(SHORT(HIWORD(lparam)))};
}

// WM_SETREDRAW: while it is off nothing of the window paints; turned on, all of it repaints.
LRESULT set_redraw(HWND window, bool on) {
    WmLock wm;
    Window* w = window_of(*wm, window);
    if (!w) return 0;
    bool was_off = w->redraw_off;
    w->redraw_off = !on;
    // Only the change from off to on repaints, so turning redraw on twice costs nothing extra.
    if (on && was_off) invalidate_window(*wm, *w, nullptr, true);
    return 0;
}

} // namespace

CEAPI LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The pair is needed even though nothing is drawn: BeginPaint validates the update region,
        // and without it WM_PAINT would keep coming.
        if (BeginPaint(window, &paint)) EndPaint(window, &paint);
        return 0;
    }
    case WM_NCPAINT:
        paint_frame(window);
        return 0;
    case WM_NCLBUTTONDOWN:
        frame_button_down(window, Hit(wparam), point_of(lparam));
        return 0;
    case WM_NCMOUSEMOVE:
        frame_button_move(window, point_of(lparam));
        return 0;
    case WM_NCLBUTTONUP:
        frame_button_up(window, point_of(lparam));
        return 0;
    case WM_SETREDRAW:
        return set_redraw(window, wparam != 0);
    case WM_ERASEBKGND:
        return erase_background(window, reinterpret_cast<HDC>(wparam));
    case WM_SETTEXT: {
        LRESULT set = set_text(window, reinterpret_cast<LPCWSTR>(lparam));
        // set_text has released the lock by now, and a failed change repaints nothing.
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
