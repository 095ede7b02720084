// Stylus samples on a virtual screen: the registration of the touch interposer, the routing of
// each sample (touch-pad mode, zoom at the next touch, the on-screen control, the edge band, GWES)
// and the edge scrolling the input thread does with the samples of the edge band.
#include "config/client.h"
#include "devices/onscreen_control.h"
#include "devices/touch_pad.h"
#include "devices/input/input_callbacks.h"
#include "engine/transform/view_snapshot.h"
#include "devices/internal_display/internal_display.h"
#include "engine/video_driver.h"

#include <ce/kernel.h>
#include <ce/touch.h>
#include <ce/window.h>

namespace {

constexpr DWORD kRegistrationBytes = 16;
constexpr DWORD kFlagsMask = 0xFF;

bool pen_down(DWORD flags) {
    return flags & TouchSampleDownFlag;
}
bool pen_down_transition(DWORD flags) {
    return (flags & TouchSampleDownFlag) && !(flags & TouchSamplePreviousDownFlag);
}
bool pen_up_transition(DWORD flags) {
    return !(flags & TouchSampleDownFlag) && (flags & TouchSamplePreviousDownFlag);
}

// Half-open: the right and bottom edges are outside, so a press at exactly ScrollBand.right begins
// an edge gesture while one at ScrollBand.left does not.
bool inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Keeps the low 16 bits of each coordinate; the input thread widens them as signed, so negative
// positions survive. (5, -1) packs to 0xFFFF0005 and unpacks to (5, -1).
LPARAM position_of(POINT p) {
    return LPARAM((DWORD(p.y) & 0xFFFF) << 16 | (DWORD(p.x) & 0xFFFF));
}

// Without an input thread the sample is dropped. The pass may be lost during the post and the
// result is not passed on, so callers post last and do not touch the driver afterwards.
void post(const CLXVideoDriver& driver, UINT message, DWORD flags, POINT p) {
    DWORD thread = driver.InputThreadId;
    if (thread)
        LXOutsideInputGate([&] { PostThreadMessageW(thread, message, flags & kFlagsMask, position_of(p)); });
}

// The zoom at the next touch is the internal display's.
CLXInternalDisplay* internal(CLXVideoDriver& driver) {
    return driver.DeviceType == LX_DEVICE_INTERNAL ? static_cast<CLXInternalDisplay*>(&driver) : nullptr;
}

// Swallows samples until the pen lifts, then zooms and centres the view on the lift point. A
// refused zoom still ends the pending state; losing the gate leaves it set, as the panel may not
// be touched then.
BOOL zoom_at(CLXVideoDriver& driver, CLXInternalDisplay& panel, DWORD flags, POINT p) {
    if (!pen_up_transition(flags)) return TRUE;
    const DWORD display = driver.DeviceType;
    const LONG zoom_x = panel.PendingZoomX, zoom_y = panel.PendingZoomY;
    BOOL zoomed = FALSE;
    // The zoom is applied through GWES's escape.
    if (!LXOutsideInputGate([&] { zoomed = LXApplyZoom(display, zoom_x, zoom_y, 0); })) return FALSE;
    if (zoomed) {
        // Taken afresh because the zoom changes the view's size. With a view now 400 wide and p.x
        // at 300, the left edge is asked to go to 100.
        const RECT view = LXSnapshotView(driver).View;
        LONG half_width = (view.right - view.left) / 2;
        LONG half_height = (view.bottom - view.top) / 2;
        driver.ScrollViewTo(p.x - half_width, p.y - half_height);
    }
    panel.ZoomPending = FALSE;
    return TRUE;
}

// The gesture flag keeps a drag with the control even when the pen slides off it, until the pen
// lifts. Pen-down samples are thinned to one per ControlRepeatDelay, while a lift is posted at
// once so the control sees the end.
BOOL control_sample(CLXVideoDriver& driver, DWORD flags, POINT p) {
    driver.ControlGesture = pen_down(flags);
    DWORD now = GetTickCount();
    if (!pen_down(flags)) {
        driver.LastScrollTick = now;
        post(driver, LXM_CONTROLTOUCH, flags, p);
    } else if (now - driver.LastScrollTick > driver.GlobalOptions.ControlRepeatDelay) {
        driver.LastScrollTick = now;
        post(driver, LXM_CONTROLTOUCH, flags, p);
    }
    return TRUE;
}

// Works like control_sample with a tick and delay of its own. Samples with the pen up bypass the
// delay, and LXEdgeScroll ignores them.
BOOL edge_sample(CLXVideoDriver& driver, DWORD flags, POINT p) {
    driver.EdgeGesture = pen_down(flags);
    DWORD now = GetTickCount();
    if (pen_up_transition(flags)) {
        driver.LastEdgeTick = now;
        post(driver, LXM_EDGETOUCH, flags, p);
    } else if (!pen_down(flags)) {
        post(driver, LXM_EDGETOUCH, flags, p);
    } else if (now - driver.LastEdgeTick > driver.GlobalOptions.EdgeScrollDelay) {
        driver.LastEdgeTick = now;
        post(driver, LXM_EDGETOUCH, flags, p);
    }
    return TRUE;
}

} // namespace

