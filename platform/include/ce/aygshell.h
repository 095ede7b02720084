// The Pocket PC shell's dialog set-up, as programs look it up by name in "aygshell.dll"
// (devices without that shell lack it).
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
