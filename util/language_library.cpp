/*
 * Loads a library in the variant that suits the screen's shape and the user's language, falling
 * back step by step to the plain name. The registry entry point only finds a base name and hands
 * it to the same search, then repeats the search with the default name if that loads nothing.
 */
#include "util/language_library.h"

#include "util/registry_helpers.h"

#include <ce/errors.h>
#include <ce/metrics.h>
#include <ce/modules.h>
#include <ce/sync.h>
#include <ce/system.h>
#include <ce/wstring.h>

#include <string>

namespace {

// The file names tried for one base, in this order; each part is joined with a dot and the
// variants end in ".MUI".
struct VariantName {
    bool shape;
    bool language;
};
// The order is the preference, as the first name that loads wins. Base "app" on a landscape screen
// with language 0x0409 tries "app.LS.0409.MUI", "app.0409.MUI", "app.LS.MUI" and "app".
constexpr VariantName kVariantNames[] = {{true, true}, {false, true}, {true, false}, {false, false}};

constexpr const char16_t kVariantSuffix[] = u".MUI";
// The registry value is read into this many characters, the last always a terminator.
constexpr DWORD kNameChars = 1024;
constexpr DWORD kNameBytes = (kNameChars - 1) * sizeof(WCHAR);

// LXGetAspectRatio > 1.0: the screen is wider than high.
const char16_t* shape_tag() {
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    // Comparing instead of dividing copes with a height of 0. A square screen counts as portrait:
    // 480 x 480 gives "PT".
    bool landscape = height > 0 ? width > height : width > 0;
    return landscape ? u"LS" : u"PT";
}

std::u16string hex4(LANGID language) {
    constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string text(4, u'0');
    // Fills from the right, four bits a turn, so leading zeros stay: 0x0409 gives "0409".
    for (int i = 3; i >= 0; --i, language >>= 4)
        text[size_t(i)] = kDigits[language & 0xF];
    return text;
}

std::u16string variant_name(LPCWSTR base, const VariantName& v, const char16_t* tag,
                            const std::u16string& lang) {
    std::u16string name = base;
    if (v.shape) name += u"." + std::u16string(tag);
    if (v.language) name += u"." + lang;
    if (v.shape || v.language) name += kVariantSuffix;
    return name;
}

} // namespace

CEAPI HMODULE LoadLibraryForLanguageAndAspectRatio(LPCWSTR base) {
    if (!base) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const char16_t* tag = shape_tag();
    std::u16string lang = hex4(GetUserDefaultLangID());
    for (const VariantName& v : kVariantNames)
        if (HMODULE module = LoadLibraryW(variant_name(base, v, tag, lang).c_str())) return module;
    return nullptr;
}

CEAPI HMODULE LoadLibraryFromRegistryValue(HKEY root, LPCWSTR key, LPCWSTR value, LPCWSTR default_name) {
    // Starts zeroed and takes at most kNameChars - 1 characters of the default; a longer one is
    // cut.
    WCHAR fallback[kNameChars] = {};
    if (default_name) lstrcpynW(fallback, default_name, int(kNameChars));
    WCHAR name[kNameChars] = {};
    if (RegGetValue(root, key, value, default_name ? fallback : nullptr, name, kNameBytes))
        if (HMODULE module = LoadLibraryForLanguageAndAspectRatio(name)) return module;
    // Reached when no value was read or no variant of its name loaded. A null default ends in null
    // with ERROR_INVALID_PARAMETER.
    return LoadLibraryForLanguageAndAspectRatio(default_name);
}
