// A module loaded for the length of one task, freed when it leaves scope, with its exports looked
// up by name (the system's optional functions, the shell, toolhelp, the language libraries).
#pragma once

#include "util/language_library.h"

#include <ce/modules.h>

#include <type_traits>

class LXLibrary {
  public:
    explicit LXLibrary(LPCWSTR name) : module_(LoadLibraryW(name)) {}
    // A language resource library: the variant for the user's language and the screen's shape.
    static LXLibrary for_language(LPCWSTR base) {
        return LXLibrary(LoadLibraryForLanguageAndAspectRatio(base));
    }
    ~LXLibrary() {
        if (module_) FreeLibrary(module_);
    }
    LXLibrary(const LXLibrary&) = delete;
    LXLibrary& operator=(const LXLibrary&) = delete;

    HMODULE handle() const { return module_; }
    // The export NAME as a pointer to FUNCTION (a function type or a function pointer type); null
    // when the module did not load or lacks the export.
    template <class Function> auto function(LPCWSTR name) const {
        using Pointer = std::add_pointer_t<std::remove_pointer_t<Function>>;
        return module_ ? reinterpret_cast<Pointer>(GetProcAddressW(module_, name)) : Pointer{};
    }

  private:
    explicit LXLibrary(HMODULE adopted) : module_(adopted) {}
    HMODULE module_;
};
