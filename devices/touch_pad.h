// Touch-pad mode: while the picture is on an external display, the panel is a touch pad with five
// buttons along its top. Stylus motion moves the pointer there, a tap clicks (the release follows
// 250 ms later from the click thread), a second press within 250 ms drags, and the buttons choose
// how the handheld is held or leave touch-pad mode.
#pragma once

#include <config/configuration.h>

#include <ce/types.h>

class CLXVideoDriver;
class CLXInternalDisplay;

inline constexpr ULONG LX_TOUCHPAD_BUTTONS = 5;

// The panel object's touch-pad state.
struct LXTouchPadState {
    LONG PressedButton = -1;
    LONG volatile DragMode = 0; // read by the click thread after its sleep
    DWORD LastTapTick = 0;
    POINT ClickPosition{};
    HANDLE ClickEvent = nullptr;
    HANDLE ClickThread = nullptr;
    HANDLE ClickStop = nullptr; // manual-reset: the panel object goes, the thread ends
    RECT ButtonsRect{};
    RECT ButtonRects[LX_TOUCHPAD_BUTTONS]{};
    // While set, blits through DrvAnyBlt go to the panel's own surface.
    BOOL DrawingToPanel = FALSE;
};

inline bool LXTouchPadMode(const LXConfiguration& c) {
    return (c.Options & LX_OPTION_TOUCHPAD) && c.ExtDisplayDevice != 0;
}

// At the end of the panel's activation: in touch-pad mode the glass goes black and upright, with
// the buttons, and the click thread starts.
void LXDrawTouchPadButtons(CLXInternalDisplay& panel);
// A stylus sample in touch-pad mode (quarter pixels, as the touch driver gives them).
BOOL LXTouchPadTouch(CLXVideoDriver& driver, DWORD flags, LONG x, LONG y);
// Ends the click thread, waiting for it; the panel object is going.
void LXStopClickThread(CLXInternalDisplay& panel);
