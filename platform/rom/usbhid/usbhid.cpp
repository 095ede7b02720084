// usbhid.dll: the USB HID driver with its stream device "HID1:". It answers the I/O controls of a
// client that finds the device, enables it, sets its report format, registers an event and then
// reads the mouse's motion each time the event is set.
#include <ce/errors.h>
#include <ce/kernel.h>
#include <ce/sync.h>
#include <cehost/input.h>

#include <cstring>
#include <mutex>

namespace {

// The I/O controls, all buffered, of 32-bit little-endian words.
constexpr DWORD kFindDevice = 0x2203FC;      // in and out 24: {2, 1, ...} -> {_, count, _, _, id, _}
constexpr DWORD kDescribe = 0x22040C;        // in and out 116: {id, 6, ...}
constexpr DWORD kEnable = 0x220400;          // in and out 12: {0, id, on}
constexpr DWORD kUnregisterEvent = 0x220408; // in 8: {id, 0}
constexpr DWORD kSetFormat = 0x220410;       // in and out 24: {id, 3, 0, then the format bytes}
constexpr DWORD kRegisterEvent = 0x220414;   // in 8: {id, event}
constexpr DWORD kReadMotion = 0x22041C;      // in 4: {id}; out 20: {dx, dy, ...}

constexpr DWORD kDeviceId = 0x4D53; // the one mouse on the bus
constexpr DWORD kFindRequest[] = {2, 1};
constexpr DWORD kDescriptorKind = 6;
constexpr DWORD kFormatKind = 3;
constexpr BYTE kMotionFormat[] = {0, 0, 1, 4, 3, 8}; // the report layout the client asks for
constexpr DWORD kOpenHandle = 1;

struct Mouse {
    std::mutex lock;
    bool enabled = false;
    bool formatted = false;
    HANDLE event = nullptr;
};

Mouse& mouse() {
    static Mouse m;
    return m;
}

void on_motion(void*) {
    Mouse& m = mouse();
    std::lock_guard guard(m.lock);
    if (m.event) SetEvent(m.event);
}

DWORD word(const BYTE* in, int index) {
    DWORD value;
    std::memcpy(&value, in + 4 * index, sizeof value);
    return value;
}

void put(BYTE* out, int index, DWORD value) {
    std::memcpy(out + 4 * index, &value, sizeof value);
}

BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

} // namespace

CEAPI DWORD HID_Init(DWORD) {
    return kOpenHandle;
}

CEAPI BOOL HID_Deinit(DWORD) {
    cehost::attach_mouse(nullptr, nullptr);
    return TRUE;
}

CEAPI DWORD HID_Open(DWORD context, DWORD, DWORD) {
    return context;
}

// Closing takes the device's event away and disables it.
CEAPI BOOL HID_Close(DWORD) {
    cehost::attach_mouse(nullptr, nullptr);
    Mouse& m = mouse();
    std::lock_guard guard(m.lock);
    m.event = nullptr;
    m.enabled = m.formatted = false;
    return TRUE;
}

CEAPI BOOL HID_IOControl(DWORD, DWORD code, const BYTE* in, DWORD in_size, BYTE* out, DWORD out_size,
                         DWORD* returned) {
    if (returned) *returned = 0;
    Mouse& m = mouse();
    std::lock_guard guard(m.lock);
    auto sized = [&](DWORD in_bytes, DWORD out_bytes) {
        return in && in_size >= in_bytes && (out_bytes == 0 || (out && out_size >= out_bytes));
    };
    switch (code) {
    case kFindDevice:
        if (!sized(24, 24)) return fail(ERROR_INVALID_PARAMETER);
        if (word(in, 0) != kFindRequest[0] || word(in, 1) != kFindRequest[1])
            return fail(ERROR_NOT_SUPPORTED);
        std::memset(out, 0, 24);
        put(out, 1, 1);
        put(out, 4, kDeviceId);
        break;
    case kDescribe:
        if (!sized(116, 116)) return fail(ERROR_INVALID_PARAMETER);
        if (word(in, 0) != kDeviceId || word(in, 1) != kDescriptorKind) return fail(ERROR_NOT_SUPPORTED);
        std::memmove(out, in, 8);
        std::memset(out + 8, 0, 108);
        break;
    case kEnable:
        if (!sized(12, 12)) return fail(ERROR_INVALID_PARAMETER);
        if (word(in, 1) != kDeviceId) return fail(ERROR_NOT_READY);
        m.enabled = word(in, 2) != 0;
        std::memmove(out, in, 12);
        break;
    case kSetFormat:
        if (!sized(24, 24)) return fail(ERROR_INVALID_PARAMETER);
        if (!m.enabled || word(in, 0) != kDeviceId || word(in, 1) != kFormatKind ||
            std::memcmp(in + 12, kMotionFormat, sizeof kMotionFormat) != 0)
            return fail(ERROR_NOT_SUPPORTED);
        m.formatted = true;
        std::memmove(out, in, 24);
        break;
    case kRegisterEvent:
        if (!sized(8, 0)) return fail(ERROR_INVALID_PARAMETER);
        if (!m.formatted || word(in, 0) != kDeviceId) return fail(ERROR_NOT_READY);
        // The protocol carries the event handle in its second 32-bit word.
        m.event = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(word(in, 1)));
        cehost::attach_mouse(on_motion, nullptr);
        break;
    case kUnregisterEvent:
        if (!sized(8, 0)) return fail(ERROR_INVALID_PARAMETER);
        m.event = nullptr;
        cehost::attach_mouse(nullptr, nullptr);
        break;
    case kReadMotion: {
        if (!sized(4, 20)) return fail(ERROR_INVALID_PARAMETER);
        if (!m.formatted || word(in, 0) != kDeviceId) return fail(ERROR_NOT_READY);
        int dx = 0, dy = 0;
        cehost::take_mouse_motion(dx, dy);
        std::memset(out, 0, 20);
        put(out, 0, DWORD(dx));
        put(out, 1, DWORD(dy));
        if (returned) *returned = 20;
        return TRUE;
    }
    default:
        return fail(ERROR_INVALID_FUNCTION);
    }
    if (returned) *returned = out ? out_size : 0;
    return TRUE;
}
