// "SysTabControl32": a row of tabs (at the bottom with TCS_BOTTOM, as on a Pocket PC) over a
// display area where the program shows the selected tab's page. A tap on another tab sends
// TCN_SELCHANGING (a non-zero answer keeps the selection) and TCN_SELCHANGE through WM_NOTIFY.
#pragma once

#include <ce/types.h>

#define WC_TABCONTROL u"SysTabControl32"

#define TCS_BOTTOM 0x0002u
#define TCS_FLATBUTTONS 0x0008u
#define TCS_FIXEDWIDTH 0x0400u
#define TCS_FOCUSNEVER 0x8000u

#define TCIF_TEXT 0x0001u
#define TCIF_IMAGE 0x0002u
#define TCIF_PARAM 0x0008u

typedef struct tagTCITEMW {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
} TCITEMW, *LPTCITEMW;
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(TCITEMW) == 28);
#endif

#define TCM_FIRST 0x1300u
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10) // wparam: the index; lparam: RECT* in the client area
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)  // the previous selection, or -1 for an index out of range
#define TCM_ADJUSTRECT (TCM_FIRST + 40) // wparam FALSE: window to display area; TRUE: back
#define TCM_GETITEMW (TCM_FIRST + 60)
#define TCM_SETITEMW (TCM_FIRST + 61)
#define TCM_INSERTITEMW (TCM_FIRST + 62) // the new item's index, or -1
#define TCM_GETITEM TCM_GETITEMW
#define TCM_SETITEM TCM_SETITEMW
#define TCM_INSERTITEM TCM_INSERTITEMW

#define TCN_FIRST (0U - 550U)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)
