// Arrow keys on a turned screen: each is turned by the angle between the virtual screen and what
// the user holds, and with arrow-key panning it moves the view instead of reaching GWES.
#include "devices/input/input_callbacks.h"
#include "engine/transform/view_snapshot.h"
#include "engine/video_driver.h"

#include <ce/keybd.h>
#include <ce/kernel.h>

namespace {

constexpr UINT kKeyMask = 0xFFFF;

// Arrow keys in clockwise order: a turn by 90 degrees takes each to the next one.
constexpr UINT kClockwise[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
constexpr int kArrowCount = 4;

struct PanStep {
    UINT key;
    LONG dx, dy; // in steps
};
constexpr PanStep kPanSteps[] = {{VK_LEFT, -1, 0}, {VK_UP, 0, -1}, {VK_RIGHT, 1, 0}, {VK_DOWN, 0, 1}};

int arrow_index(UINT key) {
    for (int i = 0; i < kArrowCount; ++i)
        if (kClockwise[i] == key) return i;
    return -1;
}

// Quarter turns for the angles that turn keys; -1 for any other angle.
int quarter_turns(LONG angle) {
    switch (angle) {
    case 0:
        return 0;
    case 90:
        return 1;
    case 180:
        return 2;
    case 270:
        return 3;
    default:
        return -1;
    }
}

bool touch_pad_mode(const LXViewSnapshot& view) {
    return (view.Options & LX_OPTION_TOUCHPAD) && view.ExtDisplayDevice != 0;
}

} // namespace

BOOL LXKeyEvent(CLXVideoDriver& driver, UINT* virtual_key, UINT* key_state) {
    LXInputPass pass(driver.InputGate);
    if (!pass || driver.KeysDisabled || !virtual_key || !key_state) return FALSE;
    int index = arrow_index(*virtual_key & kKeyMask);
    if (index < 0) return FALSE;

    const LXViewSnapshot view = LXSnapshotView(driver);
    LONG angle = touch_pad_mode(view) ? LONG(view.TouchPadOrientation) : view.RelativeRotation;
    int turns = quarter_turns(angle);
    UINT key = turns < 0 ? kClockwise[index] : kClockwise[(index + turns) % kArrowCount];
    *virtual_key = (*virtual_key & ~kKeyMask) | key;

    if (!(view.Options & LX_OPTION_ARROWKEYSPAN)) return FALSE;
    if (*key_state & KeyStateDownFlag) {
        DWORD now = GetTickCount();
        if (now - driver.LastScrollTick > driver.GlobalOptions.ControlRepeatDelay) {
            driver.LastScrollTick = now;
            const LONG step = LONG(driver.GlobalOptions.ScrollStep);
            for (const PanStep& pan : kPanSteps)
                if (pan.key == key) driver.ScrollView(pan.dx * step, pan.dy * step);
        }
    } else {
        driver.LastScrollTick = 0;
    }
    return TRUE;
}

BOOL LXInputKeyEvent(UINT* virtual_key, UINT* key_state) {
    CLXVideoDriver* driver = CLXVideoDriver::Registered;
    return driver ? LXKeyEvent(*driver, virtual_key, key_state) : FALSE;
}
