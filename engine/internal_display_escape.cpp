// The escapes only the panel answers: the freeze and refresh around a mirrored change, and the
// zoom at the next touch. Mirroring to an external display comes with the external display
// itself; until one exists there is no second picture to freeze, refresh or set up again.
#include "engine/escape_codes.h"
#include "engine/escape_handlers.h"
#include "engine/internal_display.h"

#include <ce/escape.h>

namespace {

CLXInternalDisplay& panel(CLXVideoDriver& driver) {
    return static_cast<CLXInternalDisplay&>(driver);
}

ULONG engine_escape(CLXVideoDriver& driver, const LXEscapeCall& call) {
    return driver.CLXVideoDriver::DrvEscape(static_cast<DHPDEV>(&driver), call.Surface, call.Code,
                                            call.InSize, call.In, call.OutSize, call.Out);
}

ULONG query_support(CLXVideoDriver& driver, const LXEscapeCall& call) {
    bool zoom =
        call.In && call.InSize == sizeof(ULONG) && LXEscapeRead<ULONG>(call.In) == LX_ESC_ZOOM_AT_NEXT_TOUCH;
    return zoom ? 1 : engine_escape(driver, call);
}

ULONG accept(CLXVideoDriver&, const LXEscapeCall&) {
    return 1;
}

ULONG zoom_at_next_touch(CLXVideoDriver& driver, const LXEscapeCall& call) {
    auto pair = LXEscapeRead<LXZoomPair>(call.In);
    CLXInternalDisplay& display = panel(driver);
    display.PendingZoomX = pair.X;
    display.PendingZoomY = pair.Y;
    display.ZoomPending = TRUE;
    return 1;
}

constexpr LXEscapeRow kPanelEscapes[] = {
    {QUERYESCSUPPORT, 0, 0, 0, query_support},
    {LX_ESC_MIRROR_FREEZE, 0, 0, 0, accept},
    {LX_ESC_MIRROR_REFRESH, 0, 0, 0, accept},
    {LX_ESC_ZOOM_AT_NEXT_TOUCH, sizeof(LXZoomPair), 0, 0, zoom_at_next_touch},
};

} // namespace

ULONG CLXInternalDisplay::DrvEscape(DHPDEV pdev, SURFOBJ* surface, ULONG code, ULONG in_size, PVOID in,
                                    ULONG out_size, PVOID out) {
    if (const LXEscapeRow* row = LXFindEscape(kPanelEscapes, code))
        return LXRunEscape(*row, *this, LXEscapeCall{surface, code, in_size, in, out_size, out});
    return CLXVideoDriver::DrvEscape(pdev, surface, code, in_size, in, out_size, out);
}
