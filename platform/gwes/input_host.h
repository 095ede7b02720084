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

// The pen (VK_LBUTTON) and the Shift key as GWES heard of them, for GetAsyncKeyState; other
// keys are not kept.
void note_key(UINT virtual_key, bool down);
bool key_down(UINT virtual_key);
// A GWES that starts has heard of no pen and no key yet.
void forget_keys();

// A key message's lParam bit (one the key messages leave unused) saying Shift was down when
// the message was made, so TranslateMessage gives its character however late it is read.
constexpr LPARAM kKeyShiftedBit = LPARAM(1) << 25;

} // namespace cehost
