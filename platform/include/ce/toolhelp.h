// Process enumeration. The product reaches these through "toolhelp.dll" (by name); the
// functions live in coredll, which that module forwards to.
#pragma once

#include <ce/types.h>

#define TH32CS_SNAPHEAPLIST 0x00000001u
#define TH32CS_SNAPPROCESS 0x00000002u
#define TH32CS_SNAPTHREAD 0x00000004u
#define TH32CS_SNAPMODULE 0x00000008u
#define TH32CS_SNAPALL 0x0000000Fu
#define TH32CS_SNAPNOHEAPS 0x40000000u

struct PROCESSENTRY32 {
    DWORD dwSize; // sizeof(PROCESSENTRY32), set by the caller
    DWORD cntUsage;
    DWORD th32ProcessID;
    DWORD th32DefaultHeapID;
    DWORD th32ModuleID;
    DWORD cntThreads;
    DWORD th32ParentProcessID;
    LONG pcPriClassBase;
    DWORD dwFlags;
    WCHAR szExeFile[MAX_PATH];
    DWORD th32MemoryBase;
    DWORD th32AccessKey;
};
typedef PROCESSENTRY32* LPPROCESSENTRY32;
typedef PROCESSENTRY32* PPROCESSENTRY32;
static_assert(sizeof(PROCESSENTRY32) == 564);

// Only process snapshots exist (TH32CS_SNAPPROCESS, with TH32CS_SNAPNOHEAPS allowed); the
// process id is ignored for them.
CEAPI HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD process_id);
CEAPI BOOL CloseToolhelp32Snapshot(HANDLE snapshot);
CEAPI BOOL Process32First(HANDLE snapshot, LPPROCESSENTRY32 entry);
CEAPI BOOL Process32Next(HANDLE snapshot, LPPROCESSENTRY32 entry);

typedef HANDLE (*PFN_CreateToolhelp32Snapshot)(DWORD flags, DWORD process_id);
typedef BOOL (*PFN_CloseToolhelp32Snapshot)(HANDLE snapshot);
typedef BOOL (*PFN_Process32First)(HANDLE snapshot, LPPROCESSENTRY32 entry);
typedef BOOL (*PFN_Process32Next)(HANDLE snapshot, LPPROCESSENTRY32 entry);
