// Escapes that reach the screen: the table of the codes this object answers, the support query,
// and everything else passed unchanged to the device driver.
#include "config/escape_codes.h"
#include "engine/escape/escape_handlers.h"

#include <ce/escape.h>

namespace {

ULONG query_support(CLXVideoDriver& driver, const LXEscapeCall& call);

constexpr ULONG kNoMinimum = 0;
constexpr ULONG kRefusedRotation = ULONG(DISP_CHANGE_BADPARAM);
constexpr ULONG kRefusedGxInfo = ULONG(-1);
constexpr ULONG kPoint = 8;
constexpr ULONG kRect = 16;
constexpr ULONG kWord = 4;
// The support query answers the handled codes for itself, except those whose support the device
// driver knows best (425003, 425004 and both power requests).
constexpr auto kAnswered = LXEscapeSupport::Answered;
constexpr auto kDeviceKnows = LXEscapeSupport::DeviceKnows;

constexpr LXEscapeRow kEscapes[] = {
    {QUERYESCSUPPORT, kNoMinimum, kNoMinimum, 0, query_support, kDeviceKnows},
    {LX_ESC_VERSION_QUERY, kNoMinimum, kNoMinimum, 0, LXEscapePresent, kAnswered},
    {LX_ESC_PRESENT, kNoMinimum, kNoMinimum, 0, LXEscapePresent, kAnswered},
    {LX_ESC_APPLY_CONFIGURATION, kNoMinimum, kNoMinimum, 0, LXEscapeApplyConfiguration, kAnswered},
    {LX_ESC_RELOAD_ON_ROTATE, kWord, kNoMinimum, 0, LXEscapeStore<&CLXVideoDriver::ReloadOnRotate>,
     kDeviceKnows},
    {LX_ESC_STORE_VALUE, kWord, kNoMinimum, 0, LXEscapeStore<&CLXVideoDriver::StoredEscapeValue>,
     kDeviceKnows},
    {LX_ESC_POWER_INTERFACE, kNoMinimum, kNoMinimum, 0, LXEscapePowerInterface, kAnswered},
    {LX_ESC_FREEZE_UPDATES, kNoMinimum, kNoMinimum, 0, LXEscapeFreezeUpdates, kAnswered},
    {LX_ESC_THAW_UPDATES, kNoMinimum, kNoMinimum, 0, LXEscapeThawUpdates, kAnswered},
    {LX_ESC_FREEZE_MODE, kWord, kNoMinimum, 0, LXEscapeStore<&CLXVideoDriver::ModeFrozen>, kAnswered},
    {LX_ESC_PHYSICAL_MODE, kNoMinimum, sizeof(LXVideoMode), 0, LXEscapePhysicalMode, kAnswered},
    {LX_ESC_DEVICE_ROTATION, kNoMinimum, kWord, 0, LXEscapeDeviceRotation, kAnswered},
    {LX_ESC_VIEW_RECT, kNoMinimum, kRect, 0, LXEscapeViewRect, kAnswered},
    {LX_ESC_SCROLL_VIEW_TO, kPoint, kNoMinimum, 0, LXEscapeScrollViewTo, kAnswered},
    {LX_ESC_SCROLL_VIEW, kPoint, kNoMinimum, 0, LXEscapeScrollView, kAnswered},
    {LX_ESC_CONTROL_RECT, kNoMinimum, kRect, 0, LXEscapeControlRect, kAnswered},
    {LX_ESC_MOVE_CONTROL, kPoint, kNoMinimum, 0, LXEscapeMoveControl, kAnswered},
    {LX_ESC_CONFIGURATION, kNoMinimum, sizeof(LXConfiguration), 0, LXEscapeConfiguration, kAnswered},
    // The name's length depends on the display, so its handler checks the output.
    {LX_ESC_FRAME_BUFFER_NAME, kNoMinimum, kNoMinimum, 0, LXEscapeFrameBufferName, kAnswered},
    {LX_ESC_FRAME_BUFFER_GEOMETRY, kNoMinimum, sizeof(LXFrameBufferGeometry), 0, LXEscapeFrameBufferGeometry,
     kAnswered},
    {LX_ESC_DRIVER_OBJECT, kNoMinimum, sizeof(UINT_PTR), 0, LXEscapeDriverObject, kAnswered},
    {LX_ESC_DIRECT_ACCESS, kWord, kNoMinimum, 0, LXEscapeStore<&CLXVideoDriver::DirectAccess>, kAnswered},
    {LX_ESC_DISABLE_KEYS, kWord, kNoMinimum, 0, LXEscapeStore<&CLXVideoDriver::KeysDisabled>, kAnswered},
    // The rectangle is optional: without it the whole screen.
    {LX_ESC_REFRESH, kNoMinimum, kNoMinimum, 0, LXEscapeRefresh, kAnswered},
    {LX_ESC_CURSOR, kNoMinimum, sizeof(HANDLE), 0, LXEscapeCursor, kAnswered},
    // The cursor id travels as the input pointer itself: a zero id is a missing input.
    {LX_ESC_SET_CURSOR, kWord, kNoMinimum, 0, LXEscapeSetCursor, kAnswered},
    {LX_ESC_CURSOR_POSITION, kNoMinimum, kPoint, 0, LXEscapeCursorPosition, kAnswered},
    {LX_ESC_MOVE_CURSOR, kPoint, kNoMinimum, 0, LXEscapeMoveCursor, kAnswered},
    {LX_ESC_SET_FLAG, kNoMinimum, kNoMinimum, 0, LXEscapeSet<&CLXVideoDriver::EscapeFlag, TRUE>, kAnswered},
    {LX_ESC_CLEAR_FLAG, kNoMinimum, kNoMinimum, 0, LXEscapeSet<&CLXVideoDriver::EscapeFlag, FALSE>,
     kAnswered},
    // The rotation code travels as the input size.
    {DRVESC_SETSCREENROTATION, kNoMinimum, kNoMinimum, kRefusedRotation, LXEscapeSetRotation, kAnswered},
    {DRVESC_GETSCREENROTATION, kNoMinimum, kWord, kRefusedRotation, LXEscapeGetRotation, kAnswered},
    {SETPOWERMANAGEMENT, sizeof(VideoPowerRecord), kNoMinimum, 0, LXEscapeVideoPower, kDeviceKnows},
    {IOCTL_POWER_SET, kNoMinimum, kWord, 0, LXEscapeDevicePower, kDeviceKnows},
    {GETGXINFO, kNoMinimum, GXDEVICEINFO_SIZE, kRefusedGxInfo, LXEscapeGxInfo, kAnswered},
};

// Two codes are announced that only a device driver would answer.
constexpr ULONG kAnnouncedOnly[] = {LX_ESC_ANNOUNCED_FIRST, LX_ESC_ANNOUNCED_SECOND};

// Only an input of exactly one code is a query of this object's; anything else is the device
// driver's to answer.
ULONG query_support(CLXVideoDriver& driver, const LXEscapeCall& call) {
    if (!call.In || call.InSize != sizeof(ULONG)) return LXForwardEscape(driver, call);
    ULONG code = LXEscapeRead<ULONG>(call.In);
    if (const LXEscapeRow* row = LXFindEscape(kEscapes, code); row && row->Support == kAnswered) return 1;
    for (ULONG announced : kAnnouncedOnly)
        if (announced == code) return 1;
    return LXForwardEscape(driver, call);
}

} // namespace

