#include "devices/strings.h"

#include "util/language_library.h"

#include <ce/kernel.h>
#include <ce/modules.h>
#include <ce/resources.h>
#include <ce/wstring.h>

namespace {

constexpr LONG kResourceNameNotFound = 1814;

struct StringEntry {
    UINT id;
    const char16_t* text;
};
// English texts used while the device has no "HLXString.dll"; the language library replaces them
// once it is there.
constexpr StringEntry kEnglish[] = {
    {41013, u"Portrait"}, {41014, u"Landscape"}, {41015, u"0\u00B0"},
    {41016, u"90\u00B0"}, {41017, u"270\u00B0"}, {41018, u"180\u00B0"},
};

// The language library for the device's language and screen shape; freed on leaving.
class LanguageLibrary {
  public:
    LanguageLibrary() : library_(LoadLibraryForLanguageAndAspectRatio(u"HLXString.dll")) {}
    ~LanguageLibrary() {
        if (library_) FreeLibrary(library_);
    }
    LanguageLibrary(const LanguageLibrary&) = delete;
    LanguageLibrary& operator=(const LanguageLibrary&) = delete;

    bool usable() const { return library_ != nullptr; }
    int load(UINT id, LPWSTR buffer, int size) const { return LoadStringW(library_, id, buffer, size); }

  private:
    HMODULE library_;
};

} // namespace

CEAPI int LXLoadString(UINT id, LPWSTR buffer, int size) {
    if (!buffer || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    buffer[0] = 0;
    LanguageLibrary library;
    if (library.usable()) return library.load(id, buffer, size);
    for (const auto& s : kEnglish) {
        if (s.id != id) continue;
        lstrcpynW(buffer, s.text, size);
        return lstrlenW(buffer);
    }
    SetLastError(kResourceNameNotFound);
    return 0;
}
