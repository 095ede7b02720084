// The view and the configuration fields the input callbacks and the view escapes decide by, read
// in one hold of TransformLock: an activation or a rotation rewrites them from another thread.
#pragma once

#include "engine/video_driver.h"

struct LXViewSnapshot {
    RECT View;
    RECT ScrollBand;
    LONG Width;
    LONG Height;
    DWORD Options;
    DWORD ExtDisplayDevice;
    DWORD TouchPadOrientation;
    LONG RelativeRotation;
    BOOL FullView;
    BOOL ShrinkX;
    BOOL ShrinkY;
};

inline LXViewSnapshot LXSnapshotView(CLXVideoDriver& driver) {
    LXLockGuard guard(driver.TransformLock);
    const LXConfiguration& c = driver.Config;
    return {driver.ViewRect, driver.ScrollRect,  LONG(c.Width),         LONG(c.Height),
            c.Options,       c.ExtDisplayDevice, c.TouchPadOrientation, driver.RelativeRotation,
            driver.FullView, driver.ShrinkX,     driver.ShrinkY};
}

// The view can scroll unless the screen is smaller than the panel both ways, it shows the whole
// screen, or the options keep the stylus from panning.
inline bool LXViewCanScroll(const LXViewSnapshot& v) {
    return !v.FullView && !(v.ShrinkX && v.ShrinkY) && !(v.Options & LX_OPTION_NOSTYLUSPAN);
}
