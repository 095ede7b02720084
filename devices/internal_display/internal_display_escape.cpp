// The escapes only the panel answers: the freeze and refresh of the external display's picture,
// and the zoom at the next touch; after a configuration change or a rotation the external display
// is looked at again.
#include "config/escape_codes.h"
#include "engine/escape/escape_handlers.h"
#include "devices/internal_display/internal_display.h"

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

// The whole virtual screen onto the external display, connected or not.
ULONG mirror_refresh(CLXVideoDriver& driver, const LXEscapeCall&) {
    CLXInternalDisplay& display = panel(driver);
    RECTL screen = {0, 0, LONG(display.Config.Width), LONG(display.Config.Height)};
    display.MirrorRects(nullptr, nullptr, &screen);
    return 1;
}

// The engine's answer, then the external display follows the new configuration or stops.
ULONG engine_then_check(CLXVideoDriver& driver, const LXEscapeCall& call) {
    ULONG result = engine_escape(driver, call);
    DWORD error = GetLastError();
    panel(driver).CheckExternalDisplay();
    SetLastError(error);
    return result;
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
    {LX_ESC_MIRROR_REFRESH, 0, 0, 0, mirror_refresh},
    {LX_ESC_APPLY_CONFIGURATION, 0, 0, 0, engine_then_check},
    {DRVESC_SETSCREENROTATION, 0, 0, 0, engine_then_check},
    {LX_ESC_ZOOM_AT_NEXT_TOUCH, sizeof(LXZoomPair), 0, 0, zoom_at_next_touch},
};

} // namespace

ULONG CLXInternalDisplay::DrvEscape(DHPDEV pdev, SURFOBJ* surface, ULONG code, ULONG in_size, PVOID in,
                                    ULONG out_size, PVOID out) {
    if (const LXEscapeRow* row = LXFindEscape(kPanelEscapes, code))
        return LXRunEscape(*row, *this, LXEscapeCall{surface, code, in_size, in, out_size, out});
    return CLXVideoDriver::DrvEscape(pdev, surface, code, in_size, in, out_size, out);
}
