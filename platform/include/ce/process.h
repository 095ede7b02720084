// Processes: starting an .exe, its end and exit code.
#pragma once

#include <ce/types.h>

#define PROCESS_TERMINATE 0x0001u
#define PROCESS_VM_READ 0x0010u
#define PROCESS_QUERY_INFORMATION 0x0400u
#define PROCESS_ALL_ACCESS 0x001F0FFFu

#define STARTF_USESHOWWINDOW 0x00000001u
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

struct STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
typedef STARTUPINFOW* LPSTARTUPINFOW;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(STARTUPINFOW) == 68);
static_assert(sizeof(PROCESS_INFORMATION) == 16);
#endif

// The entry an .exe module exports; its result is the process's exit code.
typedef int (*PFN_WINMAIN)(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show);

// IMAGE names the .exe (".exe" is added when it has no extension; a bare name is looked for in
// \Windows, then in "\"); when null, the first word of COMMAND_LINE does. WinMain gets
// COMMAND_LINE without the program name. Creation FLAGS honour CREATE_SUSPENDED.
CEAPI BOOL CreateProcessW(LPCWSTR image, LPWSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                          LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit_handles, DWORD flags,
                          LPVOID environment, LPWSTR current_directory, LPSTARTUPINFOW startup,
                          LPPROCESS_INFORMATION information);
CEAPI BOOL TerminateProcess(HANDLE process, UINT exit_code);
CEAPI BOOL GetExitCodeProcess(HANDLE process, LPDWORD exit_code);
CEAPI HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD process_id);
CEAPI HANDLE GetCurrentProcess();
CEAPI DWORD GetCurrentProcessId();
// Ends every thread of the calling process; the process's exit code is EXIT_CODE.
CEAPI void ExitProcess(UINT exit_code);

#define CreateProcess CreateProcessW
typedef STARTUPINFOW STARTUPINFO;
typedef LPSTARTUPINFOW LPSTARTUPINFO;
