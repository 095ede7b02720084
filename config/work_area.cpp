// The work area after a change of the virtual screen: the part of the desktop that windows get,
// the windows themselves on systems that do not move them, and the input panel.
#include "config/client.h"
#include "config/store.h"
#include "config/running.h"
#include "util/platform_helpers.h"
#include "util/window_helpers.h"

#include <ce/system.h>
#include <ce/window.h>

namespace {

constexpr LPCWSTR kTaskBarClass = u"HHTaskBar";
constexpr LPCWSTR kInputPanelClass = u"SipWndClass";
// Systems from this version on re-lay out the windows themselves.
constexpr double kSystemMovesWindows = 4.21;
// What the shell is told after the work area changed, and what the task bar is asked to do.
constexpr WPARAM kSettingChanges[] = {0x3001, 0x3002};
constexpr UINT kTaskBarRelayout = WM_USER + 8;

LONG height_of(HWND window) {
    RECT rect{};
    return window && GetWindowRect(window, &rect) ? rect.bottom - rect.top : 0;
}

// The input panel keeps its place but takes the width its state reports.
void fit_input_panel() {
    HWND panel = FindWindowW(kInputPanelClass, nullptr);
    SIPINFO info{};
    info.cbSize = sizeof info;
    RECT rect{};
    if (!PWSipGetInfo(&info) || !panel || !GetWindowRect(panel, &rect)) return;
    rect.right = rect.left + (info.rcSipRect.right - info.rcSipRect.left);
    info.rcSipRect = rect;
    PWSipSetInfo(&info);
    PWSipSetDefaultRect(&rect);
}

} // namespace

CEAPI BOOL LXResizeWorkArea(DWORD display, LXWindowRects* rects) {
    LXConfiguration running{};
    if (!LXGetCurrentConfiguration(display, &running)) return FALSE;
    RECT area{0, 0, static_cast<LONG>(running.Width), static_cast<LONG>(running.Height)};
    if (running.Options & LX_OPTION_NOSTYLUSPAN) {
        // The visible part of the desktop is all that windows get.
        const POINT origin{0, 0};
        LXSetViewWindowPos(display, &origin);
        LXGetViewWindowRect(display, &area);
    }
    HWND task_bar = FindWindowW(kTaskBarClass, nullptr);
    if (task_bar) {
        LONG height = height_of(task_bar);
        if (PWIsPocketPC())
            area.top += height; // the task bar is at the top
        else
            area.bottom -= height;
    }
    SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, 0);
    if (PWGetOSVersion() >= kSystemMovesWindows) return TRUE;
    if (rects) ResizeChildWindows(rects);
    for (WPARAM change : kSettingChanges)
        PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, change, 0);
    if (task_bar) PostMessageW(task_bar, kTaskBarRelayout, 0, 0);
    fit_input_panel();
    return TRUE;
}
