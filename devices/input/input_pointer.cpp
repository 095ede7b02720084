// The stylus pointer: the pointer overlay follows the stylus, the system cursor follows it when
// it leaves the screen, and the pointer takes the class cursor of the window under it.
#include "devices/input/input_callbacks.h"
#include "engine/transform/view_snapshot.h"
#include "engine/video_driver.h"

#include <ce/icons.h>
#include <ce/system.h>
#include <ce/window.h>

#include <algorithm>

namespace {

constexpr DWORD kAbsoluteMove = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
constexpr LONG kAbsoluteRange = 65535;
constexpr ULONG kNoCursorImage = 0;
constexpr int kClassNameChars = 256;

// The class cursor of WINDOW's class; null when it has none.
HCURSOR class_cursor(HWND window) {
    WCHAR name[kClassNameChars] = {};
    if (!GetClassNameW(window, name, kClassNameChars)) return nullptr;
    WNDCLASSW info{};
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWL_HINSTANCE));
    if (!GetClassInfoW(instance, name, &info) && !GetClassInfoW(nullptr, name, &info)) return nullptr;
    return info.hCursor;
}

// False when the screen went while the window manager answered.
bool show_cursor_of(CLXVideoDriver& driver, POINT p) {
    if (!IsAPIReady(SH_WMGR)) {
        driver.SetOverlayImage(driver.PointerOverlay, kNoCursorImage);
        return true;
    }
    HWND window = nullptr;
    HCURSOR cursor = nullptr;
    const HWND before = driver.PointerWindow; // only the touch callback writes it
    if (!LXOutsideInputGate([&] {
            window = WindowFromPoint(p);
            if (window && window != before) cursor = class_cursor(window);
        }))
        return false;
    if (window == before) return true;
    driver.PointerWindow = window;
    if (cursor)
        driver.SetOverlayCursor(driver.PointerOverlay, DWORD(reinterpret_cast<UINT_PTR>(cursor)));
    else
        driver.SetOverlayImage(driver.PointerOverlay, kNoCursorImage);
    return true;
}

} // namespace

void LXMoveStylusPointer(CLXVideoDriver& driver, LONG x, LONG y) {
    const LXViewSnapshot view = LXSnapshotView(driver);
    const LONG width = view.Width, height = view.Height;
    POINT p{std::clamp<LONG>(x, 0, width), std::clamp<LONG>(y, 0, height)};
    if ((p.x != x || p.y != y) && width > 0 && height > 0 && !LXOutsideInputGate([&] {
            mouse_event(kAbsoluteMove, DWORD(p.x * kAbsoluteRange / width),
                        DWORD(p.y * kAbsoluteRange / height), 0, 0);
        }))
        return;
    if (!show_cursor_of(driver, p)) return;
    driver.MoveOverlay(driver.PointerOverlay, p.x, p.y);
}
