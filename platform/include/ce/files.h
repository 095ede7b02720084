// Files and directories of the device's object store. Paths are absolute from "\" (the device
// has no current directory), use "\" or "/", and match names case-insensitively.
#pragma once

#include <ce/errors.h>
#include <ce/types.h>

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_INROM 0x00000040u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define FILE_ATTRIBUTE_COMPRESSED 0x00000800u
#define FILE_ATTRIBUTE_ROMMODULE 0x00002000u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_NO_BUFFERING 0x20000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_FILE_SIZE 0xFFFFFFFFu
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu

struct OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};
typedef OVERLAPPED* LPOVERLAPPED;
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(OVERLAPPED) == 20);
#endif

// The device's find record: no alternate name, an object id instead.
struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;
    WCHAR cFileName[MAX_PATH];
};
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATAW;
typedef WIN32_FIND_DATAW* PWIN32_FIND_DATAW;
static_assert(sizeof(WIN32_FIND_DATAW) == 560);

// Share modes are accepted and not enforced. OVERLAPPED is ignored, as on the device.
CEAPI HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES attributes,
                         DWORD creation, DWORD flags_and_attributes, HANDLE template_file);
CEAPI BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD bytes_read, LPOVERLAPPED overlapped);
CEAPI BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD bytes_written,
                     LPOVERLAPPED overlapped);
CEAPI DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distance_high, DWORD method);
CEAPI DWORD GetFileSize(HANDLE file, LPDWORD size_high);
CEAPI BOOL SetEndOfFile(HANDLE file);
CEAPI BOOL FlushFileBuffers(HANDLE file);
// An I/O control to a stream device opened by its name ("HID1:") with CreateFileW; the device's
// driver answers it. OVERLAPPED must be null.
CEAPI BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD in_size, LPVOID out, DWORD out_size,
                           LPDWORD returned, LPVOID overlapped);

// "*" matches any run of characters, "?" one; a trailing ".*" also matches names without a dot.
// A wildcard pattern that matches nothing fails with ERROR_NO_MORE_FILES, a plain name that is
// not there with ERROR_FILE_NOT_FOUND, a missing folder with ERROR_PATH_NOT_FOUND.
CEAPI HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
CEAPI BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
CEAPI BOOL FindClose(HANDLE find);

CEAPI BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL fail_if_exists);
CEAPI BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
CEAPI BOOL DeleteFileW(LPCWSTR path);
CEAPI BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes);
CEAPI BOOL RemoveDirectoryW(LPCWSTR path);
// INVALID_FILE_ATTRIBUTES when the path names nothing.
CEAPI DWORD GetFileAttributesW(LPCWSTR path);
// Only FILE_ATTRIBUTE_READONLY is kept by the object store; the other bits are accepted.
CEAPI BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);

#define CreateFile CreateFileW
#define FindFirstFile FindFirstFileW
#define FindNextFile FindNextFileW
#define CopyFile CopyFileW
#define MoveFile MoveFileW
#define DeleteFile DeleteFileW
#define CreateDirectory CreateDirectoryW
#define RemoveDirectory RemoveDirectoryW
#define GetFileAttributes GetFileAttributesW
#define SetFileAttributes SetFileAttributesW
typedef WIN32_FIND_DATAW WIN32_FIND_DATA;
typedef LPWIN32_FIND_DATAW LPWIN32_FIND_DATA;
