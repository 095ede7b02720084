// The touch-driver interface: the entries GWES calls in a touch driver ("TOUCH.DLL") and the
// sample callback the driver reports stylus samples through.
#pragma once

#include <ce/errors.h>
#include <ce/types.h>

// Sample flags.
typedef DWORD TOUCH_PANEL_SAMPLE_FLAGS;
#define TouchSampleValidFlag 0x01u
#define TouchSampleDownFlag 0x02u
#define TouchSampleIsCalibratedFlag 0x04u
#define TouchSamplePreviousDownFlag 0x08u

// Positions reach GWES in quarter pixels of the screen once calibrated, else as raw values.
typedef BOOL (*PFN_TOUCH_PANEL_CALLBACK)(TOUCH_PANEL_SAMPLE_FLAGS flags, LONG x, LONG y);
// The cursor callback of TouchPanelInitializeCursor: two values passed on as given.
typedef LONG (*PFN_TOUCH_CURSOR_CALLBACK)(LONG a, LONG b);

// TouchPanelGetDeviceCaps indices.
#define TPDC_SAMPLE_RATE_ID 0
#define TPDC_CALIBRATION_POINT_ID 1
#define TPDC_CALIBRATION_POINT_COUNT_ID 2

struct TPDC_CALIBRATION_POINT {
    LONG PointNumber; // in: which point, 0 to count - 1
    LONG cDisplayWidth;
    LONG cDisplayHeight;
    LONG CalibrationX; // out: where GWES shows it
    LONG CalibrationY;
};
static_assert(sizeof(TPDC_CALIBRATION_POINT) == 20);

struct TPDC_CALIBRATION_POINT_COUNT {
    DWORD flags;
    LONG cCalibrationPoints;
};
static_assert(sizeof(TPDC_CALIBRATION_POINT_COUNT) == 8);

// The entry types, as GetProcAddress hands them out.
typedef BOOL (*PFN_TouchPanelEnable)(PFN_TOUCH_PANEL_CALLBACK callback);
typedef void (*PFN_TouchPanelDisable)();
typedef BOOL (*PFN_TouchPanelGetDeviceCaps)(LONG index, void* out);
typedef BOOL (*PFN_TouchPanelSetMode)(LONG mode, void* value);
typedef LONG (*PFN_TouchPanelInitializeCursor)(PFN_TOUCH_CURSOR_CALLBACK callback);
typedef BOOL (*PFN_TouchPanelReadCalibrationPoint)(LONG* raw_x, LONG* raw_y);
typedef void (*PFN_TouchPanelReadCalibrationAbort)();
typedef BOOL (*PFN_TouchPanelSetCalibration)(LONG count, const LONG* screen_x, const LONG* screen_y,
                                             const LONG* raw_x, const LONG* raw_y);
typedef LONG (*PFN_TouchPanelCalibrateAPoint)(LONG raw_x, LONG raw_y, LONG* x, LONG* y);
typedef LONG (*PFN_TouchPanelPowerHandler)(LONG off);

// The calibration GWES keeps: HKLM "HARDWARE\DEVICEMAP\TOUCH" "CalibrationData", the raw values
// of the five points as "x,y x,y x,y x,y x,y".
#define TOUCH_REGISTRY_KEY u"HARDWARE\\DEVICEMAP\\TOUCH"
#define TOUCH_CALIBRATION_VALUE u"CalibrationData"
#define TOUCH_CALIBRATION_POINTS 5
