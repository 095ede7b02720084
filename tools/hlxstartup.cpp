// HLXStartup.exe: the start-up tasks. A stylus held on the glass while the device starts takes
// the product's drivers out; an older Pocket PC's VGA switch program is ended; the status-bar
// icon follows the global options.
#include "config/activation.h"
#include "config/options.h"
#include "config/shell_items.h"
#include "devices/video_modes.h"
#include "util/file_process_helpers.h"
#include "util/platform_helpers.h"

#include <ce/keybd.h>

namespace {

constexpr double kFixedVGAVersion = 4.21;

} // namespace

CEAPI int WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    if (LXIsDriverPresent(1)) {
        if (GetAsyncKeyState(VK_LBUTTON) & 0xFFFF) LXDeactivateDrivers(TRUE);
        if (LXIsPocketPCVGAModeSwitchSupported() && PWGetOSVersion() < kFixedVGAVersion)
            KillProcessByName(u"TAPADM.EXE");
    }
    LXGlobalOptions options{};
    if (LXGetGlobalOptions(&options)) LXShowStatusBarIcon(options.ShowStatusBarIcon);
    return 0;
}
