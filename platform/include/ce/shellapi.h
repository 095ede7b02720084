// The shell's status area: notification icons that programs keep in the task bar, and the
// windows of the shell that programs look for.
#pragma once

#include <ce/types.h>
#include <ce/window.h>

// Shell_NotifyIconW's messages.
#define NIM_ADD 0x00000000u
#define NIM_MODIFY 0x00000001u
#define NIM_DELETE 0x00000002u

// Which fields of the record count.
#define NIF_MESSAGE 0x00000001u
#define NIF_ICON 0x00000002u
#define NIF_TIP 0x00000004u

struct NOTIFYICONDATAW {
    DWORD cbSize;
    HWND hWnd;             // gets the callback message
    UINT uID;              // the icon's id among HWND's icons
    UINT uFlags;           // NIF_*
    UINT uCallbackMessage; // posted to HWND with WPARAM uID and LPARAM the stylus message
    HICON hIcon;
    WCHAR szTip[64];
};
typedef NOTIFYICONDATAW* PNOTIFYICONDATAW;
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(NOTIFYICONDATAW) == 152);
#endif

// Adds, changes or removes the icon HWND and UID name. FALSE with ERROR_INVALID_PARAMETER for a
// record of the wrong size, an unknown message, an icon that is already there (NIM_ADD) or not
// there (NIM_MODIFY, NIM_DELETE); with ERROR_NOT_READY while the shell's task bar is not up.
CEAPI BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data);

#define Shell_NotifyIcon Shell_NotifyIconW
typedef NOTIFYICONDATAW NOTIFYICONDATA;

// The shell's windows, by class.
#define SHELL_DESKTOP_CLASS u"DesktopExplorerWindow"
#define SHELL_DESKTOP_TITLE u"Desktop"
#define SHELL_WORKER_CLASS u"Worker"
#define SHELL_TASKBAR_CLASS u"HHTaskBar"
#define SHELL_MENUBAR_CLASS u"menu_worker"
#define SHELL_INPUT_PANEL_CLASS u"SipWndClass"

// What Shell_NotifyIconW sends the task bar: WPARAM the NIM_ message, LPARAM the record (the
// device's processes share one address space). The result is TRUE when the icon list changed.
#define SHELL_NOTIFY_MESSAGE (WM_USER + 0x0700u)
// What GWES posts the task bar when the foreground window changes: WPARAM the new one (or null).
// On a Pocket PC the task bar shows a caption-less foreground window's title, and "ok" for one
// with WS_EX_CAPTIONOKBTN.
#define SHELL_FOREGROUND_MESSAGE (WM_USER + 0x0701u)
