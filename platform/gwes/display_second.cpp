// A second display beside the screen: CreateDC on a display driver file loads and enables that
// driver as GWES enables the screen's, and hands out a DC drawing on its surface. Drawing, blits to
// and from the screen (through the target driver, with a translation between the two formats),
// GetDeviceCaps and ExtEscape reach that driver through the DC; DeleteDC disables and unloads it.
#include "device_context.h"
#include "gdi_state.h"

#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/sync.h>
#include <cehost/device.h>

#include <string>

using namespace gwes;

namespace {

std::string narrow(LPCWSTR text) {
    std::string out;
    for (; *text; ++text)
        out += *text < 0x80 ? char(*text) : '?';
    return out;
}

} // namespace

// The driver's first mode is the one it runs: the device and output names and the mode record are
// not looked at, as the device's own GWES does for a display driver.
CEAPI HDC CreateDCW(LPCWSTR driver, LPCWSTR, LPCWSTR, const DEVMODEW*) {
    GdiLock lock;
    if (!driver || !*driver) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A second display needs the first: GWES draws nothing before it has a screen.
    if (!current_display()) return nullptr;
    std::string why;
    SetLastError(ERROR_SUCCESS);
    std::unique_ptr<Display> display = Display::open(driver, why);
    if (!display) {
        // What the loader or the driver said, else that the driver would not be enabled.
        DWORD error = GetLastError();
        cehost::device().log("gwes: second display " + narrow(driver) + " " + why);
        SetLastError(error != ERROR_SUCCESS ? error : ERROR_NOT_READY);
        return nullptr;
    }
    // A DC like the screen's, with the screen's defaults selected, but on the new display.
    HDC handle = GetDC(nullptr);
    std::shared_ptr<DeviceContext> dc = handle ? find_dc(handle) : nullptr;
    if (!dc) return nullptr; // the display goes with DISPLAY
    dc->common = false;
    dc->display = std::move(display);
    return handle;
}
