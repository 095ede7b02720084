// The device's input as the host feeds it: the stylus on the glass, the keys, the USB mouse; the
// drivers' side of that hardware; GWES's input host and the log of what it delivered.
#pragma once

#include <ce/touch.h>
#include <ce/types.h>

#include <string>
#include <vector>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

// The stylus as a person uses it, at glass pixel (X, Y) of the panel's native orientation. A
// move or release without a press does nothing; a press while pressed is a move.
CEHOST_API void stylus_press(int x, int y);
CEHOST_API void stylus_move(int x, int y);
CEHOST_API void stylus_release();
CEHOST_API bool stylus_pressed();
// A key of the handheld, by virtual key.
CEHOST_API void key_press(UINT virtual_key, bool down);
// Motion of the USB mouse, in counts.
CEHOST_API void mouse_motion(int dx, int dy);

// GWES's touch input at screen point (X, Y), as a calibrated touch driver reports it: pressed
// while DOWN, then lifted. It reaches the window under that point past every driver (cesim's
// `pick menu` taps a drawn menu's items this way).
CEHOST_API void touch_screen(int x, int y, bool down);

// What the touch controller reports for glass pixel (X, Y): raw values that only a calibration
// turns into screen positions.
struct RawPoint {
    LONG x = 0;
    LONG y = 0;
};
CEHOST_API RawPoint stylus_raw(int x, int y);

// The drivers' side. One touch driver takes the stylus's reports and one keyboard driver the
// keys; null detaches. The sinks run in the host's thread that fed the input.
// Attaching keeps the pen as it is: a stylus held down stays down.
using StylusSink = void (*)(void* context, bool down, RawPoint raw);
CEHOST_API void attach_stylus(StylusSink sink, void* context);
// Where the pen is while it is down, as the controller samples it; false when it is up.
CEHOST_API bool stylus_sample(RawPoint* at);
using KeySink = void (*)(void* context, UINT virtual_key, bool down);
CEHOST_API void attach_keys(KeySink sink, void* context);
// The USB mouse's motion since the last take; true when there was any.
CEHOST_API bool take_mouse_motion(int& dx, int& dy);
// The USB driver hears of motion as it happens; null detaches.
using MouseSink = void (*)(void* context);
CEHOST_API void attach_mouse(MouseSink sink, void* context);

// The stored calibration: the raw values of the five calibration points, HKLM
// "HARDWARE\DEVICEMAP\TOUCH" "CalibrationData" as "x,y x,y x,y x,y x,y". Read is false when the
// value is missing or not five pairs.
struct CalibrationData {
    RawPoint points[TOUCH_CALIBRATION_POINTS];
};
CEHOST_API bool read_calibration_data(CalibrationData& data);
CEHOST_API bool write_calibration_data(const CalibrationData& data);

// Adds GWES's input host to device() as the subsystem "input" (order 45, after the display):
// it loads the touch and keyboard drivers named under HKLM "HARDWARE\DEVICEMAP\TOUCH" and
// "...\KEYBD" ("DriverName"; "TOUCH.DLL" and "keybddr.dll" when missing), applies the stored
// touch calibration and turns samples and keys into messages.
CEHOST_API void register_input();

// One message GWES's input host posted: the window, the message, its wParam and, for mouse
// messages, the client position.
struct Delivery {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wparam = 0;
    POINT client{};
    std::u16string window_class;
};
// Since boot or the last clear, in order.
CEHOST_API std::vector<Delivery> deliveries();
CEHOST_API void clear_deliveries();
// A line such as "WM_LBUTTONDOWN to Button 0x10004 at (12, 7)" for DELIVERY.
CEHOST_API std::string describe(const Delivery& delivery);

// GWES's calibration step: reads the five calibration points through the touch driver (each a
// press and release of the stylus, fed by TAP with the glass point where the screen point
// SCREEN_X, SCREEN_Y is shown) and sets the calibration, keeping it in the registry. False
// when the driver refuses a point or the calibration.
using CalibrationTap = void (*)(void* context, int screen_x, int screen_y);
CEHOST_API bool calibrate_touch(CalibrationTap tap, void* context);

} // namespace cehost
