#include "util/menu_helpers.h"
#include "util/language_strings.h"

#include <ce/resources.h>
#include <ce/wstring.h>

namespace {

constexpr DWORD kValueNameChars = 256; // the terminator included
constexpr UINT kSortedTextChars = 128; // what the sorted insertion reads of an item's text

MENUITEMINFOW text_info(LPWSTR text, UINT chars) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_TYPE;
    info.fType = MFT_STRING;
    info.dwTypeData = text;
    info.cch = chars;
    return info;
}

// Where NAME goes among the COUNT items this call inserted from position FIRST on: before the
// first one it sorts before, else after them.
UINT sorted_position(HMENU menu, int first, int count, LPCWSTR name) {
    for (int i = 0; i < count; ++i) {
        WCHAR text[kSortedTextChars] = {};
        MENUITEMINFOW info = text_info(text, kSortedTextChars);
        if (GetMenuItemInfoW(menu, UINT(first + i), TRUE, &info) && lstrcmpiW(name, text) < 0)
            return UINT(first + i);
    }
    return UINT(first + count);
}

} // namespace

CEAPI BOOL AppendMenuFromResource(HMENU menu, UINT flags, UINT_PTR id, HMODULE module, UINT string_id) {
    WCHAR text[LX_STRING_CHARS] = {};
    if (!LoadStringW(module, string_id, text, LX_STRING_CHARS)) return FALSE;
    return AppendMenuW(menu, flags, id, text);
}

CEAPI BOOL SetMenuCaptionFromResource(HMENU menu, HMODULE module, UINT item, BOOL by_position,
                                      UINT string_id) {
    WCHAR text[LX_STRING_CHARS] = {};
    if (!LoadStringW(module, string_id, text, LX_STRING_CHARS)) return FALSE;
    return SetMenuCaption(menu, item, by_position, text);
}

CEAPI BOOL SetMenuCaption(HMENU menu, UINT item, BOOL by_position, LPCWSTR text) {
    MENUITEMINFOW info = text_info(const_cast<LPWSTR>(text), UINT(text ? lstrlenW(text) : 0));
    return SetMenuItemInfoW(menu, item, by_position, &info);
}

CEAPI BOOL GetMenuCaption(HMENU menu, UINT item, BOOL by_position, LPWSTR buffer, UINT length) {
    MENUITEMINFOW info = text_info(buffer, length);
    return GetMenuItemInfoW(menu, item, by_position, &info);
}

CEAPI int LoadMenuFromRegValues(HMENU menu, UINT first_command, HKEY root, LPCWSTR key, BOOL sorted,
                                int first) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return 0;
    int count = 0;
    for (;; ++count) {
        WCHAR name[kValueNameChars] = {};
        DWORD chars = kValueNameChars;
        if (RegEnumValueW(opened, DWORD(count), name, &chars, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        UINT id = first_command + UINT(count);
        if (sorted)
            InsertMenuW(menu, sorted_position(menu, first, count, name), MF_BYPOSITION | MF_STRING, id, name);
        else
            AppendMenuW(menu, MF_STRING, id, name);
    }
    RegCloseKey(opened);
    return count;
}
