// Escapes on the view over the virtual screen and its refresh onto the panel. Moving and
// refreshing take the view's locks themselves, in their usual order.
#include "engine/escape/escape_handlers.h"
#include "engine/transform/view_snapshot.h"

namespace {

RECTL as_rectl(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// The view never leaves the screen, so any farther value means the same as the screen's edge;
// clamped first, no sum that follows can overflow.
LONG within(LONG value, LONG low, LONG high) {
    return value < low ? low : value > high ? high : value;
}

} // namespace

ULONG LXEscapeFreezeUpdates(CLXVideoDriver& driver, const LXEscapeCall&) {
    driver.SetUpdatesFrozen(TRUE);
    return 1;
}

// The whole view is refreshed even when it was not frozen: a client ends a freeze it may share
// with another.
ULONG LXEscapeThawUpdates(CLXVideoDriver& driver, const LXEscapeCall&) {
    {
        LXLockGuard guard(driver.TransformLock);
        driver.UpdatesFrozen = FALSE;
    }
    RECTL view = as_rectl(LXSnapshotView(driver).View);
    driver.RefreshAll(&view);
    return 1;
}

ULONG LXEscapeViewRect(CLXVideoDriver& driver, const LXEscapeCall& call) {
    LXEscapeWrite(call.Out, LXSnapshotView(driver).View);
    return 1;
}

ULONG LXEscapeScrollViewTo(CLXVideoDriver& driver, const LXEscapeCall& call) {
    POINT to = LXEscapeRead<POINT>(call.In);
    const LXViewSnapshot view = LXSnapshotView(driver);
    driver.ScrollViewTo(within(to.x, 0, view.Width), within(to.y, 0, view.Height));
    return 1;
}

ULONG LXEscapeScrollView(CLXVideoDriver& driver, const LXEscapeCall& call) {
    POINT by = LXEscapeRead<POINT>(call.In);
    const LXViewSnapshot view = LXSnapshotView(driver);
    driver.ScrollView(within(by.x, -view.Width, view.Width), within(by.y, -view.Height, view.Height));
    return 1;
}

// A client that wrote into the frame buffer itself asks for the refresh of what it wrote.
ULONG LXEscapeRefresh(CLXVideoDriver& driver, const LXEscapeCall& call) {
    const LXViewSnapshot view = LXSnapshotView(driver);
    RECTL rect = {0, 0, view.Width, view.Height};
    if (call.In && call.InSize >= sizeof(RECTL)) rect = LXEscapeRead<RECTL>(call.In);
    driver.RefreshAll(&rect);
    return 1;
}
