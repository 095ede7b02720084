// Wide strings (WCHAR is char16_t, so the C library's wchar_t functions do not apply), character
// conversion and wsprintfW. Case mapping covers ASCII, the Latin letters, Greek and Cyrillic.
#pragma once

#include <ce/errors.h>
#include <ce/types.h>

#include <stdarg.h>

#define CP_ACP 0u   // the device's ANSI code page: Latin-1
#define CP_OEMCP 1u // as CP_ACP
#define CP_UTF8 65001u

#define MB_PRECOMPOSED 0x00000001u
#define MB_COMPOSITE 0x00000002u
#define MB_USEGLYPHCHARS 0x00000004u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_COMPOSITECHECK 0x00000200u
#define WC_DISCARDNS 0x00000010u
#define WC_SEPCHARS 0x00000020u
#define WC_DEFAULTCHAR 0x00000040u
#define WC_NO_BEST_FIT_CHARS 0x00000400u

// The lstr functions take a null pointer as an empty string (and copy nothing into one).
CEAPI int lstrlenW(LPCWSTR s);
CEAPI LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src);
// Copies at most COUNT - 1 characters and always terminates (COUNT 0: writes nothing).
CEAPI LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int count);
CEAPI LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src);
// Ordered as the device sorts words: by letters regardless of case first, then lower case before
// upper case. Returns -1, 0 or 1.
CEAPI int lstrcmpW(LPCWSTR a, LPCWSTR b);
CEAPI int lstrcmpiW(LPCWSTR a, LPCWSTR b);

// On a string: changes it in place and returns it. On one character passed in the low word of
// the pointer (the high word zero): returns the changed character in the low word.
CEAPI LPWSTR CharUpperW(LPWSTR s);
CEAPI LPWSTR CharLowerW(LPWSTR s);
CEAPI DWORD CharUpperBuffW(LPWSTR s, DWORD count);
CEAPI DWORD CharLowerBuffW(LPWSTR s, DWORD count);
CEAPI BOOL IsCharUpperW(WCHAR c);
CEAPI BOOL IsCharLowerW(WCHAR c);

// char16_t counterparts of the C library's wide-character functions (ordinal comparisons).
CEAPI WCHAR ce_towupper(WCHAR c);
CEAPI WCHAR ce_towlower(WCHAR c);
CEAPI size_t ce_wcslen(LPCWSTR s);
CEAPI size_t ce_wcsnlen(LPCWSTR s, size_t max);
CEAPI int ce_wcscmp(LPCWSTR a, LPCWSTR b);
CEAPI int ce_wcsncmp(LPCWSTR a, LPCWSTR b, size_t count);
CEAPI int ce_wcsicmp(LPCWSTR a, LPCWSTR b);
CEAPI int ce_wcsnicmp(LPCWSTR a, LPCWSTR b, size_t count);
CEAPI LPWSTR ce_wcschr(LPCWSTR s, WCHAR c);
CEAPI LPWSTR ce_wcsrchr(LPCWSTR s, WCHAR c);
CEAPI LPWSTR ce_wcsstr(LPCWSTR haystack, LPCWSTR needle);
// Leading blanks, an optional sign, decimal digits up to the first other character; 0 if none.
CEAPI LONG ce_wtol(LPCWSTR s);

// Lengths count the terminator when the source length is -1. A destination size of 0 asks for
// the size needed. A too small destination fails with ERROR_INSUFFICIENT_BUFFER.
CEAPI int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR src, int src_bytes, LPWSTR dst,
                              int dst_chars);
// CP_ACP replaces characters above U+00FF with DEFAULT_CHAR (or '?') and sets *USED_DEFAULT;
// CP_UTF8 takes neither.
CEAPI int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR src, int src_chars, LPSTR dst,
                              int dst_bytes, LPCSTR default_char, LPBOOL used_default);

// Formats as the device does: %d %i %u %x %X %c %C %s %S %% with the flags "-", "0" and "#", a
// width, a precision and the sizes "l", "h" and "I64"; %s takes a wide string, %S and %hs a
// narrow one. Writes at most 1024 characters including the terminator (longer output is cut),
// and returns the number of characters written without the terminator.
CEAPI int wsprintfW(LPWSTR dst, LPCWSTR format, ...);
CEAPI int wvsprintfW(LPWSTR dst, LPCWSTR format, va_list args);

#define lstrlen lstrlenW
#define lstrcpy lstrcpyW
#define lstrcpyn lstrcpynW
#define lstrcat lstrcatW
#define lstrcmp lstrcmpW
#define lstrcmpi lstrcmpiW
#define CharUpper CharUpperW
#define CharLower CharLowerW
#define CharUpperBuff CharUpperBuffW
#define CharLowerBuff CharLowerBuffW
#define IsCharUpper IsCharUpperW
#define IsCharLower IsCharLowerW
#define wsprintf wsprintfW
#define wvsprintf wvsprintfW
