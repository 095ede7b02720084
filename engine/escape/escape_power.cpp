// Display power. A device driver speaks either the video power record (6147) or the power
// manager's device states (0x321008); whichever a client uses is translated into the one the
// device driver speaks, and sent again through the object's own DrvEscape.
#include "config/escape_codes.h"
#include "engine/escape/escape_handlers.h"

#include <ce/escape.h>

namespace {

constexpr ULONG kPowerRequests[] = {IOCTL_POWER_CAPABILITIES, IOCTL_POWER_GET, IOCTL_POWER_SET};

struct PowerRow {
    ULONG from;
    ULONG to;
};
// Video power has no counterpart to D3, so this direction never produces it.
constexpr PowerRow kDeviceOfVideo[] = {
    {VIDEO_POWER_ON, DEVICE_POWER_D0},
    {VIDEO_POWER_STANDBY, DEVICE_POWER_D1},
    {VIDEO_POWER_SUSPEND, DEVICE_POWER_D2},
    {VIDEO_POWER_OFF, DEVICE_POWER_D4},
};
constexpr PowerRow kVideoOfDevice[] = {
    {DEVICE_POWER_D0, VIDEO_POWER_ON},      {DEVICE_POWER_D1, VIDEO_POWER_STANDBY},
    {DEVICE_POWER_D2, VIDEO_POWER_SUSPEND}, {DEVICE_POWER_D3, VIDEO_POWER_OFF},
    {DEVICE_POWER_D4, VIDEO_POWER_OFF},
};

// Null means a state outside the table, which both callers refuse with LXEscapeInvalid.
template <size_t N> const PowerRow* find(const PowerRow (&rows)[N], ULONG from) {
    for (const PowerRow& row : rows)
        if (row.from == from) return &row;
    return nullptr;
}

} // namespace

// The device driver must support all three requests to count as speaking device states; the first
// one it lacks settles on the video record. DeviceEscape puts the question to the device itself,
// past the object's own DrvEscape.
ULONG LXEscapePowerInterface(CLXVideoDriver& driver, const LXEscapeCall& call) {
    for (ULONG request : kPowerRequests) {
        if (!driver.DeviceEscape(call.Surface, QUERYESCSUPPORT, sizeof request, &request, 0, nullptr))
            return LX_POWER_INTERFACE_VIDEO;
    }
    return LX_POWER_INTERFACE_IOCTLS;
}

ULONG LXEscapeVideoPower(CLXVideoDriver& driver, const LXEscapeCall& call) {
    if (!driver.PowerIoctls) return LXForwardEscape(driver, call);
    auto record = LXEscapeRead<VideoPowerRecord>(call.In);
    const PowerRow* row = find(kDeviceOfVideo, record.State);
    if (!row) return LXEscapeInvalid();
    ULONG state = row->to;
    // The state travels in the output buffer, where LXEscapeDevicePower reads it. That handler
    // forwards while PowerIoctls is set, so the request is not translated back.
    // VIDEO_POWER_SUSPEND, for example, goes out as D2.
    return LXDispatchEscape(driver, call.Surface, IOCTL_POWER_SET, 0, nullptr, sizeof state, &state);
}

ULONG LXEscapeDevicePower(CLXVideoDriver& driver, const LXEscapeCall& call) {
    if (driver.PowerIoctls) return LXForwardEscape(driver, call);
    // D3 and D4 both become VIDEO_POWER_OFF, so the difference between them is lost on this path.
    const PowerRow* row = find(kVideoOfDevice, LXEscapeRead<ULONG>(call.Out));
    if (!row) return LXEscapeInvalid();
    VideoPowerRecord record{sizeof(VideoPowerRecord), VIDEO_POWER_VERSION, row->to};
    // Here the record goes in the input buffer, and LXEscapeVideoPower forwards it because
    // PowerIoctls is clear.
    return LXDispatchEscape(driver, call.Surface, SETPOWERMANAGEMENT, sizeof record, &record, 0, nullptr);
}
