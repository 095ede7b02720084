// HLXRestore.exe: the factory settings, once the user has said OK. Without the string library
// there is nothing to ask with, so nothing happens.
#include "config/scheme_apply.h"
#include "util/language_library.h"
#include "util/language_strings.h"

#include <ce/message_box.h>
#include <ce/modules.h>

namespace {

constexpr UINT kText = 65299;
constexpr UINT kTitle = 65298;
constexpr UINT kStyle = 0x40031; // OK and Cancel, exclamation, topmost

} // namespace

CEAPI int WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    HMODULE strings = LoadLibraryForLanguageAndAspectRatio(u"HLXString.dll");
    if (!strings) return 0;
    if (MessageBoxFromResource(nullptr, strings, kText, kTitle, kStyle) == IDOK)
        LXRestoreFactorySettings(0xFFFFFFFF, TRUE, nullptr);
    FreeLibrary(strings);
    return 0;
}
