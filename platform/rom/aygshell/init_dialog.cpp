// SHInitDialog: the caption OK style, the full-screen size that follows the visible desktop, and
// the input panel put away.
#include "watched_windows.h"

#include <ce/aygshell.h>
#include <ce/errors.h>
#include <ce/sync.h>
#include <ce/shellapi.h>
#include <ce/sip.h>
#include <ce/system.h>

#include <utility>

namespace {

constexpr DWORD kKnownFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
constexpr DWORD kSizeFlags = SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN;

// The work area less the input panel where it shows.
RECT visible_desktop() {
    SIPINFO info{};
    info.cbSize = sizeof info;
    if (SipGetInfo(&info)) return info.rcVisibleDesktop;
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

void add_done_button(HWND window) {
    SetWindowLongW(window, GWL_EXSTYLE,
                   LONG(DWORD(GetWindowLongW(window, GWL_EXSTYLE)) | WS_EX_CAPTIONOKBTN));
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // A caption-less window's "ok" is in the task bar.
    if (HWND task_bar = FindWindowW(SHELL_TASKBAR_CLASS, nullptr)) InvalidateRect(task_bar, nullptr, TRUE);
}

} // namespace

namespace ayg {

void fit_full_screen(HWND window) {
    RECT r = visible_desktop();
    SetWindowPos(window, nullptr, int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace ayg

CEAPI BOOL SHInitDialog(PSHINITDLGINFO info) {
    if (!info || info->dwMask != SHIDIM_FLAGS || (info->dwFlags & ~kKnownFlags) || !IsWindow(info->hDlg)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HWND window = info->hDlg;
    const bool sized = info->dwFlags & kSizeFlags;
    // A window is set up once: set up again (a program rebuilding its contents because the input
    // panel came up and shrank it), the panel stays as the person left it.
    bool again = false;
    ayg::watch(window, [&](ayg::Watched& record) {
        again = std::exchange(record.initialised, true);
        record.full_screen = record.full_screen || sized;
    });
    if (info->dwFlags & SHIDIF_DONEBUTTON) add_done_button(window);
    if ((info->dwFlags & SHIDIF_SIPDOWN) && !again)
        SipShowIM(SIPF_OFF); // before sizing, which then sees it down
    if (sized) ayg::fit_full_screen(window);
    return TRUE;
}
