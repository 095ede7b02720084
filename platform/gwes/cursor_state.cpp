// The system cursor: its shape, position and show count. The display driver is told what changes:
// DrvSetPointerShape with the cursor's AND mask (1 transparent) and its colour image when the shape
// changes or the cursor appears, DrvMovePointer when it moves, and DrvMovePointer to (-1, -1) when
// it disappears. Nothing is sent when nothing changed.
#include "gdi_state.h"
#include "icon_object.h"
#include "xlate_object.h"

#include <ce/errors.h>
#include <ce/icons.h>
#include <ce/sync.h>

#include <algorithm>

using namespace gwes;

namespace {

constexpr LONG kHidden = -1;            // DrvMovePointer's position that takes the pointer away
constexpr int64_t kAbsoluteMax = 65535; // mouse_event's absolute coordinates span 0..65535
constexpr FLONG kShapeFlags = 0;

struct CursorState : GdiObject {
    CursorState() : GdiObject(kCursorStateKind) {}
    HCURSOR cursor = nullptr;
    POINT position{};
    int show_count = 0;
    bool visible() const { return cursor && show_count >= 0; }
};

// Under the GDI lock. The state goes with the display's objects: after a reset the cursor starts
// again with no shape, at (0, 0).
CursorState& state() {
    static HGDIOBJ handle = nullptr;
    auto s = gdi().objects.find_as<CursorState>(handle, kCursorStateKind);
    if (!s) {
        s = std::make_shared<CursorState>();
        handle = gdi().objects.add(s);
    }
    return *s;
}

void move_pointer(Display& display, LONG x, LONG y) {
    if (PFN_DrvMovePointer move = display.table().DrvMovePointer) move(display.screen(), x, y, nullptr);
}

// Shows the cursor's shape at its position, or takes the pointer away.
void show_shape(CursorState& s) {
    Display* display = gdi().display.get();
    if (!display) return;
    auto icon = s.visible() ? gdi().objects.find_as<Icon>(s.cursor, kIconKind) : nullptr;
    if (!icon) {
        move_pointer(*display, kHidden, kHidden);
        return;
    }
    PFN_DrvSetPointerShape set = display->table().DrvSetPointerShape;
    if (!set) return;
    icon->mask->bind(display->pdev(), display->handle());
    icon->colour->bind(display->pdev(), display->handle());
    XlateObject xlate(*display, icon->colour->format(), display->screen_format());
    set(display->screen(), icon->mask->get(), icon->colour->get(), xlate.get(), icon->hot_spot.x,
        icon->hot_spot.y, s.position.x, s.position.y, nullptr, kShapeFlags);
}

// Moves the cursor to (X, Y) within the screen; false with the last error set without a display.
bool move_to(LONG x, LONG y) {
    Display* display = current_display();
    if (!display) return false;
    CursorState& s = state();
    POINT to{std::clamp<LONG>(x, 0, display->width() - 1), std::clamp<LONG>(y, 0, display->height() - 1)};
    if (to.x == s.position.x && to.y == s.position.y) return true;
    s.position = to;
    if (s.visible()) move_pointer(*display, to.x, to.y);
    return true;
}

} // namespace

CEAPI HCURSOR SetCursor(HCURSOR cursor) {
    GdiLock lock;
    if (cursor && !find_icon(cursor)) return nullptr;
    CursorState& s = state();
    HCURSOR previous = s.cursor;
    if (cursor == previous) return previous;
    bool was_visible = s.visible();
    s.cursor = cursor;
    if (was_visible || s.visible()) show_shape(s);
    return previous;
}

CEAPI HCURSOR GetCursor() {
    GdiLock lock;
    return state().cursor;
}

CEAPI BOOL SetCursorPos(int x, int y) {
    GdiLock lock;
    return move_to(x, y);
}

CEAPI BOOL GetCursorPos(LPPOINT point) {
    GdiLock lock;
    if (!point) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *point = state().position;
    return TRUE;
}

CEAPI void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD, ULONG_PTR) {
    if (!(flags & MOUSEEVENTF_MOVE)) return;
    GdiLock lock;
    Display* display = current_display();
    if (!display) return;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        // Rounded up, so that a pixel sent as x * 65535 / width comes back as x.
        auto pixel = [](DWORD v, LONG extent) {
            return LONG((int64_t(v & 0xFFFF) * extent + kAbsoluteMax - 1) / kAbsoluteMax);
        };
        move_to(pixel(dx, display->width()), pixel(dy, display->height()));
    } else {
        const POINT& at = state().position;
        move_to(at.x + LONG(dx), at.y + LONG(dy));
    }
}

CEAPI int ShowCursor(BOOL show) {
    GdiLock lock;
    CursorState& s = state();
    bool was_visible = s.visible();
    s.show_count += show ? 1 : -1;
    if (was_visible != s.visible()) show_shape(s);
    return s.show_count;
}
