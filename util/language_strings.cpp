#include "util/language_strings.h"

#include <ce/message_box.h>
#include <ce/resources.h>

CEAPI int MessageBoxFromResource(HWND owner, HMODULE module, UINT text_id, UINT caption_id, UINT style) {
    WCHAR caption[LX_STRING_CHARS] = {};
    WCHAR text[LX_STRING_CHARS] = {};
    if (!LoadStringW(module, caption_id, caption, LX_STRING_CHARS) ||
        !LoadStringW(module, text_id, text, LX_STRING_CHARS))
        return 0;
    return MessageBoxW(owner, text, caption, style);
}
