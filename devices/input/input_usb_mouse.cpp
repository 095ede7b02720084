// The USB mouse reader: the relative motion of a USB mouse behind "HID1:" moves the cursor of
// the virtual screen. One thread per process, started with the input services where the device
// has "\windows\usbhid.dll".
#include "devices/input/input_callbacks.h"

#include "config/client.h"
#include "util/file_process_helpers.h"

#include <ce/files.h>
#include <ce/kernel.h>
#include <ce/sync.h>

#include <string.h>

namespace {

constexpr LPCWSTR kUsbDriver = u"\\windows\\usbhid.dll";
constexpr LPCWSTR kDeviceName = u"HID1:";
constexpr DWORD kReopenMs = 2000;
constexpr DWORD kMotionWaitMs = 3000;

// The HID driver's I/O controls, all buffered, of 32-bit words.
constexpr DWORD kFindDevice = 0x2203FC;
constexpr DWORD kDescribe = 0x22040C;
constexpr DWORD kEnable = 0x220400;
constexpr DWORD kUnregisterEvent = 0x220408;
constexpr DWORD kSetFormat = 0x220410;
constexpr DWORD kRegisterEvent = 0x220414;
constexpr DWORD kReadMotion = 0x22041C;
constexpr BYTE kMotionFormat[] = {0, 0, 1, 4, 3, 8};

bool control(HANDLE device, DWORD code, void* in, DWORD in_size, void* out, DWORD out_size) {
    DWORD returned = 0;
    return DeviceIoControl(device, code, in, in_size, out, out_size, &returned, nullptr);
}

bool enable(HANDLE device, DWORD id, DWORD on) {
    DWORD request[3] = {0, id, on};
    DWORD answer[3] = {};
    return control(device, kEnable, request, sizeof request, answer, sizeof answer);
}

// One session with the opened device; true when it ended by the wait's time-out (the device is
// opened again at once).
bool serve(HANDLE device, HANDLE stop) {
    DWORD find[6] = {2, 1, 0, 0, 0, 0}, found[6] = {};
    if (!control(device, kFindDevice, find, sizeof find, found, sizeof found) || found[1] == 0) return false;
    DWORD id = found[4];
    DWORD describe[29] = {id, 6}, described[29] = {};
    if (!control(device, kDescribe, describe, sizeof describe, described, sizeof described)) return false;
    if (!enable(device, id, 1)) return false;
    DWORD format[6] = {id, 3, 0};
    memcpy(&format[3], kMotionFormat, sizeof kMotionFormat);
    DWORD formatted[6] = {};
    HANDLE motion = nullptr;
    if (!control(device, kSetFormat, format, sizeof format, formatted, sizeof formatted) ||
        !(motion = CreateEventW(nullptr, FALSE, FALSE, nullptr))) {
        enable(device, id, 0);
        return false;
    }
    // The protocol carries the event in a 32-bit word.
    DWORD registration[2] = {id, DWORD(reinterpret_cast<UINT_PTR>(motion))};
    bool timed_out = false;
    if (control(device, kRegisterEvent, registration, sizeof registration, nullptr, 0)) {
        HANDLE waits[2] = {stop, motion};
        for (;;) {
            DWORD woke = WaitForMultipleObjects(2, waits, FALSE, kMotionWaitMs);
            if (woke == WAIT_TIMEOUT) {
                timed_out = true;
                break;
            }
            if (woke != WAIT_OBJECT_0 + 1) break; // stopped
            DWORD read = id, moved[5] = {};
            if (!control(device, kReadMotion, &read, sizeof read, moved, sizeof moved)) break;
            LONG dx = LONG(moved[0]), dy = LONG(moved[1]);
            if (dx || dy) LXOffsetCursorPos(dx, dy);
        }
    }
    DWORD unregister[2] = {id, 0};
    control(device, kUnregisterEvent, unregister, sizeof unregister, nullptr, 0);
    enable(device, id, 0);
    CloseHandle(motion);
    return timed_out;
}

DWORD WINAPI read_mouse(LPVOID parameter) {
    HANDLE stop = parameter;
    for (;;) {
        HANDLE device =
            CreateFileW(kDeviceName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        bool again_at_once = false;
        if (device != INVALID_HANDLE_VALUE) {
            again_at_once = serve(device, stop);
            CloseHandle(device);
        }
        if (WaitForSingleObject(stop, again_at_once ? 0 : kReopenMs) == WAIT_OBJECT_0) return 0;
    }
}

// The one reader of the process; the module's unload stops it, so it never runs in unloaded code.
struct MouseReader {
    HANDLE thread = nullptr;
    HANDLE stop = nullptr;
    void end() {
        if (!thread) return;
        SetEvent(stop);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        CloseHandle(stop);
        thread = stop = nullptr;
    }
    ~MouseReader() { end(); }
};
MouseReader g_reader;

} // namespace

BOOL LXStartUsbMouseReader() {
    if (g_reader.thread) return TRUE;
    if (!FileExists(kUsbDriver)) return FALSE;
    g_reader.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!g_reader.stop) return FALSE;
    g_reader.thread = CreateThread(nullptr, 0, read_mouse, g_reader.stop, 0, nullptr);
    if (g_reader.thread) return TRUE;
    CloseHandle(g_reader.stop);
    g_reader.stop = nullptr;
    return FALSE;
}

void LXStopUsbMouseReader() {
    g_reader.end();
}
