// Escapes on the view over the virtual screen and its refresh onto the panel. Moving and
// refreshing take the view's locks themselves, in their usual order.
#include "engine/escape_handlers.h"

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
    driver.UpdatesFrozen = TRUE;
    return 1;
}

// The whole view is refreshed even when it was not frozen: a client ends a freeze it may share
// with another.
ULONG LXEscapeThawUpdates(CLXVideoDriver& driver, const LXEscapeCall&) {
    driver.UpdatesFrozen = FALSE;
    RECTL view = as_rectl(driver.ViewRect);
    driver.RefreshAll(&view);
    return 1;
}

ULONG LXEscapeViewRect(CLXVideoDriver& driver, const LXEscapeCall& call) {
    LXEscapeWrite(call.Out, driver.ViewRect);
    return 1;
}

ULONG LXEscapeScrollViewTo(CLXVideoDriver& driver, const LXEscapeCall& call) {
    POINT to = LXEscapeRead<POINT>(call.In);
    LONG width = LONG(driver.Config.Width), height = LONG(driver.Config.Height);
    driver.ScrollViewTo(within(to.x, 0, width), within(to.y, 0, height));
    return 1;
}

ULONG LXEscapeScrollView(CLXVideoDriver& driver, const LXEscapeCall& call) {
    POINT by = LXEscapeRead<POINT>(call.In);
    LONG width = LONG(driver.Config.Width), height = LONG(driver.Config.Height);
    driver.ScrollView(within(by.x, -width, width), within(by.y, -height, height));
    return 1;
}

// A client that wrote into the frame buffer itself asks for the refresh of what it wrote.
ULONG LXEscapeRefresh(CLXVideoDriver& driver, const LXEscapeCall& call) {
    RECTL rect = {0, 0, LONG(driver.Config.Width), LONG(driver.Config.Height)};
    if (call.In && call.InSize >= sizeof(RECTL)) rect = LXEscapeRead<RECTL>(call.In);
    driver.RefreshAll(&rect);
    return 1;
}
