// TOUCH.DLL: the panel's own touch driver. It reads the touch controller under the glass and
// reports calibrated samples in quarter pixels of the screen, with the calibration GWES gave it.
#include "calibration.h"

#include <ce/errors.h>
#include <ce/kernel.h>
#include <ce/sync.h>
#include <ce/touch.h>
#include <cehost/input.h>
#include <cehost/panel.h>

#include <mutex>
#include <utility>

namespace {

constexpr LONG kSampleRate = 100; // samples per second while the pen is down
constexpr LONG kHighSampleRate = 200;
constexpr DWORD kSamplePeriodMs = 1000 / kSampleRate;

struct SampleRate {
    LONG low, high, current;
};

struct Driver {
    std::mutex lock;
    PFN_TOUCH_PANEL_CALLBACK callback = nullptr;
    PFN_TOUCH_CURSOR_CALLBACK cursor = nullptr;
    touch::Calibration calibration;
    bool down = false;
    // A pen found down at enable, offered as a press until one is taken.
    bool press_offered = false;
    // A calibration read in progress: the press it waits for and the event its end sets.
    bool reading = false;
    bool read_done = false;
    bool read_aborted = false;
    cehost::RawPoint read_at{};
    HANDLE read_event = nullptr;
    // The sampler reports the pen every period while it is down; one report at a time, in order.
    // A kernel section, not a host mutex: a report may wait in the kernel (the product's touch
    // interposer applying a configuration), and the device's scheduler must see who waits on it.
    CRITICAL_SECTION report;
    Driver() { InitializeCriticalSection(&report); }
    HANDLE sampler = nullptr;
    HANDLE pen_down = nullptr; // auto-reset: the pen went down
    HANDLE stop = nullptr;     // the running sampler's own, set when the driver is disabled
};

Driver& driver() {
    static Driver d;
    return d;
}

// The factory's calibration, for a device that has none stored: the raw values of the five
// points where the glass shows them upright.
void keep_factory_calibration() {
    cehost::CalibrationData data{};
    if (cehost::read_calibration_data(data)) return;
    const cehost::PanelGlass& glass = cehost::panel_glass();
    if (glass.width <= 0 || glass.height <= 0) return;
    for (LONG i = 0; i < TOUCH_CALIBRATION_POINTS; ++i) {
        POINT p = touch::calibration_point(i, glass.width, glass.height);
        data.points[i] = cehost::stylus_raw(p.x, p.y);
    }
    cehost::write_calibration_data(data);
}

class ReportTurn {
  public:
    ReportTurn() { EnterCriticalSection(&driver().report); }
    ~ReportTurn() { LeaveCriticalSection(&driver().report); }
    ReportTurn(const ReportTurn&) = delete;
    ReportTurn& operator=(const ReportTurn&) = delete;
};

// Under the report lock. Whether the sample was taken.
bool report_sample(bool down, cehost::RawPoint raw) {
    Driver& d = driver();
    PFN_TOUCH_PANEL_CALLBACK callback;
    DWORD flags = TouchSampleValidFlag;
    POINT at{raw.x, raw.y};
    {
        std::lock_guard guard(d.lock);
        if (down) flags |= TouchSampleDownFlag;
        if (d.down) flags |= TouchSamplePreviousDownFlag;
        d.down = down;
        if (d.reading) {
            // A calibration read takes the press whole; GWES sees none of it.
            if (down && !(flags & TouchSamplePreviousDownFlag)) d.read_at = raw;
            if (!down) {
                d.reading = false;
                d.read_done = true;
                SetEvent(d.read_event);
            }
            return true;
        }
        if (d.calibration.valid()) {
            flags |= TouchSampleIsCalibratedFlag;
            at = d.calibration.quarter_pixels(raw);
        }
        callback = d.callback;
    }
    return callback && callback(flags, at.x, at.y);
}

void on_stylus(void*, bool down, cehost::RawPoint raw) {
    Driver& d = driver();
    {
        ReportTurn order;
        {
            std::lock_guard guard(d.lock);
            d.press_offered = false; // the pen moved: this sample says where it is
        }
        report_sample(down, raw);
    }
    if (down) SetEvent(d.pen_down);
}

// A pen already down when the driver starts is offered as a press until one is taken: GWES takes
// none before it has calibrated the driver, the product's driver none before its view exists, and
// the start-up program asks whether the pen is down. Each new calibration offers it again.
void offer_held_press() {
    Driver& d = driver();
    {
        // Taken off while offered: a calibration set from within the offer's own report (the
        // product's driver activating on it) finds nothing to offer.
        std::lock_guard guard(d.lock);
        if (!std::exchange(d.press_offered, false)) return;
    }
    bool taken;
    {
        ReportTurn order;
        cehost::RawPoint raw{};
        {
            std::lock_guard guard(d.lock);
            if (d.reading || d.down || !cehost::stylus_sample(&raw)) return;
        }
        taken = report_sample(true, raw);
        if (!taken) {
            // Offered again as a press, not as a move.
            std::lock_guard guard(d.lock);
            d.down = false;
            d.press_offered = true;
        }
    }
    if (taken) SetEvent(d.pen_down);
}

// A still pen is sampled as a moving one is: a held press keeps reporting.
// The sampler owns STOP and closes it when it ends.
DWORD WINAPI run_sampler(LPVOID parameter) {
    Driver& d = driver();
    HANDLE stop = parameter;
    HANDLE waits[] = {stop, d.pen_down};
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        while (WaitForSingleObject(stop, kSamplePeriodMs) == WAIT_TIMEOUT) {
            cehost::RawPoint raw{};
            ReportTurn order;
            bool held;
            {
                std::lock_guard guard(d.lock);
                held = d.down && !d.reading && cehost::stylus_sample(&raw);
            }
            if (!held) break;
            report_sample(true, raw);
        }
    }
    CloseHandle(stop);
    return 0;
}

} // namespace

