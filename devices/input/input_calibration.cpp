// Touch calibration on a virtual screen: GWES calibrates against the virtual screen, so the
// points it hands the touch driver are mapped onto the panel, and the driver's calibration then
// turns raw positions straight into virtual ones for the view as it stands.
#include "config/apply.h"
#include "devices/input/input_callbacks.h"
#include "devices/internal_display/internal_display.h"
#include "engine/video_driver.h"

namespace {

// GWES's screen at its first enable, or the virtual screen when none was seen.
void gwes_screen(const CLXVideoDriver& driver, LONG& width, LONG& height) {
    width = LONG(driver.Config.Width);
    height = LONG(driver.Config.Height);
    if (driver.DeviceType != LX_DEVICE_INTERNAL) return;
    const auto& panel = static_cast<const CLXInternalDisplay&>(driver);
    if (panel.GwesScreenWidth > 0 && panel.GwesScreenHeight > 0) {
        width = panel.GwesScreenWidth;
        height = panel.GwesScreenHeight;
    }
}

} // namespace

BOOL LXIsTouchMappingIdentity(const CLXVideoDriver& driver) {
    const LXConfiguration& c = driver.Config;
    return c.Orientation == 0 && c.Width == c.PhysicalMode.Width && c.Height == c.PhysicalMode.Height &&
           !driver.Scaling;
}

BOOL LXMapCalibrationPoints(CLXVideoDriver& driver, int count, const LONG* screen_x, const LONG* screen_y,
                            LONG* out_x, LONG* out_y) {
    if (count < 0 || (count > 0 && (!screen_x || !screen_y || !out_x || !out_y))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL allowed = FALSE;
    if (!LXOutsideInputGate([&] { allowed = LXOKToRecalibrateTouch(); })) return FALSE;
    LXInputPass pass(driver.InputGate);
    if (!pass) return FALSE;
    driver.RecalibrationAllowed = allowed;
    if (!driver.RecalibrationAllowed) {
        driver.CalibrationRotated = FALSE;
        for (int i = 0; i < count; ++i) {
            out_x[i] = screen_x[i];
            out_y[i] = screen_y[i];
        }
        return TRUE;
    }
    const LXConfiguration& c = driver.Config;
    driver.CalibrationRotated = c.Orientation != 0 && c.Orientation == c.PhysicalMode.Orientation;
    LONG width = 0, height = 0;
    gwes_screen(driver, width, height);
    for (int i = 0; i < count; ++i) {
        POINT panel{width ? screen_x[i] * driver.PanelWidth / width : screen_x[i],
                    height ? screen_y[i] * driver.PanelHeight / height : screen_y[i]};
        POINT mapped{};
        driver.TransformPoint(&mapped, &panel, 5);
        out_x[i] = mapped.x;
        out_y[i] = mapped.y;
    }
    return TRUE;
}

BOOL LXInputIsTouchMappingIdentity() {
    CLXVideoDriver* driver = CLXVideoDriver::Registered;
    return driver ? LXIsTouchMappingIdentity(*driver) : TRUE;
}

BOOL LXInputMapCalibrationPoints(int count, const LONG* screen_x, const LONG* screen_y, LONG* out_x,
                                 LONG* out_y) {
    CLXVideoDriver* driver = CLXVideoDriver::Registered;
    return driver ? LXMapCalibrationPoints(*driver, count, screen_x, screen_y, out_x, out_y) : FALSE;
}
