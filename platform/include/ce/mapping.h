// Memory-mapped files. A paging-file mapping (INVALID_HANDLE_VALUE) is shared memory that every
// process of the device reaches by name; every view of one mapping at one offset is at the same
// address, as in a device's shared region, and views are counted.
#pragma once

#include <ce/errors.h>
#include <ce/types.h>

#define PAGE_NOACCESS 0x01u
#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u
#define PAGE_WRITECOPY 0x08u
#define PAGE_EXECUTE 0x10u
#define PAGE_EXECUTE_READ 0x20u
#define PAGE_EXECUTE_READWRITE 0x40u
#define SEC_IMAGE 0x01000000u
#define SEC_RESERVE 0x04000000u
#define SEC_COMMIT 0x08000000u
#define SEC_NOCACHE 0x10000000u

#define FILE_MAP_COPY 0x0001u
#define FILE_MAP_WRITE 0x0002u
#define FILE_MAP_READ 0x0004u
#define FILE_MAP_ALL_ACCESS 0x000F001Fu

// A mapping of FILE's bytes, or with INVALID_HANDLE_VALUE of SIZE bytes of shared memory (a size of
// 0 fails). A NAME that exists returns a new handle to that mapping with ERROR_ALREADY_EXISTS.
CEAPI HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD size_high,
                                DWORD size_low, LPCWSTR name);
// Null with ERROR_FILE_NOT_FOUND when no mapping has NAME.
CEAPI HANDLE OpenFileMappingW(DWORD access, BOOL inherit, LPCWSTR name);
// OFFSET must be a multiple of 64 KB; BYTES 0 maps to the end of the mapping.
CEAPI LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offset_high, DWORD offset_low, SIZE_T bytes);
CEAPI BOOL UnmapViewOfFile(LPCVOID base);
// Writes a view's changed pages of a file mapping to the file (BYTES 0: to the end of the view).
CEAPI BOOL FlushViewOfFile(LPCVOID address, SIZE_T bytes);

#define CreateFileMapping CreateFileMappingW
#define OpenFileMapping OpenFileMappingW
