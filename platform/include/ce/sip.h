// The input panel (soft keyboard) of systems that have one.
#pragma once

#include <ce/types.h>

#define SIPF_OFF 0x00000000u
#define SIPF_ON 0x00000001u
#define SIPF_DOCKED 0x00000002u
#define SIPF_LOCKED 0x00000004u

struct SIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop; // the part of the screen the panel leaves free
    RECT rcSipRect;        // where the panel is
    DWORD dwImDataSize;
    void* pvImData;
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(SIPINFO) == 48);
#endif

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef GUID CLSID;
static_assert(sizeof(GUID) == 16);

struct IMENUMINFO {
    WCHAR szName[MAX_PATH];
    CLSID clsid;
};
static_assert(sizeof(IMENUMINFO) == 536);

typedef int (*IMENUMPROC)(IMENUMINFO* info);

// WM_SETTINGCHANGE's WPARAM when the panel has shown or hidden: SipShowIM and SipSetInfo tell
// every top-level window so.
#define SPI_SETSIPINFO 224

// Found through GetProcAddress on "coredll.dll" only where the system has an input panel.
CEAPI BOOL SipShowIM(DWORD flags);
CEAPI BOOL SipGetInfo(SIPINFO* info);
CEAPI BOOL SipSetInfo(SIPINFO* info);
CEAPI BOOL SipSetDefaultRect(RECT* rect);
CEAPI BOOL SipEnumIM(IMENUMPROC callback);
