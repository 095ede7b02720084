// Texts of a language resource library put into the user interface.
#pragma once

#include <ce/types.h>

// Resource strings are read into 1023 characters and a terminator; longer ones are cut.
inline constexpr int LX_STRING_CHARS = 1024;

// Shows string TEXT_ID under string CAPTION_ID of MODULE with STYLE and returns the button
// chosen; 0 without a box when either string is missing.
CEAPI int MessageBoxFromResource(HWND owner, HMODULE module, UINT text_id, UINT caption_id, UINT style);
