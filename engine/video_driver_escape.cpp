// Escapes that reach the screen. The private codes are this system's own; every other code is
// the device driver's to answer.
#include "engine/video_driver.h"

namespace {

constexpr ULONG kFirstPrivateEscape = 425000;
constexpr ULONG kLastPrivateEscape = 426001;

} // namespace

ULONG CLXVideoDriver::DrvEscape(DHPDEV, SURFOBJ* surface, ULONG code, ULONG in_size, PVOID in, ULONG out_size,
                                PVOID out) {
    if (code < kFirstPrivateEscape || code > kLastPrivateEscape)
        return DeviceEscape(surface, code, in_size, in, out_size, out);
    // The client interface's codes are answered by the escape dispatcher, which this object does
    // not have yet.
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
}
