/*
 * Plays the device's touch driver: it keeps the callback it is enabled with, sends a test's
 * samples through it, and records calibrations and point reads for the test to inspect.
 */
#include "fake_touch.h"

namespace {

PFN_TOUCH_PANEL_CALLBACK g_callback = nullptr;
FakeTouchRecord g_record{};

} // namespace

// Points at the live record, so later calls show through it.
CEAPI const FakeTouchRecord* FakeTouchRecorded() {
    return &g_record;
}

CEAPI BOOL FakeTouchSend(DWORD flags, LONG x, LONG y) {
    return g_callback ? g_callback(flags, x, y) : FALSE;
}

CEAPI BOOL TouchPanelEnable(PFN_TOUCH_PANEL_CALLBACK callback) {
    g_callback = callback;
    return TRUE;
}

CEAPI void TouchPanelDisable() {
    g_callback = nullptr;
}

CEAPI BOOL TouchPanelSetCalibration(LONG count, const LONG* sx, const LONG* sy, const LONG* rx,
                                    const LONG* ry) {
    ++g_record.calibrations;
    g_record.count = count;
    // Points past the eighth are not stored, though count keeps the full number.
    for (LONG i = 0; i < count && i < kFakeMaxPoints; ++i) {
        g_record.screen_x[i] = sx[i];
        g_record.screen_y[i] = sy[i];
        g_record.raw_x[i] = rx[i];
        g_record.raw_y[i] = ry[i];
    }
    return TRUE;
}

CEAPI BOOL TouchPanelReadCalibrationPoint(LONG* x, LONG* y) {
    ++g_record.reads;
    *x = kFakeReadX;
    *y = kFakeReadY;
    return TRUE;
}
