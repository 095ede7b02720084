// The input callbacks the interposers fetch with LXGetVideoCallbacks, and what the driver object
// does with keys and stylus samples: arrow keys turned and panned with, samples mapped into the
// virtual screen, edge scrolling, zoom at the next touch, calibration points and the pointer.
#pragma once

#include "devices/input/input_types.h"

#include <ce/types.h>

class CLXVideoDriver;

// The five callbacks; each acts on CLXVideoDriver::Registered and does nothing without it.
BOOL LXInputKeyEvent(UINT* virtual_key, UINT* key_state);
BOOL LXInputRegisterTouchDriver(void* registration);
BOOL LXInputTouchEvent(DWORD flags, LONG x, LONG y);
BOOL LXInputIsTouchMappingIdentity();
BOOL LXInputMapCalibrationPoints(int count, const LONG* screen_x, const LONG* screen_y, LONG* out_x,
                                 LONG* out_y);

// The same on a given driver object.
BOOL LXKeyEvent(CLXVideoDriver& driver, UINT* virtual_key, UINT* key_state);
BOOL LXRegisterTouchDriver(CLXVideoDriver& driver, const LXTouchRegistration* registration);
BOOL LXTouchEvent(CLXVideoDriver& driver, DWORD flags, LONG x, LONG y);
BOOL LXIsTouchMappingIdentity(const CLXVideoDriver& driver);
BOOL LXMapCalibrationPoints(CLXVideoDriver& driver, int count, const LONG* screen_x, const LONG* screen_y,
                            LONG* out_x, LONG* out_y);

// The touch interposer re-applies the calibration it saved, for the view as it now is; it
// follows every scroll and activation of the internal display. FALSE without a registration or
// when the screen went meanwhile.
BOOL LXReapplyTouchCalibration(CLXVideoDriver& driver);
// The edge-scroll step of one posted sample (virtual X, Y).
void LXEdgeScroll(CLXVideoDriver& driver, DWORD flags, LONG x, LONG y);
// Moves the stylus pointer to (X, Y), the system cursor and the class cursor with it.
void LXMoveStylusPointer(CLXVideoDriver& driver, LONG x, LONG y);

// The input thread of DRIVER: created once, priority 2; it waits for the shell, then serves the
// posted samples. Stop posts it a quit and waits for its end.
BOOL LXStartInputThread(CLXVideoDriver& driver);
void LXStopInputThread(CLXVideoDriver& driver);
// The USB mouse reader, where the device has "\windows\usbhid.dll"; FALSE when not started.
BOOL LXStartUsbMouseReader();
void LXStopUsbMouseReader();

// The on-screen control and touch-pad mode take their samples here once they are set; without
// a touch-pad handler the touch-pad sample goes nowhere, without a control handler the posted
// control sample is dropped.
using LXTouchPadHandler = BOOL (*)(CLXVideoDriver& driver, DWORD flags, LONG x, LONG y);
using LXControlTouchHandler = void (*)(CLXVideoDriver& driver, DWORD flags, LONG x, LONG y);
extern LXTouchPadHandler LXTouchPadSample;
extern LXControlTouchHandler LXControlSample;
// The zoom change of a zoom at the next touch: the client API's LXSetZoom.
using LXZoomSetter = BOOL (*)(DWORD display, LONG x, LONG y, DWORD flags);
extern LXZoomSetter LXApplyZoom;
