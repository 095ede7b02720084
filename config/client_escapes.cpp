#include "config/client.h"

#include "config/activation.h"
#include "config/escape_codes.h"

#include <ce/kernel.h>
#include <ce/metrics.h>

namespace {

// Escapes reach the driver GWES draws with, which is the panel's (1) or whichever draws (3).
bool reaches_driver(DWORD display) {
    return display == LX_DISPLAY_INTERNAL || display == LX_DISPLAY_GWES;
}

int escape(DWORD display, ULONG code, const void* in, int in_size, void* out, int out_size) {
    return LXExtEscape(display, static_cast<int>(code), in_size, static_cast<LPCSTR>(in), out_size,
                       static_cast<LPSTR>(out));
}

// Success is exactly 1: ExtEscape gives 0 for an unsupported code and a negative number on error,
// which a plain truth test would take for success.
template <typename In> bool send_in(DWORD display, ULONG code, const In& in) {
    return escape(display, code, &in, sizeof in, nullptr, 0) == 1;
}

template <typename Out> bool read_out(DWORD display, ULONG code, Out& out) {
    return escape(display, code, nullptr, 0, &out, sizeof out) == 1;
}

} // namespace

CEAPI int LXExtEscape(DWORD display, int code, int in_size, LPCSTR in, int out_size, LPSTR out) {
    if (!reaches_driver(display)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Both accepted selectors lead to the same screen DC; the selector only decides whether the
    // call is let through.
    HDC screen = GetDC(nullptr);
    if (!screen) return 0;
    int result = ExtEscape(screen, code, in_size, in, out_size, out);
    ReleaseDC(nullptr, screen);
    return result;
}

CEAPI HDC LXGetDC(DWORD display) {
    return reaches_driver(display) ? GetDC(nullptr) : nullptr;
}

// The display is ignored because LXGetDC hands out nothing but screen DCs; each one it returns
// must come back here.
CEAPI int LXReleaseDC(DWORD, HDC dc) {
    return ReleaseDC(nullptr, dc);
}

CEAPI BOOL LXSetZoomAtNextTouch(DWORD display, LONG x, LONG y) {
    return send_in(display, LX_ESC_ZOOM_AT_NEXT_TOUCH, LXZoomPair{x, y});
}

CEAPI BOOL LXGetOnscreenControlRect(DWORD display, RECT* rect) {
    return rect && read_out(display, LX_ESC_CONTROL_RECT, *rect);
}

CEAPI BOOL LXSetOnscreenControlPos(DWORD display, POINT point) {
    return send_in(display, LX_ESC_MOVE_CONTROL, point);
}

CEAPI BOOL LXGetViewWindowRect(DWORD display, RECT* rect) {
    if (!rect) return FALSE;
    if (!LXIsDriverPresent(display)) {
        // Without a virtual screen the view is the whole screen.
        *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return TRUE;
    }
    return read_out(display, LX_ESC_VIEW_RECT, *rect);
}

CEAPI BOOL LXSetViewWindowPos(DWORD display, const POINT* point) {
    if (!point) return FALSE;
    // An unscrolled view can only be at the origin, so moving to (0, 0) succeeds and (10, 0)
    // fails.
    if (!LXIsDriverPresent(display)) return point->x == 0 && point->y == 0;
    return send_in(display, LX_ESC_SCROLL_VIEW_TO, *point);
}

CEAPI DWORD LXGetCursor() {
    DWORD cursor = 0;
    // Unlike read_out, any positive result counts. A return of 0 can mean failure or a cursor
    // value of 0.
    return escape(LX_DISPLAY_INTERNAL, LX_ESC_CURSOR, nullptr, 0, &cursor, sizeof cursor) > 0 ? cursor : 0;
}

CEAPI DWORD LXSetCursor(DWORD cursor) {
    // Read before the change, since afterwards the driver reports the new cursor.
    DWORD previous = LXGetCursor();
    // The wire form: the id itself travels in the input pointer.
    LPCSTR id = reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(cursor));
    return LXExtEscape(LX_DISPLAY_INTERNAL, LX_ESC_SET_CURSOR, sizeof cursor, id, 0, nullptr) ? previous : 0;
}

CEAPI BOOL LXGetCursorPos(LONG* x, LONG* y) {
    POINT point{};
    escape(LX_DISPLAY_INTERNAL, LX_ESC_CURSOR_POSITION, nullptr, 0, &point, sizeof point);
    if (x) *x = point.x;
    if (y) *y = point.y;
    return TRUE;
}

CEAPI BOOL LXSetCursorPos(LONG x, LONG y) {
    POINT point{x, y};
    escape(LX_DISPLAY_INTERNAL, LX_ESC_MOVE_CURSOR, &point, sizeof point, nullptr, 0);
    return TRUE;
}

CEAPI BOOL LXOffsetCursorPos(LONG dx, LONG dy) {
    LONG x = 0, y = 0;
    LXGetCursorPos(&x, &y);
    return LXSetCursorPos(x + dx, y + dy);
}
