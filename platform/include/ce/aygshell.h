// The Pocket PC shell's dialog set-up and menu bars, as programs look them up by name in
// "aygshell.dll" (devices without that shell lack them).
#pragma once

#include <ce/types.h>

#define SHIDIM_FLAGS 0x0001u
#define SHIDIF_DONEBUTTON 0x0001u
#define SHIDIF_SIZEDLG 0x0002u
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004u
#define SHIDIF_SIPDOWN 0x0008u

typedef struct tagSHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
} SHINITDLGINFO, *PSHINITDLGINFO;
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(SHINITDLGINFO) == 12);
#endif

typedef BOOL (*PFN_SHInitDialog)(PSHINITDLGINFO info);

// With SHIDIM_FLAGS: SHIDIF_DONEBUTTON gives the window the caption OK style (the task bar's
// "ok"); SHIDIF_SIZEDLG and SHIDIF_SIZEDLGFULLSCREEN size it to the visible desktop (the work
// area less a shown input panel), which it then follows as the panel shows and hides and as the
// screen turns; SHIDIF_SIPDOWN hides the input panel. FALSE with ERROR_INVALID_PARAMETER for
// another mask, an unknown flag or no window.
CEAPI BOOL SHInitDialog(PSHINITDLGINFO info);

// SHMENUBARINFO's flags.
#define SHCMBF_EMPTYBAR 0x0001u      // no menu: a bar without captions
#define SHCMBF_HIDESIPBUTTON 0x0004u // no input-panel button in the bar's middle
#define SHCMBF_COLORBK 0x0008u       // clrBk is the bar's background
#define SHCMBF_HMENU 0x0010u         // nToolBarId names a menu resource (as it does without it)

typedef struct tagSHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId; // the menu resource in hInstRes
    HINSTANCE hInstRes;
    int nBmpId; // toolbar images: not drawn
    int cBmpImages;
    HWND hwndMB; // out: the bar
    COLORREF clrBk;
} SHMENUBARINFO, *PSHMENUBARINFO;
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(SHMENUBARINFO) == 36);
#endif

typedef BOOL (*PFN_SHCreateMenuBar)(PSHMENUBARINFO info);

// A bar of class "menu_worker" over the shell's menu bar, owned by hwndParent's window, with the
// menu's top-level captions and, where the system has an input panel, the panel's button in its
// middle: a tap on a pop-up's caption tracks it above the bar, one on a plain item posts its
// WM_COMMAND to hwndParent, one on the button shows or hides the panel. It shows while its window is the
// foreground window and is destroyed with it. FALSE with ERROR_INVALID_PARAMETER for a record of another
// size, an unknown flag or no window, with the menu's error when it does not load, and with ERROR_NOT_READY
// while the shell's menu bar does not exist.
CEAPI BOOL SHCreateMenuBar(PSHMENUBARINFO info);