// Callers test the two sample handlers for null, but zoom_at calls LXApplyZoom directly, so it
// must stay set.
LXTouchPadHandler LXTouchPadSample = LXTouchPadTouch;
LXControlTouchHandler LXControlSample = LXOnscreenControlTouch;
LXZoomSetter LXApplyZoom = LXSetZoom;

BOOL LXRegisterTouchDriver(CLXVideoDriver& driver, const LXTouchRegistration* registration) {
    if (!registration || registration->Size < kRegistrationBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Stored first, since LXReapplyTouchCalibration reads the driver's copy. A thread that fails
    // to start does not fail the registration; post then drops the samples meant for it.
    driver.TouchRegistration = *registration;
    LXStartInputThread(driver);
    LXReapplyTouchCalibration(driver);
    return TRUE;
}

BOOL LXReapplyTouchCalibration(CLXVideoDriver& driver) {
    const LXTouchRegistration& r = driver.TouchRegistration;
    if (!r.Module || !r.Recalibrate) return FALSE;
    // The touch interposer and the device's driver are on their own; they call back in here.
    return LXOutsideInputGate([&] { r.Recalibrate(0, nullptr, nullptr, nullptr, nullptr); });
}

// Routes by precedence: touch-pad mode, pending zoom, control, edge band, then GWES. TRUE means
// the sample was consumed here or GWES accepted it. One snapshot serves all the choices, so they
// agree on the options and the scroll band.
BOOL LXTouchEvent(CLXVideoDriver& driver, DWORD flags, LONG x, LONG y) {
    LXInputPass pass(driver.InputGate);
    if (!pass) return FALSE;
    const LXViewSnapshot view = LXSnapshotView(driver);
    if ((view.Options & LX_OPTION_TOUCHPAD) && view.ExtDisplayDevice != 0)
        return LXTouchPadSample ? LXTouchPadSample(driver, flags, x, y) : TRUE;

    // Before the first activation there is no view to place a sample in; the touch driver offers
    // a pen held through the start again once the view's calibration is set.
    if (view.View.right <= view.View.left) return FALSE;

    // Samples arrive in quarter units and are multiplied by 4 again at delivery; the fraction is
    // lost, so 402 becomes 100. Touch-pad mode above gets the undivided values.
    POINT p{x / 4, y / 4};
    driver.TransformPoint(&p, &p, 2);
    LXMoveStylusPointer(driver, p.x, p.y);

    CLXInternalDisplay* panel = internal(driver);
    if (panel && panel->ZoomPending) return zoom_at(driver, *panel, flags, p);

    if (!(view.Options & LX_OPTION_HIDECONTROL)) {
        RECT control{};
        // Only the press itself can claim the control; a pen that went down elsewhere and slides
        // onto it keeps its first target.
        bool on_control = pen_down_transition(flags) &&
                          driver.GetOverlayRect(driver.ControlOverlay, &control) && inside(control, p);
        if (driver.ControlGesture || on_control) return control_sample(driver, flags, p);
    }

    if (LXViewCanScroll(view) &&
        (driver.EdgeGesture || (pen_down_transition(flags) && !inside(view.ScrollBand, p))))
        return edge_sample(driver, flags, p);

    // Fetched while still inside the gate. After the call the driver is not used again, so the
    // answer can be returned even if the screen went meanwhile.
    BOOL (*deliver)(DWORD, LONG, LONG) = driver.TouchRegistration.SystemTouchCallback;
    if (!deliver) return FALSE;
    POINT q{};
    driver.TransformPoint(&q, &p, 8);
    BOOL delivered = FALSE;
    LXOutsideInputGate([&] { delivered = deliver(flags, 4 * q.x, 4 * q.y); });
    return delivered;
}

// Uses the view as it is now, not as it was when the sample was posted, so queued samples stop
// scrolling at the screen's border. With the view spanning 200 to 520 of 640 and the band's right
// edge at 500, x = 505 gives dx = step; once view.right reaches 640 it gives 0. In a corner both
// axes move.
void LXEdgeScroll(CLXVideoDriver& driver, DWORD flags, LONG x, LONG y) {
    if (!pen_down(flags)) return;
    const LXViewSnapshot snapshot = LXSnapshotView(driver);
    const RECT& band = snapshot.ScrollBand;
    const RECT& view = snapshot.View;
    const LONG step = LONG(driver.GlobalOptions.EdgeScrollStep);
    LONG dx = 0;
    if (x <= band.left && view.left > 0)
        dx = -step;
    else if (x >= band.right && view.right < snapshot.Width)
        dx = step;
    LONG dy = 0;
    if (y <= band.top && view.top > 0)
        dy = -step;
    else if (y >= band.bottom && view.bottom < snapshot.Height)
        dy = step;
    // The panel's ScrollView moves the touch mapping with the view.
    driver.ScrollView(dx, dy);
}

// The pointer arrives untyped, so the Size check in LXRegisterTouchDriver is the only test of what
// it points to.
BOOL LXInputRegisterTouchDriver(void* registration) {
    CLXVideoDriver* driver = CLXVideoDriver::Registered;
    return driver ? LXRegisterTouchDriver(*driver, static_cast<const LXTouchRegistration*>(registration))
                  : FALSE;
}

BOOL LXInputTouchEvent(DWORD flags, LONG x, LONG y) {
    CLXVideoDriver* driver = CLXVideoDriver::Registered;
    return driver ? LXTouchEvent(*driver, flags, x, y) : FALSE;
}