const LXEscapeRow* LXFindEscape(std::span<const LXEscapeRow> rows, ULONG code) {
    for (const LXEscapeRow& row : rows)
        if (row.Code == code) return &row;
    return nullptr;
}

ULONG LXRunEscape(const LXEscapeRow& row, CLXVideoDriver& driver, const LXEscapeCall& call) {
    if (row.MinIn && (!call.In || call.InSize < row.MinIn)) return LXEscapeInvalid(row.Refused);
    if (row.MinOut && (!call.Out || call.OutSize < row.MinOut)) return LXEscapeInvalid(row.Refused);
    return row.Handle(driver, call);
}

ULONG LXEscapeInvalid(ULONG result) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return result;
}

ULONG LXForwardEscape(CLXVideoDriver& driver, const LXEscapeCall& call) {
    return driver.DeviceEscape(call.Surface, call.Code, call.InSize, call.In, call.OutSize, call.Out);
}

ULONG LXDispatchEscape(CLXVideoDriver& driver, SURFOBJ* surface, ULONG code, ULONG in_size, PVOID in,
                       ULONG out_size, PVOID out) {
    return driver.DrvEscape(static_cast<DHPDEV>(&driver), surface, code, in_size, in, out_size, out);
}

ULONG CLXVideoDriver::DrvEscape(DHPDEV, SURFOBJ* surface, ULONG code, ULONG in_size, PVOID in, ULONG out_size,
                                PVOID out) {
    LXEscapeCall call{surface, code, in_size, in, out_size, out};
    if (const LXEscapeRow* row = LXFindEscape(kEscapes, code)) return LXRunEscape(*row, *this, call);
    return LXForwardEscape(*this, call);
}
