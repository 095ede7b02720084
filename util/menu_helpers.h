// Menus filled from the language resource libraries and from registry value names.
#pragma once

#include <ce/menus.h>
#include <ce/registry.h>
#include <ce/types.h>

// AppendMenu with string STRING_ID of MODULE as the text; 0, the menu unchanged, when the string
// is missing.
CEAPI BOOL AppendMenuFromResource(HMENU menu, UINT flags, UINT_PTR id, HMODULE module, UINT string_id);
// The text of ITEM (by command, or by position) set to string STRING_ID of MODULE, or to TEXT.
CEAPI BOOL SetMenuCaptionFromResource(HMENU menu, HMODULE module, UINT item, BOOL by_position,
                                      UINT string_id);
CEAPI BOOL SetMenuCaption(HMENU menu, UINT item, BOOL by_position, LPCWSTR text);
// The text of ITEM into BUFFER of LENGTH characters, the terminator included.
CEAPI BOOL GetMenuCaption(HMENU menu, UINT item, BOOL by_position, LPWSTR buffer, UINT length);
// One item per value name of ROOT\KEY, the I-th with command FIRST_COMMAND + I: appended in the
// enumeration order, or, SORTED, inserted in case-insensitive order among the items this call
// inserted, which start at position FIRST (the items before it stay where they are). The number
// of names; 0 when the key cannot be opened.
CEAPI int LoadMenuFromRegValues(HMENU menu, UINT first_command, HKEY root, LPCWSTR key, BOOL sorted,
                                int first);
