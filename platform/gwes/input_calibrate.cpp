// GWES's calibration step: the five points are read through the touch driver in a device thread
// (each read waits for a press and release of the stylus) while the host taps them, then the
// calibration is set and kept in the registry for the next start.
#include "input_host.h"

#include <ce/sync.h>
#include <cehost/clock.h>
#include <cehost/device.h>
#include <cehost/gwes.h>
#include <cehost/input.h>

namespace cehost {
namespace {

struct CalibrationRun {
    TouchEntries entries;
    HANDLE armed = nullptr; // a read is about to wait for the stylus
    HANDLE done = nullptr;
    LONG screen_x[TOUCH_CALIBRATION_POINTS] = {}, screen_y[TOUCH_CALIBRATION_POINTS] = {};
    LONG raw_x[TOUCH_CALIBRATION_POINTS] = {}, raw_y[TOUCH_CALIBRATION_POINTS] = {};
    bool ok = false;
};

DWORD WINAPI read_points(LPVOID parameter) {
    auto& run = *static_cast<CalibrationRun*>(parameter);
    for (int i = 0; i < TOUCH_CALIBRATION_POINTS; ++i) {
        SetEvent(run.armed);
        if (!run.entries.read_point(&run.raw_x[i], &run.raw_y[i])) {
            SetEvent(run.done);
            return 0;
        }
    }
    run.ok = run.entries.set_calibration(TOUCH_CALIBRATION_POINTS, run.screen_x, run.screen_y, run.raw_x,
                                         run.raw_y) != FALSE;
    SetEvent(run.done);
    return 0;
}

bool screen_points(CalibrationRun& run) {
    DisplayInfo screen = display_info();
    if (!screen.up) return false;
    for (LONG i = 0; i < TOUCH_CALIBRATION_POINTS; ++i) {
        TPDC_CALIBRATION_POINT point{i, screen.width, screen.height, 0, 0};
        if (!run.entries.device_caps(TPDC_CALIBRATION_POINT_ID, &point)) return false;
        run.screen_x[i] = point.CalibrationX;
        run.screen_y[i] = point.CalibrationY;
    }
    return true;
}

} // namespace

bool calibrate_touch(CalibrationTap tap, void* context) {
    CalibrationRun run;
    run.entries = touch_entries();
    const TouchEntries& e = run.entries;
    if (!tap || !e.read_point || !e.set_calibration || !e.device_caps || !screen_points(run)) return false;
    run.armed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    run.done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = run.armed && run.done ? CreateThread(nullptr, 0, read_points, &run, 0, nullptr) : nullptr;
    if (thread) {
        const HANDLE events[] = {run.done, run.armed};
        for (int i = 0; i < TOUCH_CALIBRATION_POINTS; ++i) {
            if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) break;
            // The read waits for the stylus once the device has nothing else to do.
            wait_device_idle();
            if (WaitForSingleObject(run.done, 0) == WAIT_OBJECT_0) break; // the read was refused
            tap(context, run.screen_x[i], run.screen_y[i]);
        }
        WaitForSingleObject(run.done, INFINITE);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    if (run.armed) CloseHandle(run.armed);
    if (run.done) CloseHandle(run.done);
    if (!run.ok) return false;
    CalibrationData data{};
    for (int i = 0; i < TOUCH_CALIBRATION_POINTS; ++i)
        data.points[i] = {run.raw_x[i], run.raw_y[i]};
    write_calibration_data(data);
    device().log("input: touch calibrated");
    return true;
}

} // namespace cehost
