// Resources: the typed, named data blocks a module carries (string tables, bitmaps, icons, ...).
#pragma once

#include <ce/errors.h>
#include <ce/types.h>

struct HRSRC__ {
    int unused;
};
typedef HRSRC__* HRSRC;
typedef HANDLE HGLOBAL;

// Standard resource types.
#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)

// MODULE null means the process's .exe. NAME and TYPE are MAKEINTRESOURCE ordinals, "#123", or
// names (compared without case).
CEAPI HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
CEAPI HGLOBAL LoadResource(HMODULE module, HRSRC resource);
CEAPI LPVOID LockResource(HGLOBAL data);
CEAPI DWORD SizeofResource(HMODULE module, HRSRC resource);
// Copies string ID into BUFFER (truncated, always terminated) and returns its length. With SIZE 0
// BUFFER receives a pointer to the read-only string itself, which is not terminated.
CEAPI int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size);
