// Settings outside any configuration, and the version record.
#pragma once

#include <ce/types.h>

#include <stddef.h>

struct LXGlobalOptions {
    DWORD Size;               // 28; a stored record of another size is ignored
    DWORD ControlRepeatDelay; // ms between arrow-key pan steps and control drag samples
    DWORD EdgeScrollDelay;    // ms between edge-scroll samples
    DWORD ScrollStep;         // pixels per pan step
    DWORD EdgeScrollStep;     // pixels per edge-scroll step
    DWORD ShowTodayItem;
    DWORD ShowStatusBarIcon;
};
static_assert(sizeof(LXGlobalOptions) == 28);

// Four UTF-16 strings at fixed byte offsets; the caller's buffer holds all four.
struct LXVersionInformation {
    WCHAR ProductName[128];
    WCHAR Version[16];
    WCHAR LegalNotice[256];
    WCHAR About[512];
};
static_assert(offsetof(LXVersionInformation, Version) == 256);
static_assert(offsetof(LXVersionInformation, LegalNotice) == 288);
static_assert(offsetof(LXVersionInformation, About) == 800);
static_assert(sizeof(LXVersionInformation) == 1824);

// Reads the stored options; a missing or damaged record is replaced by the defaults and written back.
CEAPI BOOL LXGetGlobalOptions(LXGlobalOptions* options);
CEAPI BOOL LXGetDefaultGlobalOptions(LXGlobalOptions* options);
// Stores the options and shows or hides the Today item and the status-bar icon by them.
CEAPI BOOL LXSetGlobalOptions(const LXGlobalOptions* options);
// Fills the version record; always succeeds for a record.
CEAPI BOOL LXGetVersionInformation(LXVersionInformation* info);
