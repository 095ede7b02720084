// Touch-pad mode's buttons, its stylus handler and the click thread.
#include "devices/touch_pad.h"

#include "config/client.h"
#include "devices/input/input_callbacks.h"
#include "engine/escape/escape_handlers.h"
#include "devices/internal_display/internal_display.h"
#include "engine/transform/view_snapshot.h"

#include <ce/gdi.h>
#include <ce/icons.h>
#include <ce/kernel.h>
#include <ce/sync.h>
#include <ce/touch.h>

#include <algorithm>

namespace {

// Turns stylus strokes on the internal panel into relative pointer movement, taps and drags, with
// a row of on-glass buttons that leave the mode or choose the stroke orientation.
// LXDrawTouchPadButtons computes the button rectangles that LXTouchPadTouch later hit-tests, and
// starts the click thread. The touch handler sends the press of a tap itself and leaves the
// delayed release to that thread. Both share the panel's TouchPad state, and the thread keeps a
// pointer to the panel, so LXStopClickThread has to run before the panel goes away.
struct Button {
    WORD Normal;
    WORD Highlighted;
    LONG Width, Height; // at 96 dpi
    LONG Angle;         // -1: leaves touch-pad mode
};
// Entry 0 has to stay the leaving button: draw_orientations starts at index 1.
constexpr Button kButtons[LX_TOUCHPAD_BUTTONS] = {
    {206, 215, 32, 32, -1},  {207, 208, 32, 32, 0},   {209, 210, 32, 32, 90},
    {211, 212, 32, 32, 180}, {213, 214, 32, 32, 270},
};

constexpr LONG kButtonGap = 4;
constexpr LONG kButtonTop = 4;
constexpr int kClickPriority = 3;
// Longest time from one press to the next for the second to start a drag; kTapMs below limits
// press to lift for a tap.
constexpr DWORD kDragMs = 250;
constexpr DWORD kTapMs = 150;
constexpr DWORD kReleaseMs = 250;
constexpr DWORD kPress = TouchSampleValidFlag | TouchSampleDownFlag | TouchSampleIsCalibratedFlag;
constexpr DWORD kRelease = TouchSampleValidFlag | TouchSampleIsCalibratedFlag | TouchSamplePreviousDownFlag;

// Process-wide: where the stylus was last and where the pointer is.
POINT g_last{-10000, -10000};
POINT g_pointer{};

// Right and bottom edges are outside: a button spanning 4 to 36 takes x = 35 but not 36.
bool inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

CLXInternalDisplay* panel_of(CLXVideoDriver& driver) {
    return driver.DeviceType == LX_DEVICE_INTERNAL ? static_cast<CLXInternalDisplay*>(&driver) : nullptr;
}

// Draws button I on the glass, highlighted or not, through GWES's icon drawing.
void draw_button(CLXInternalDisplay& panel, ULONG i, bool highlighted) {
    const RECT& r = panel.TouchPad.ButtonRects[i];
    const WORD id = highlighted ? kButtons[i].Highlighted : kButtons[i].Normal;
    HINSTANCE instance = panel.Instance;
    LXTouchPadState& pad = panel.TouchPad;
    LXOutsideInputGate([&] {
        // The icon is loaded at the rectangle's size because DrawIconEx below, given zero sizes,
        // draws it at its own size.
        auto icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON,
                                                  int(r.right - r.left), int(r.bottom - r.top), 0));
        if (!icon) return;
        HDC dc = GetDC(nullptr);
        if (dc) {
            pad.DrawingToPanel = TRUE;
            DrawIconEx(dc, int(r.left), int(r.top), icon, 0, 0, 0, nullptr, DI_NORMAL);
            pad.DrawingToPanel = FALSE;
            ReleaseDC(nullptr, dc);
        }
        DestroyIcon(icon);
    });
}

bool chosen(const CLXInternalDisplay& panel, ULONG i) {
    // The sign test comes first so that the leaving button's -1 is never compared as a huge DWORD.
    return kButtons[i].Angle >= 0 && DWORD(kButtons[i].Angle) == panel.Config.TouchPadOrientation;
}

void draw_orientations(CLXInternalDisplay& panel) {
    for (ULONG i = 1; i < LX_TOUCHPAD_BUTTONS; ++i)
        draw_button(panel, i, chosen(panel, i));
}

// Calls GWES's own touch callback with a sample at Q (quarter pixels of its screen).
void send(CLXVideoDriver& driver, DWORD flags, POINT q) {
    BOOL (*deliver)(DWORD, LONG, LONG) = driver.TouchRegistration.SystemTouchCallback;
    if (deliver) LXOutsideInputGate([&] { deliver(flags, q.x, q.y); });
}

