// The driver object's escapes as a table: each code with the least its buffers must hold and the
// handler that answers it. The table checks the buffers before a handler runs, so a refused call
// has touched nothing.
#pragma once

#include "engine/video_driver.h"

#include <cstring>
#include <span>
#include <type_traits>

// One escape as GWES hands it over.
struct LXEscapeCall {
    SURFOBJ* Surface;
    ULONG Code;
    ULONG InSize;
    PVOID In;
    ULONG OutSize;
    PVOID Out;
};

using LXEscapeHandler = ULONG (*)(CLXVideoDriver& driver, const LXEscapeCall& call);

// Whether the support query answers for a code itself, or leaves the code to the device driver,
// which knows best whether it can serve it.
enum class LXEscapeSupport { DeviceKnows, Answered };

struct LXEscapeRow {
    ULONG Code;
    ULONG MinIn;   // bytes the input must hold; 0 for none needed
    ULONG MinOut;  // and the output
    ULONG Refused; // the result of a missing or short buffer
    LXEscapeHandler Handle;
    LXEscapeSupport Support = LXEscapeSupport::DeviceKnows;
};

// CODE's row in ROWS, or null.
const LXEscapeRow* LXFindEscape(std::span<const LXEscapeRow> rows, ULONG code);
// ROW's handler for CALL once its buffers hold enough; otherwise error 87 and ROW's refusal.
ULONG LXRunEscape(const LXEscapeRow& row, CLXVideoDriver& driver, const LXEscapeCall& call);

// Error 87 and RESULT: what a bad argument gets.
ULONG LXEscapeInvalid(ULONG result = 0);
// CALL unchanged to the device driver.
ULONG LXForwardEscape(CLXVideoDriver& driver, const LXEscapeCall& call);
// A new call through the object's own DrvEscape, so a device class sees it as any other.
ULONG LXDispatchEscape(CLXVideoDriver& driver, SURFOBJ* surface, ULONG code, ULONG in_size, PVOID in,
                       ULONG out_size, PVOID out);

// Payloads are unaligned bytes of the caller's.
template <class T> T LXEscapeRead(const void* from) {
    T value;
    std::memcpy(&value, from, sizeof value);
    return value;
}
template <class T> void LXEscapeWrite(void* to, const T& value) {
    std::memcpy(to, &value, sizeof value);
}

// The handlers, by what they work on.
// escape_state.cpp: answers and records.
ULONG LXEscapePresent(CLXVideoDriver& driver, const LXEscapeCall& call);
// Stores the input word in the object's FIELD, for another part of the driver to read. Each is
// one 32-bit store, safe beside drawing on other threads.
template <auto Field> ULONG LXEscapeStore(CLXVideoDriver& driver, const LXEscapeCall& call) {
    using Value = std::remove_reference_t<decltype(driver.*Field)>;
    static_assert(sizeof(Value) == 4);
    driver.*Field = LXEscapeRead<Value>(call.In);
    return 1;
}
// Sets the object's FIELD to VALUE, whatever the input.
template <auto Field, BOOL Value> ULONG LXEscapeSet(CLXVideoDriver& driver, const LXEscapeCall&) {
    driver.*Field = Value;
    return 1;
}
ULONG LXEscapePhysicalMode(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeConfiguration(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeDriverObject(CLXVideoDriver& driver, const LXEscapeCall& call);
// escape_view.cpp: the view and its refresh.
ULONG LXEscapeFreezeUpdates(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeThawUpdates(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeViewRect(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeScrollViewTo(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeScrollView(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeRefresh(CLXVideoDriver& driver, const LXEscapeCall& call);
// escape_overlays.cpp: the control and pointer overlays.
ULONG LXEscapeControlRect(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeMoveControl(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeCursor(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeSetCursor(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeCursorPosition(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeMoveCursor(CLXVideoDriver& driver, const LXEscapeCall& call);
// escape_frame_buffer.cpp: the frame buffer for clients that draw into it.
ULONG LXEscapeFrameBufferName(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeFrameBufferGeometry(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeGxInfo(CLXVideoDriver& driver, const LXEscapeCall& call);
// escape_rotation.cpp: turning the virtual screen and the panel.
ULONG LXEscapeSetRotation(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeGetRotation(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeDeviceRotation(CLXVideoDriver& driver, const LXEscapeCall& call);
// escape_power.cpp: both power interfaces.
ULONG LXEscapePowerInterface(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeVideoPower(CLXVideoDriver& driver, const LXEscapeCall& call);
ULONG LXEscapeDevicePower(CLXVideoDriver& driver, const LXEscapeCall& call);
// escape_configuration.cpp: applying the stored configuration.
ULONG LXEscapeApplyConfiguration(CLXVideoDriver& driver, const LXEscapeCall& call);

// The game API's format flags of a depth (425201 and GETGXINFO).
ULONG LXGxFormatOfBpp(ULONG bpp);
// The platform's rotation code of an angle in degrees (DMDO_0 for one that is not a right angle),
// and the angle of a code (-1 for none).
ULONG LXRotationCodeOf(DWORD degrees);
// Turns the device's own driver to ORIENTATION (0 where it cannot turn that way) when it reports
// rotations; PANEL takes the new orientation, width and height exchanged across a quarter turn.
bool LXRotateDevice(CLXVideoDriver& driver, SURFOBJ* surface, DWORD orientation, LXVideoMode& panel);
LONG LXDegreesOfRotationCode(ULONG code);
// ReadConfiguration; when it fails the object keeps the configuration and options it had.
bool LXRereadConfiguration(CLXVideoDriver& driver);
