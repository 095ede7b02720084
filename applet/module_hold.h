// A further reference to a loaded module for as long as a modal prompt of a page runs: the input
// panel the prompt shows resizes the settings window, whose rebuild destroys the page and frees
// the page's own references while the prompt still reads its texts and template from them.
#pragma once

#include <ce/modules.h>

namespace applet {

class ModuleHold {
  public:
    explicit ModuleHold(HMODULE module) {
        WCHAR path[MAX_PATH] = {};
        if (module && GetModuleFileNameW(module, path, MAX_PATH)) module_ = LoadLibraryW(path);
    }
    ~ModuleHold() {
        if (module_) FreeLibrary(module_);
    }
    ModuleHold(const ModuleHold&) = delete;
    ModuleHold& operator=(const ModuleHold&) = delete;

  private:
    HMODULE module_ = nullptr;
};

} // namespace applet