CEAPI BOOL TouchPanelEnable(PFN_TOUCH_PANEL_CALLBACK callback) {
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Driver& d = driver();
    {
        std::lock_guard guard(d.lock);
        if (!d.read_event) d.read_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!d.pen_down) d.pen_down = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!d.read_event || !d.pen_down) return FALSE;
        if (!d.sampler) {
            HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            d.sampler = stop ? CreateThread(nullptr, 0, run_sampler, stop, 0, nullptr) : nullptr;
            if (!d.sampler) {
                if (stop) CloseHandle(stop);
                return FALSE;
            }
            d.stop = stop;
        }
        d.callback = callback;
        d.down = false;
        d.press_offered = true;
    }
    keep_factory_calibration();
    cehost::attach_stylus(on_stylus, nullptr);
    offer_held_press();
    return TRUE;
}

CEAPI void TouchPanelDisable() {
    cehost::attach_stylus(nullptr, nullptr);
    Driver& d = driver();
    HANDLE sampler, stop;
    {
        std::lock_guard guard(d.lock);
        d.callback = nullptr;
        d.cursor = nullptr;
        d.down = false;
        d.press_offered = false;
        sampler = d.sampler;
        stop = d.stop;
        d.sampler = d.stop = nullptr;
    }
    if (!sampler) return;
    // The module may go right after: the sampler ends first. GWES calls this with none of its
    // locks held, so a sample in flight finishes.
    SetEvent(stop);
    WaitForSingleObject(sampler, INFINITE);
    CloseHandle(sampler);
}

CEAPI BOOL TouchPanelGetDeviceCaps(LONG index, void* out) {
    if (!out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (index) {
    case TPDC_SAMPLE_RATE_ID:
        *static_cast<SampleRate*>(out) = {kSampleRate, kHighSampleRate, kSampleRate};
        return TRUE;
    case TPDC_CALIBRATION_POINT_COUNT_ID:
        *static_cast<TPDC_CALIBRATION_POINT_COUNT*>(out) = {0, TOUCH_CALIBRATION_POINTS};
        return TRUE;
    case TPDC_CALIBRATION_POINT_ID: {
        auto* point = static_cast<TPDC_CALIBRATION_POINT*>(out);
        if (point->PointNumber < 0 || point->PointNumber >= TOUCH_CALIBRATION_POINTS ||
            point->cDisplayWidth <= 0 || point->cDisplayHeight <= 0)
            break;
        POINT p = touch::calibration_point(point->PointNumber, point->cDisplayWidth, point->cDisplayHeight);
        point->CalibrationX = p.x;
        point->CalibrationY = p.y;
        return TRUE;
    }
    default:
        break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

CEAPI BOOL TouchPanelSetMode(LONG, void*) {
    return TRUE;
}

CEAPI LONG TouchPanelInitializeCursor(PFN_TOUCH_CURSOR_CALLBACK callback) {
    Driver& d = driver();
    std::lock_guard guard(d.lock);
    d.cursor = callback;
    return TRUE;
}

// Waits for one press and release of the stylus and gives the raw value of the press.
CEAPI BOOL TouchPanelReadCalibrationPoint(LONG* raw_x, LONG* raw_y) {
    if (!raw_x || !raw_y) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Driver& d = driver();
    HANDLE event;
    {
        std::lock_guard guard(d.lock);
        if (!d.read_event || d.reading) {
            SetLastError(ERROR_BUSY);
            return FALSE;
        }
        d.reading = true;
        d.read_done = d.read_aborted = false;
        event = d.read_event;
    }
    WaitForSingleObject(event, INFINITE);
    std::lock_guard guard(d.lock);
    if (d.read_aborted || !d.read_done) {
        SetLastError(ERROR_OPERATION_ABORTED);
        return FALSE;
    }
    *raw_x = d.read_at.x;
    *raw_y = d.read_at.y;
    return TRUE;
}

CEAPI void TouchPanelReadCalibrationAbort() {
    Driver& d = driver();
    std::lock_guard guard(d.lock);
    if (!d.reading) return;
    d.reading = false;
    d.read_aborted = true;
    SetEvent(d.read_event);
}

CEAPI BOOL TouchPanelSetCalibration(LONG count, const LONG* screen_x, const LONG* screen_y, const LONG* raw_x,
                                    const LONG* raw_y) {
    Driver& d = driver();
    {
        std::lock_guard guard(d.lock);
        if (!d.calibration.fit(count, screen_x, screen_y, raw_x, raw_y)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    offer_held_press();
    return TRUE;
}

// The raw value in quarter pixels, as a sample would report it.
CEAPI LONG TouchPanelCalibrateAPoint(LONG raw_x, LONG raw_y, LONG* x, LONG* y) {
    Driver& d = driver();
    std::lock_guard guard(d.lock);
    if (!x || !y || !d.calibration.valid()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    POINT p = d.calibration.quarter_pixels({raw_x, raw_y});
    *x = p.x;
    *y = p.y;
    return TRUE;
}

// The controller keeps no state across power; nothing to do.
CEAPI LONG TouchPanelPowerHandler(LONG) {
    return 0;
}
