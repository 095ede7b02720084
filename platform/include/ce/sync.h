// Threads, events, critical sections, waits, the device clock and the last error.
#pragma once

#include <ce/types.h>

// Declares how threads are started, ordered and made to wait for each other, along with the clock
// and the last error. A routine of this type goes to CreateThread, and the handle that returns
// serves the priority, suspend, wait and exit code calls until CloseHandle. Threads signal one
// another through events, guard shared data with a CRITICAL_SECTION or change single LONGs with
// the Interlocked calls.
typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID parameter);
typedef LPTHREAD_START_ROUTINE PTHREAD_START_ROUTINE;

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
// With at most 64 handles the index added to WAIT_OBJECT_0 ends at 63 (0x3F), below WAIT_ABANDONED
// (0x80), so the two ranges of results cannot overlap.
#define MAXIMUM_WAIT_OBJECTS 64
// An exit code of 259 (0x103) looks the same as a thread still running; a wait on the handle tells
// them apart.
#define STILL_ACTIVE 0x00000103u

#define CREATE_SUSPENDED 0x00000004u
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000u

// A smaller number is more urgent, so raising a thread's priority means lowering the value.
#define THREAD_PRIORITY_TIME_CRITICAL 0
#define THREAD_PRIORITY_HIGHEST 1
#define THREAD_PRIORITY_ABOVE_NORMAL 2
#define THREAD_PRIORITY_NORMAL 3
#define THREAD_PRIORITY_BELOW_NORMAL 4
#define THREAD_PRIORITY_LOWEST 5
#define THREAD_PRIORITY_ABOVE_IDLE 6
#define THREAD_PRIORITY_IDLE 7
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

#define EVENT_ALL_ACCESS 0x001F0003u
#define EVENT_MODIFY_STATE 0x0002u
#define SYNCHRONIZE 0x00100000u

struct CRITICAL_SECTION {
    volatile DWORD LockCount; // threads inside or waiting
    HANDLE OwnerThread;       // id of the owner, as a handle-sized value
    HANDLE hCrit;             // kernel-side wait record
    DWORD needtrap;
    DWORD dwContentions; // times a thread had to wait
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
#if UINTPTR_MAX == 0xFFFFFFFFu
// Checked for 32-bit pointers only, since the two HANDLE fields widen elsewhere. Programs hold
// this record in their own memory, so its five 4-byte fields must keep their size.
static_assert(sizeof(CRITICAL_SECTION) == 20);
#endif

// Closes a handle of any kernel object; the object goes when its last handle and user do.
CEAPI BOOL CloseHandle(HANDLE handle);

CEAPI DWORD GetLastError();
CEAPI void SetLastError(DWORD error);

// The count wraps to 0 after 2^32 milliseconds, about 49.7 days. Subtract as DWORD rather than
// comparing times: 0x10 - 0xFFFFFFF0 is 0x20, still the right 32 ms.
CEAPI DWORD GetTickCount();
CEAPI void Sleep(DWORD milliseconds);

CEAPI HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, DWORD stack_size, LPTHREAD_START_ROUTINE start,
                          LPVOID parameter, DWORD flags, LPDWORD thread_id);
CEAPI void ExitThread(DWORD exit_code);
CEAPI BOOL TerminateThread(HANDLE thread, DWORD exit_code);
CEAPI DWORD ResumeThread(HANDLE thread);
CEAPI DWORD SuspendThread(HANDLE thread);
CEAPI BOOL GetExitCodeThread(HANDLE thread, LPDWORD exit_code);
CEAPI BOOL SetThreadPriority(HANDLE thread, int priority);
CEAPI int GetThreadPriority(HANDLE thread);
CEAPI BOOL CeSetThreadPriority(HANDLE thread, int priority); // 0..255
CEAPI int CeGetThreadPriority(HANDLE thread);
CEAPI HANDLE GetCurrentThread();
CEAPI DWORD GetCurrentThreadId();

CEAPI HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state,
                          LPCWSTR name);
CEAPI HANDLE OpenEventW(DWORD access, BOOL inherit, LPCWSTR name);
CEAPI BOOL SetEvent(HANDLE event);
CEAPI BOOL ResetEvent(HANDLE event);
CEAPI BOOL PulseEvent(HANDLE event);

CEAPI DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
CEAPI DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds);

CEAPI void InitializeCriticalSection(LPCRITICAL_SECTION section);
CEAPI void DeleteCriticalSection(LPCRITICAL_SECTION section);
CEAPI void EnterCriticalSection(LPCRITICAL_SECTION section);
CEAPI BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
CEAPI void LeaveCriticalSection(LPCRITICAL_SECTION section);

CEAPI LONG InterlockedIncrement(LONG volatile* value);
CEAPI LONG InterlockedDecrement(LONG volatile* value);
CEAPI LONG InterlockedExchange(LONG volatile* target, LONG value);
// EXCHANGE comes before COMPARAND. The result is the earlier value, so the store took place
// exactly when it equals COMPARAND.
CEAPI LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand);

#define CreateEvent CreateEventW
#define OpenEvent OpenEventW
