// A device booted with its shell on the panel's own driver, for the menu bars' tests: programs'
// windows that note the commands, help and close requests they get, and the shell modules'
// functions looked up by name as programs look them up.
#pragma once

#include "gwes_device.h"

#include <ce/modules.h>
#include <ce/window.h>

#include <string>
#include <vector>

namespace bartest {

// What a recording window got: WM_COMMAND's id, or WM_HELP / WM_CLOSE as the message.
struct Heard {
    UINT message;
    UINT id;
    bool operator==(const Heard&) const = default;
};

std::string text_of(const RECT& r);
std::string rect_of(HWND window);
LPARAM point(LONG x, LONG y);

class ShellFixture : public gwestest::GwesDevice {
  protected:
    void TearDown() override;
    // Boots PROFILE with the shell, its screen turned by ANGLE; false with error_ set.
    bool boot_shell(const std::string& profile = "ppc-421-qvga", int angle = 0);
    // A visible top-level window of the recording class.
    HWND program(const RECT& r, DWORD style = WS_POPUP);
    static void pump();
    // What the recording windows heard since the last call.
    static std::vector<Heard> heard();
    // FUNCTION of the module FILE as GetProcAddress finds it (null when the system lacks it).
    template <class F> F function(const char16_t* file, const char16_t* name) {
        HMODULE module = LoadLibraryW(file);
        if (module) modules_.push_back(module);
        return module ? reinterpret_cast<F>(GetProcAddressW(module, name)) : nullptr;
    }

    std::vector<HMODULE> modules_;
};

} // namespace bartest
