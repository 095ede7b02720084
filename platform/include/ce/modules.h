// Modules: loading DLLs and drivers, their entry points and their exports.
#pragma once

#include <ce/types.h>

// What GetProcAddress finds, to be cast to the function's type. void (*)() is the type GCC lets
// such casts take without a warning.
typedef void (*FARPROC)();

// Reasons DllMain is called with.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

typedef BOOL (*PFN_DLLMAIN)(HANDLE module, DWORD reason, LPVOID reserved);

// A row of a module's export table: exports whose names are not C identifiers (decorated names)
// and exports by ordinal. NAME may be null for an ordinal-only export, ORDINAL 0 for a name-only
// one. The table ends with an all-zero row.
struct CeExport {
    const char* name;
    WORD ordinal;
    void* function;
};

// The table a module may define; GetProcAddress consults it before the module's own symbols:
//
//   const CeExport ce_export_table[] = {
//       ce_export("?GXOpenDisplay@@YAHPAUHWND__@@K@Z", GXOpenDisplay),
//       ce_export(240, InitializeCustomItem),
//       ce_export_end,
//   };
CEAPI const CeExport ce_export_table[];

template <class F> CeExport ce_export(const char* name, F* function) {
    return {name, 0, reinterpret_cast<void*>(function)};
}
template <class F> CeExport ce_export(WORD ordinal, F* function) {
    return {nullptr, ordinal, reinterpret_cast<void*>(function)};
}
template <class F> CeExport ce_export(const char* name, WORD ordinal, F* function) {
    return {name, ordinal, reinterpret_cast<void*>(function)};
}
inline constexpr CeExport ce_export_end{nullptr, 0, nullptr};

// NAME: a bare file name is looked for in \Windows, then in "\"; ".dll" is added when it has no
// extension; a path is taken as given. Names match without regard to case. A module already
// loaded (by any spelling) gains a reference and keeps its handle.
CEAPI HMODULE LoadLibraryW(LPCWSTR name);
// The same loading, for a device driver.
CEAPI HMODULE LoadDriver(LPCWSTR name);
CEAPI BOOL FreeLibrary(HMODULE module);
// The handle of a loaded module (no reference taken); NULL names the calling process's .exe.
CEAPI HMODULE GetModuleHandleW(LPCWSTR name);
// The device path of the module ("\Windows\HLXVideo.dll") with its terminator; the result is its
// length. A buffer too small gets what fits (terminated), SIZE and ERROR_INSUFFICIENT_BUFFER.
CEAPI DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
CEAPI BOOL DisableThreadLibraryCalls(HMODULE module);

// NAME is an export name or an ordinal (a value below 0x10000).
CEAPI FARPROC GetProcAddressW(HMODULE module, LPCWSTR name);
CEAPI FARPROC GetProcAddressA(HMODULE module, LPCSTR name);
CEAPI FARPROC GetProcAddress(HMODULE module, LPCSTR name);
inline FARPROC GetProcAddress(HMODULE module, LPCWSTR name) {
    return GetProcAddressW(module, name);
}

#define LoadLibrary LoadLibraryW
#define GetModuleHandle GetModuleHandleW
#define GetModuleFileName GetModuleFileNameW
