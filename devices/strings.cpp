#include "devices/strings.h"

#include <ce/kernel.h>
#include <ce/modules.h>
#include <ce/wstring.h>

namespace {

constexpr LONG kResourceNameNotFound = 1814;

struct StringEntry {
    UINT id;
    const char16_t* text;
};
// English texts used while neither "HLXString.dll" nor the platform's LoadStringW exists on the
// device; the language library replaces them once it is there.
constexpr StringEntry kEnglish[] = {
    {41013, u"Portrait"}, {41014, u"Landscape"}, {41015, u"0\u00B0"},
    {41016, u"90\u00B0"}, {41017, u"270\u00B0"}, {41018, u"180\u00B0"},
};

using LoadStringFn = int (*)(HMODULE, UINT, LPWSTR, int);

// The library and the loader's LoadStringW, both looked up at run time; freed on leaving.
class LanguageLibrary {
  public:
    LanguageLibrary() {
        library_ = LoadLibraryW(u"HLXString.dll");
        if (!library_) return;
        HMODULE core = GetModuleHandleW(u"coredll.dll");
        if (core) load_ = reinterpret_cast<LoadStringFn>(GetProcAddressW(core, u"LoadStringW"));
    }
    ~LanguageLibrary() {
        if (library_) FreeLibrary(library_);
    }
    LanguageLibrary(const LanguageLibrary&) = delete;
    LanguageLibrary& operator=(const LanguageLibrary&) = delete;

    bool usable() const { return library_ && load_; }
    int load(UINT id, LPWSTR buffer, int size) const { return load_(library_, id, buffer, size); }

  private:
    HMODULE library_ = nullptr;
    LoadStringFn load_ = nullptr;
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
