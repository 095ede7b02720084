// The device registry.
#pragma once

#include <ce/types.h>

// Declares the calls through which programs read and write the registry. A key handle starts as
// one of the predefined roots below, or comes out of RegOpenKeyExW or RegCreateKeyExW, and is then
// passed to the value, enumeration and delete calls until RegCloseKey gives it back. Success is
// zero here, so a result tested as if it were a BOOL reads the wrong way round.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)
#define HKEY_USERS ((HKEY)(ULONG_PTR)0x80000003u)

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
// The same number as REG_DWORD, so a switch over value types cannot have a case for both.
#define REG_DWORD_LITTLE_ENDIAN 4u
#define REG_DWORD_BIG_ENDIAN 5u
#define REG_LINK 6u
#define REG_MULTI_SZ 7u

#define REG_OPTION_NON_VOLATILE 0u
#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
// The sum of query (0x01), enumerate (0x08) and notify (0x10) with 0x20000 added; KEY_WRITE adds
// set (0x02) and create (0x04) to the same 0x20000.
#define KEY_READ 0x00020019u
#define KEY_WRITE 0x00020006u
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0x000F003Fu

// Results are error codes (ERROR_SUCCESS on success), as the registry functions report them.
CEAPI LONG RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM access, PHKEY result);
CEAPI LONG RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD reserved, LPWSTR key_class, DWORD options,
                           REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
CEAPI LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                            LPDWORD data_size);
// DATA_SIZE counts bytes, not characters: the string u"abc" with its terminator is 8.
CEAPI LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                          DWORD data_size);
CEAPI LONG RegDeleteValueW(HKEY key, LPCWSTR name);
CEAPI LONG RegDeleteKeyW(HKEY key, LPCWSTR sub_key);
// NAME_CHARS counts characters but DATA_SIZE counts bytes. Both are read and overwritten, so a
// loop over INDEX must set them again before each call.
CEAPI LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_chars, LPDWORD reserved,
                         LPDWORD type, LPBYTE data, LPDWORD data_size);
CEAPI LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_chars, LPDWORD reserved,
                         LPWSTR key_class, LPDWORD class_chars, PFILETIME last_write);
CEAPI LONG RegQueryInfoKeyW(HKEY key, LPWSTR key_class, LPDWORD class_chars, LPDWORD reserved,
                            LPDWORD sub_keys, LPDWORD max_sub_key_chars, LPDWORD max_class_chars,
                            LPDWORD values, LPDWORD max_value_name_chars, LPDWORD max_value_bytes,
                            LPDWORD security_bytes, PFILETIME last_write);
CEAPI LONG RegCloseKey(HKEY key);
CEAPI LONG RegFlushKey(HKEY key);

#define RegOpenKeyEx RegOpenKeyExW
#define RegCreateKeyEx RegCreateKeyExW
#define RegQueryValueEx RegQueryValueExW
#define RegSetValueEx RegSetValueExW
#define RegDeleteValue RegDeleteValueW
#define RegDeleteKey RegDeleteKeyW
#define RegEnumValue RegEnumValueW
#define RegEnumKeyEx RegEnumKeyExW
#define RegQueryInfoKey RegQueryInfoKeyW
