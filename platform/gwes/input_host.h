// The input host's touch driver, for GWES's calibration step.
#pragma once

#include <ce/touch.h>

namespace cehost {

// The entries of the touch driver the input host loaded; all null without one.
struct TouchEntries {
    PFN_TouchPanelEnable enable = nullptr;
    PFN_TouchPanelDisable disable = nullptr;
    PFN_TouchPanelInitializeCursor initialize_cursor = nullptr;
    PFN_TouchPanelGetDeviceCaps device_caps = nullptr;
    PFN_TouchPanelSetCalibration set_calibration = nullptr;
    PFN_TouchPanelReadCalibrationPoint read_point = nullptr;
};
TouchEntries touch_entries();

// While WINDOW is set, every stroke that begins goes to it wherever the pen is (a tracked menu
// sees the taps outside it); a stroke begun before keeps its window. Null lets go.
void hold_stylus(HWND window);

// The pen as GWES heard of it, for GetAsyncKeyState.
void note_pen(bool down);
// A GWES that starts has heard of no pen yet.
void forget_pen();

} // namespace cehost
