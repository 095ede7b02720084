// Display power through LXExtEscape: the video power record where the driver lacks any of the
// power manager's three requests, the device states where it has them all.
#include "devices/display_power.h"

#include "config/client.h"

#include <ce/escape.h>

namespace {

// These two values are also what LXGetDisplayPowerManagementSupport returns to clients, so they
// cannot be renumbered freely.
constexpr DWORD kVideoRecord = 1;
constexpr DWORD kDeviceStates = 2;
constexpr ULONG kPowerRequests[] = {IOCTL_POWER_CAPABILITIES, IOCTL_POWER_GET, IOCTL_POWER_SET};

int escape(DWORD display, int code, int in_size, const void* in, int out_size, void* out) {
    return LXExtEscape(display, code, in_size, static_cast<LPCSTR>(in), out_size, static_cast<LPSTR>(out));
}

} // namespace

// QUERYESCSUPPORT takes the code in question as its input and answers above 0 when the driver
// handles it. A single unsupported request is enough to fall back to the video power record.
DWORD LXGetDisplayPowerManagementSupport(DWORD display) {
    for (ULONG request : kPowerRequests)
        if (escape(display, QUERYESCSUPPORT, sizeof request, &request, 0, nullptr) <= 0) return kVideoRecord;
    return kDeviceStates;
}

BOOL LXGetDisplayPower(DWORD display, BOOL* on) {
    if (!on) return FALSE;
    if (LXGetDisplayPowerManagementSupport(display) == kDeviceStates) {
        // Starts as off. Only D0 counts as on, so a display in D1, D2 or D3 reads as off, as does
        // one whose escape fails.
        ULONG state = DEVICE_POWER_D4;
        *on = escape(display, IOCTL_POWER_GET, 0, nullptr, sizeof state, &state) > 0 &&
              state == DEVICE_POWER_D0;
    } else {
        // The size and version are filled in before the call so that the driver can tell which
        // record layout it is given.
        VideoPowerRecord record{sizeof(VideoPowerRecord), VIDEO_POWER_VERSION, 0};
        *on = escape(display, GETPOWERMANAGEMENT, 0, nullptr, sizeof record, &record) > 0 &&
              record.State == VIDEO_POWER_ON;
    }
    return TRUE;
}

BOOL LXSetDisplayPower(DWORD display, BOOL on) {
    if (LXGetDisplayPowerManagementSupport(display) == kDeviceStates) {
        ULONG state = on ? DEVICE_POWER_D0 : DEVICE_POWER_D4;
        // The power manager's set request carries the wanted state in the output buffer, hence the
        // empty input here; the video power record below goes in as input.
        escape(display, IOCTL_POWER_SET, 0, nullptr, sizeof state, &state);
    } else {
        VideoPowerRecord record{sizeof(VideoPowerRecord), VIDEO_POWER_VERSION,
                                on ? ULONG(VIDEO_POWER_ON) : ULONG(VIDEO_POWER_OFF)};
        escape(display, SETPOWERMANAGEMENT, sizeof record, &record, 0, nullptr);
    }
    return TRUE;
}

// A failed escape reads as off rather than as an error, so the toggle then asks for the display to
// be switched on.
BOOL LXToggleDisplayPower(DWORD display) {
    BOOL on = FALSE;
    if (!LXGetDisplayPower(display, &on)) return FALSE;
    return LXSetDisplayPower(display, !on);
}
