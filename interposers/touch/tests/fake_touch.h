// LXFakeTouch.dll: a recording touch driver the interposer's tests load as the device's own.
#pragma once

#include <ce/touch.h>

inline constexpr LONG kFakeMaxPoints = 8;

// What the fake was given.
struct FakeTouchRecord {
    LONG calibrations; // TouchPanelSetCalibration calls
    LONG count;        // of the last one
    LONG screen_x[kFakeMaxPoints], screen_y[kFakeMaxPoints];
    LONG raw_x[kFakeMaxPoints], raw_y[kFakeMaxPoints];
    LONG reads; // TouchPanelReadCalibrationPoint calls
};

CEAPI const FakeTouchRecord* FakeTouchRecorded();
// Reports a sample through the callback TouchPanelEnable was given.
CEAPI BOOL FakeTouchSend(DWORD flags, LONG x, LONG y);
// The point TouchPanelReadCalibrationPoint answers.
inline constexpr LONG kFakeReadX = 111;
inline constexpr LONG kFakeReadY = 222;
