// A language resource library held by the window or a page: the variant for the screen and the
// user's language, freed when let go.
#pragma once

#include "util/language_library.h"

#include <ce/modules.h>

#include <utility>

namespace applet {

class LanguageModule {
  public:
    LanguageModule() = default;
    explicit LanguageModule(LPCWSTR base) : module_(LoadLibraryForLanguageAndAspectRatio(base)) {}
    ~LanguageModule() { reset(); }
    LanguageModule(LanguageModule&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}
    LanguageModule& operator=(LanguageModule&& other) noexcept {
        if (this != &other) {
            reset();
            module_ = std::exchange(other.module_, nullptr);
        }
        return *this;
    }

    HMODULE get() const { return module_; }
    explicit operator bool() const { return module_ != nullptr; }
    void reset() {
        if (module_) FreeLibrary(module_);
        module_ = nullptr;
    }

  private:
    HMODULE module_ = nullptr;
};

constexpr LPCWSTR kStringLibrary = u"HLXString.dll";
constexpr LPCWSTR kDialogLibrary = u"HLXDialog.dll";

} // namespace applet
