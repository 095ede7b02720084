#include "util/language_strings.h"

#include <ce/message_box.h>
#include <ce/resources.h>

namespace {

// Resource strings are read into 1023 characters and a terminator; longer ones are cut.
constexpr int kStringChars = 1024;

} // namespace

CEAPI int MessageBoxFromResource(HWND owner, HMODULE module, UINT text_id, UINT caption_id, UINT style) {
    WCHAR caption[kStringChars] = {};
    WCHAR text[kStringChars] = {};
    if (!LoadStringW(module, caption_id, caption, kStringChars) ||
        !LoadStringW(module, text_id, text, kStringChars))
        return 0;
    return MessageBoxW(owner, text, caption, style);
}
