// Control-panel applets: a ".cpl" library exports CPlApplet, which the control panel (ctlpnl.exe)
// calls with its window, a CPL_ message and two parameters.
//
// A host sends CPL_INIT (0: refused), CPL_GETCOUNT (the number of applets), CPL_NEWINQUIRE for an
// applet (index, NEWCPLINFO*), then to run one CPL_DBLCLK (index, its lData), and at the end
// CPL_STOP (index, lData) for each applet it asked about and CPL_EXIT once.
#pragma once

#include <ce/icons.h>
#include <ce/types.h>
#include <ce/window.h>

#define CPL_INIT 1
#define CPL_GETCOUNT 2
#define CPL_INQUIRE 3
#define CPL_SELECT 4
#define CPL_DBLCLK 5
#define CPL_STOP 6
#define CPL_EXIT 7
#define CPL_NEWINQUIRE 8

#define CPL_NAME_CHARS 32
#define CPL_INFO_CHARS 64
#define CPL_HELP_FILE_CHARS 128

// What an applet says of itself at CPL_NEWINQUIRE.
struct NEWCPLINFO {
    DWORD dwSize; // sizeof(NEWCPLINFO), set by the applet
    DWORD dwFlags;
    DWORD dwHelpContext;
    LONG lData; // handed back with CPL_DBLCLK and CPL_STOP
    HICON hIcon;
    WCHAR szName[CPL_NAME_CHARS];
    WCHAR szInfo[CPL_INFO_CHARS];
    WCHAR szHelpFile[CPL_HELP_FILE_CHARS];
};
typedef NEWCPLINFO* LPNEWCPLINFO;
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(NEWCPLINFO) == 468);
#endif

typedef LONG (*APPLET_PROC)(HWND window, UINT message, LPARAM first, LPARAM second);