DWORD WINAPI run_click_thread(LPVOID parameter) {
    auto& panel = *static_cast<CLXInternalDisplay*>(parameter);
    LXTouchPadState& pad = panel.TouchPad;
    // ClickStop is first because the wait reports the lowest signalled index, so a stop wins over
    // a pending click.
    const HANDLE waits[] = {pad.ClickStop, pad.ClickEvent};
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        if (!LXTouchPadMode(panel.Config)) break;
        // The release follows unless the panel object goes meanwhile.
        if (WaitForSingleObject(pad.ClickStop, kReleaseMs) != WAIT_TIMEOUT) break;
        LXInputPass pass(panel.InputGate);
        // A press during the delay may have begun a drag; the button must then stay down, and the
        // drag's own lift sample releases it.
        if (pass && !pad.DragMode) send(panel, kRelease, pad.ClickPosition);
    }
    return 0;
}

void start_click_thread(CLXInternalDisplay& panel) {
    LXTouchPadState& pad = panel.TouchPad;
    // A thread that ended when touch-pad mode went off is replaced.
    if (pad.ClickThread && WaitForSingleObject(pad.ClickThread, 0) != WAIT_OBJECT_0) return;
    if (pad.ClickThread) CloseHandle(pad.ClickThread);
    pad.ClickThread = nullptr;
    // Auto-reset: taps signalled while the thread is in its release delay merge into one further
    // wake-up. ClickStop is manual-reset and stays set once signalled.
    if (!pad.ClickEvent) pad.ClickEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!pad.ClickStop) pad.ClickStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!pad.ClickEvent || !pad.ClickStop) return;
    // Created suspended so that the priority is in place before the thread runs.
    pad.ClickThread = CreateThread(nullptr, 0, run_click_thread, &panel, CREATE_SUSPENDED, nullptr);
    if (!pad.ClickThread) return;
    SetThreadPriority(pad.ClickThread, kClickPriority);
    ResumeThread(pad.ClickThread);
}

} // namespace

void LXDrawTouchPadButtons(CLXInternalDisplay& panel) {
    if (!LXTouchPadMode(panel.Config)) return;
    panel.ClearDeviceScreen();
    LXRotateDevice(panel, nullptr, 0, panel.Config.PhysicalMode);
    LXTouchPadState& pad = panel.TouchPad;
    const LONG dpi_x = LONG(panel.Config.LogicalPixelsX), dpi_y = LONG(panel.Config.LogicalPixelsY);
    for (ULONG i = 0; i < LX_TOUCHPAD_BUTTONS; ++i) {
        // Multiplies before dividing to keep precision. Button 1 starts at (32 + 4) * 1 + 4 = 40
        // at 96 dpi, and at 80 with a width of 64 at 192 dpi.
        const LONG left = ((kButtons[i].Width + kButtonGap) * LONG(i) + kButtonGap) * dpi_x / 96;
        const LONG top = kButtonTop * dpi_y / 96;
        RECT& r = pad.ButtonRects[i];
        r = {left, top, left + kButtons[i].Width * dpi_x / 96, top + kButtons[i].Height * dpi_y / 96};
        draw_button(panel, i, false);
        RECT& all = pad.ButtonsRect;
        // The bounding box includes the gaps between buttons, so a hit in it still needs the test
        // against each rectangle.
        all = i == 0 ? r
                     : RECT{std::min(all.left, r.left), std::min(all.top, r.top),
                            std::max(all.right, r.right), std::max(all.bottom, r.bottom)};
    }
    draw_orientations(panel);
    pad.PressedButton = -1;
    start_click_thread(panel);
}

