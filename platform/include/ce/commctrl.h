// "commctrl.dll": the common controls a program registers with InitCommonControlsEx, the
// notification header they send with WM_NOTIFY, and the messages every one of them answers.
#pragma once

#include <ce/window.h>

typedef struct tagINITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
} INITCOMMONCONTROLSEX, *LPINITCOMMONCONTROLSEX;
static_assert(sizeof(INITCOMMONCONTROLSEX) == 8);

#define ICC_BAR_CLASSES 0x0004u // the trackbar (and the command bar)
#define ICC_TAB_CLASSES 0x0008u // the tab control

// Registers the classes of ICC; TRUE when each of them is registered (also when it already was).
CEAPI BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls);
typedef BOOL (*PFN_InitCommonControlsEx)(const INITCOMMONCONTROLSEX* controls);

// WM_NOTIFY's lparam: which control says what (wparam is its id too).
typedef struct tagNMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR, *LPNMHDR;
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(NMHDR) == 12);
#endif

#define CCM_FIRST 0x2000u
#define CCM_SETVERSION (CCM_FIRST + 7) // wparam: the version; the previous one is returned
#define CCM_GETVERSION (CCM_FIRST + 8)

#include <ce/command_bar.h>
#include <ce/tab_control.h>
#include <ce/trackbar.h>