// Coordinates arrive in quarter pixels. A stroke that begins on a button belongs to that button
// until it lifts or slides off; other strokes move the pointer. Every path returns TRUE.
BOOL LXTouchPadTouch(CLXVideoDriver& driver, DWORD flags, LONG x, LONG y) {
    CLXInternalDisplay* panel = panel_of(driver);
    if (!panel) return TRUE;
    LXTouchPadState& pad = panel->TouchPad;
    const bool down = flags & TouchSampleDownFlag, was_down = flags & TouchSamplePreviousDownFlag;
    const bool pressed_now = down && !was_down, lifted_now = !down && was_down;
    POINT p{x / 4, y / 4};
    driver.TransformPoint(&p, &p, 4);

    if (pressed_now) {
        // Restarting from the landing point makes the first movement zero, so the pointer does not
        // jump to the stylus.
        g_last = p;
        LONG px = 0, py = 0;
        if (driver.GetOverlayPosition(driver.PointerOverlay, &px, &py)) g_pointer = {px, py};
        pad.PressedButton = -1;
        if (inside(pad.ButtonsRect, p)) {
            for (ULONG i = 0; i < LX_TOUCHPAD_BUTTONS; ++i) {
                if (!inside(pad.ButtonRects[i], p)) continue;
                pad.PressedButton = LONG(i);
                draw_button(*panel, i, true);
                return TRUE;
            }
        }
    }

    if (pad.PressedButton >= 0) {
        const ULONG i = ULONG(pad.PressedButton);
        if (inside(pad.ButtonRects[i], p)) {
            // A button acts on the lift inside it, not on the press, so sliding off cancels it.
            if (!lifted_now) return TRUE;
            pad.PressedButton = -1;
            if (kButtons[i].Angle < 0) {
                const DWORD display = driver.DeviceType,
                            options = driver.Config.Options & ~LX_OPTION_TOUCHPAD;
                LXOutsideInputGate([&] { LXSetOptions(display, options, 0); });
            } else {
                {
                    // The lock covers just the orientation write and is released before the
                    // buttons are redrawn.
                    LXLockGuard guard(driver.TransformLock);
                    driver.Config.TouchPadOrientation = DWORD(kButtons[i].Angle);
                }
                draw_orientations(*panel);
            }
            return TRUE;
        }
        // Having slid off, the button gets its usual look back, and the rest of the stroke moves
        // the pointer from this point.
        draw_button(*panel, i, chosen(*panel, i));
        pad.PressedButton = -1;
        g_last = p;
        return TRUE;
    }

    const LXViewSnapshot view = LXSnapshotView(driver);
    const LONG mx = p.x - g_last.x, my = p.y - g_last.y;
    LONG dx = mx, dy = my;
    // Turns the movement to match the chosen orientation: at 90, a stroke of (3, 1) becomes (-1,
    // 3).
    switch (view.TouchPadOrientation) {
    case 90:
        dx = -my, dy = mx;
        break;
    case 180:
        dx = -mx, dy = -my;
        break;
    case 270:
        dx = my, dy = -mx;
        break;
    default:
        break;
    }
    g_last = p;
    if (dx || dy) {
        // Integer arithmetic gives whole factors of at least 1 for speeds from 0 up: speed 0 gives
        // 1, 5 gives 2 and 10 gives 4.
        const LONG f = LONG(driver.Config.TouchPadSpeed) * 3 / 10 + 1;
        g_pointer = {std::clamp<LONG>(g_pointer.x + f * dx, 0, view.Width),
                     std::clamp<LONG>(g_pointer.y + f * dy, 0, view.Height)};
        driver.MoveOverlay(driver.PointerOverlay, g_pointer.x, g_pointer.y);
    }
    POINT q{};
    driver.TransformPoint(&q, &g_pointer, 8);
    q = {4 * q.x, 4 * q.y};
    const DWORD now = GetTickCount();
    if (pressed_now) {
        // Measured from press to press: presses at 1000 and 1200 ms start a drag. The unsigned
        // difference stays right when the tick count wraps.
        if (now - pad.LastTapTick < kDragMs) pad.DragMode = 1;
        pad.LastTapTick = now;
    }
    // Must precede the reset of DragMode below, or the lift that ends a drag would not be
    // delivered.
    if (pad.DragMode) send(driver, flags, q);
    if (!lifted_now) return TRUE;
    if (!pad.DragMode && now - pad.LastTapTick < kTapMs) {
        send(driver, kPress, q);
        // Stored before the event is set, since the thread reads it for the release.
        pad.ClickPosition = q;
        if (pad.ClickEvent) SetEvent(pad.ClickEvent);
    }
    pad.DragMode = 0;
    return TRUE;
}

void LXStopClickThread(CLXInternalDisplay& panel) {
    LXTouchPadState& pad = panel.TouchPad;
    if (pad.ClickThread) {
        SetEvent(pad.ClickStop);
        // The events are closed only after the thread has ended, because it waits on them.
        WaitForSingleObject(pad.ClickThread, INFINITE);
        CloseHandle(pad.ClickThread);
        pad.ClickThread = nullptr;
    }
    for (HANDLE* event : {&pad.ClickEvent, &pad.ClickStop}) {
        if (*event) CloseHandle(*event);
        *event = nullptr;
    }
}
