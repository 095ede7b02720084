// The on-screen scroll control's state, hit map, gestures and placement.
#include "devices/onscreen_control.h"

#include "devices/input/input_callbacks.h"
#include "engine/overlay/overlay.h"
#include "engine/transform/view_snapshot.h"
#include "ui/popup_menu.h"

#include <ce/gdi.h>
#include <ce/icons.h>
#include <ce/kernel.h>
#include <ce/touch.h>

#include <algorithm>
#include <iterator>

namespace {

// Turns pen samples on the scroll control into panning, dragging or a menu, and keeps the
// control's image and place in step. At pen down the hit map's pixel under the pen picks a region,
// which becomes the state; later samples act on that state until pen up sets it back to idle.
// SetControlState makes the hit map first and stores no state when that fails. The state and the
// maps are guarded by one section, the gesture record is not. Placement works on the overlay's
// rectangle and converts the result to a hot spot for the move.
struct ColourRegion {
    // COLORREF holds red in its low byte, so 0x0000FF is pure red and 0xFF0000 pure blue.
    COLORREF Colour;
    DWORD Region;
};
constexpr ColourRegion kRegions[] = {
    {0x000000, LX_CONTROL_DOWN},         {0x0000FF, LX_CONTROL_BOTTOM_LEFT}, {0x00FF00, LX_CONTROL_TOP_RIGHT},
    {0x00FFFF, LX_CONTROL_BOTTOM_RIGHT}, {0xFF0000, LX_CONTROL_RIGHT},       {0xFF00FF, LX_CONTROL_TOP_LEFT},
    {0xFFFF00, LX_CONTROL_LEFT},         {0xFFFFFF, LX_CONTROL_UP},
};

// Icon-table images of states 1 to 11; the first two have a second image for a view that cannot
// scroll.
constexpr ULONG kImages[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr ULONG kFixedIdleImage = 4;
constexpr ULONG kFixedMovingImage = 5;

constexpr WORD kHitMap96 = 115;
constexpr WORD kHitMapLarge = 217;
constexpr DWORD kDoubleTapMs = 500;
constexpr DWORD kHoldMs = 500;
// Compared with dx * dx + dy * dy, so no root is needed: a move of (3, 3) gives 18 and drags, (4,
// 1) gives 17 and does not.
constexpr LONG kDragDistanceSquared = 18;
constexpr LONG kMarginRight = 6;
constexpr LONG kMarginBottom = 32;
constexpr DWORD kMenuAtControl = LX_MENU_AT_CONTROL;

// The hit maps: each made on first use at its density and kept for the process, so a sample being
// hit-tested never finds its map gone.
struct HitMap {
    HDC Dc;
    HBITMAP Bitmap;
    HGDIOBJ Previous;
    WORD Resource;
};
// Slot 0 serves 96 to 191 logical pixels, where the division by 96 gives 1; slot 1 serves the
// rest. A filled slot is never replaced or freed.
HitMap* g_hit_maps[2] = {};

// The activation (GWES's thread) and the input thread both set the state and make the maps; the
// section is never held across a call into GWES.
struct ControlSection {
    CRITICAL_SECTION Section;
    ControlSection() { InitializeCriticalSection(&Section); }
};
CRITICAL_SECTION& control_section() {
    static ControlSection section;
    return section.Section;
}

struct Gesture {
    POINT Last{};
    DWORD LastTick = 0;
    // No hit test returns idle, so the first pen down can't pass for the second half of a double
    // tap.
    DWORD LastRegion = LX_CONTROL_IDLE;
    BOOL Moved = FALSE;
    // What this gesture has panned so far. Samples still come through the calibration from before
    // the pan, so it is added to them: after 20 to the right, a sample at x 100 counts as 120.
    POINT Scroll{};
    BOOL Scrolled = FALSE;
};
Gesture g_gesture;
DWORD g_state = 0;

void offset(RECT* r, LONG dx, LONG dy) {
    *r = {r->left + dx, r->top + dy, r->right + dx, r->bottom + dy};
}

// Also takes a half-made map, whose missing handles are null. The bitmap must leave the DC before
// it is deleted, because GDI doesn't delete a bitmap that is still selected.
void free_hit_map(HitMap* map) {
    if (map->Dc) {
        if (map->Previous) SelectObject(map->Dc, map->Previous);
        DeleteDC(map->Dc);
    }
    if (map->Bitmap) DeleteObject(map->Bitmap);
    LocalFree(map);
}

// NoRecord means the memory ran out; NoBitmap means the bitmap or its DC could not be made.
enum class Made { Yes, NoRecord, NoBitmap };

// Returns the slot itself so that a map can be stored through it; the caller holds the control
// section.
HitMap*& hit_map_slot(const CLXVideoDriver& driver) {
    return g_hit_maps[driver.Config.LogicalPixelsX / 96 == 1 ? 0 : 1];
}

HitMap* hit_map_of(const CLXVideoDriver& driver) {
    LXSectionGuard hold(control_section());
    return hit_map_slot(driver);
}

// The map for the density in force, made outside the section; one made meanwhile by another thread
// wins.
Made make_hit_map(CLXVideoDriver& driver) {
    const WORD resource = driver.Config.LogicalPixelsX / 96 == 1 ? kHitMap96 : kHitMapLarge;
    if (hit_map_of(driver)) return Made::Yes;
    // Zeroed memory lets free_hit_map tell which handles were made.
    auto* map = static_cast<HitMap*>(LocalAlloc(LPTR, sizeof(HitMap)));
    if (!map) return Made::NoRecord;
    map->Resource = resource;
    LXOutsideInputGate([&] {
        map->Bitmap = LoadBitmapW(driver.Instance, MAKEINTRESOURCEW(resource));
        map->Dc = map->Bitmap ? CreateCompatibleDC(nullptr) : nullptr;
        if (map->Dc) map->Previous = SelectObject(map->Dc, map->Bitmap);
    });
    if (!map->Dc) {
        LXOutsideInputGate([&] { free_hit_map(map); });
        return Made::NoBitmap;
    }
    bool kept;
    {
        LXSectionGuard hold(control_section());
        // The slot is looked at again under the section, since another thread may have filled it
        // after the first check. The loser frees its own map and still reports Yes, as the
        // winner's map serves both.
        HitMap*& slot = hit_map_slot(driver);
        kept = !slot;
        if (kept) slot = map;
    }
    if (!kept) LXOutsideInputGate([&] { free_hit_map(map); });
    return Made::Yes;
}

// The hot spot that puts the control's top left at (LEFT, TOP).
POINT hot_spot_for(CLXVideoDriver& driver, const RECT& rect, LONG left, LONG top) {
    LONG x = 0, y = 0;
    // The hot spot need not be the rectangle's corner, so the distance between them is kept: with
    // the hot spot at 110, the left edge at 100 and 150 wanted, the result is 160.
    driver.GetOverlayPosition(driver.ControlOverlay, &x, &y);
    return {x + left - rect.left, y + top - rect.top};
}

DWORD hit_region(CLXVideoDriver& driver, const LXViewSnapshot& view, POINT p) {
    RECT rect{};
    const HitMap* map = hit_map_of(driver);
    // With nothing to scroll, or no map or rectangle to test against, the whole control serves as
    // a handle for dragging.
    if (!LXViewCanScroll(view) || !map || !driver.GetOverlayRect(driver.ControlOverlay, &rect))
        return LX_CONTROL_MOVING;
    POINT offset{p.x - rect.left, p.y - rect.top};
    {
        // The flag and both ratios are read under one lock so that they belong to the same
        // transform. Multiplying first keeps precision: 5 at a ratio of 3/2 gives 7, where
        // dividing first would give 6.
        LXLockGuard guard(driver.TransformLock);
        if (driver.Scaling) {
            offset.x = offset.x * driver.ScaleXNum / driver.ScaleXDen;
            offset.y = offset.y * driver.ScaleYNum / driver.ScaleYDen;
        }
    }
    // GetPixel also returns CLR_INVALID for a point outside the bitmap. That matches no row of the
    // table, so such a point means moving.
    COLORREF colour = CLR_INVALID;
    HDC dc = map->Dc;
    LXOutsideInputGate([&] { colour = GetPixel(dc, offset.x, offset.y); });
    return LXControlRegionOfColour(colour);
}

void pan(CLXVideoDriver& driver, DWORD state) {
    const LXViewSnapshot view = LXSnapshotView(driver);
    POINT d = LXControlPan(state, view.View, view.Width, view.Height, LONG(driver.GlobalOptions.ScrollStep));
    // Zero in both directions means the view is already at the edge, so the gesture isn't marked
    // as scrolled on this account.
    if (!d.x && !d.y) return;
    // The calibration follows at pen up, once for the whole gesture.
    driver.CLXVideoDriver::ScrollView(d.x, d.y);
    g_gesture.Scroll.x += d.x;
    g_gesture.Scroll.y += d.y;
    g_gesture.Scrolled = TRUE;
}

void open_menu() {
    LXOutsideInputGate([] { LXShowPopupMenu(0, 0, kMenuAtControl, 0); });
}

} // namespace

DWORD LXControlRegionOfColour(COLORREF colour) {
    for (const ColourRegion& row : kRegions)
        if (row.Colour == colour) return row.Region;
    return LX_CONTROL_MOVING;
}

// Moves the rectangle without resizing it. Right and bottom are checked last and so win when it is
// too large: 0 to 300 within 0 to 240 ends at -60 to 240.
void LXShiftInside(RECT* r, const RECT& b) {
    if (r->left < b.left) offset(r, b.left - r->left, 0);
    if (r->top < b.top) offset(r, 0, b.top - r->top);
    if (r->right > b.right) offset(r, b.right - r->right, 0);
    if (r->bottom > b.bottom) offset(r, 0, b.bottom - r->bottom);
}

// The four sides move by at most one step and stop at the edge: with width 640, right edge 600 and
// step 60, the pan is 40. The corners ignore the step and jump all the way.
POINT LXControlPan(DWORD state, const RECT& v, LONG width, LONG height, LONG step) {
    switch (state) {
    case LX_CONTROL_RIGHT:
        return {std::min(step, width - v.right), 0};
    case LX_CONTROL_LEFT:
        return {-std::min(step, v.left), 0};
    case LX_CONTROL_UP:
        return {0, -std::min(step, v.top)};
    case LX_CONTROL_DOWN:
        return {0, std::min(step, height - v.bottom)};
    case LX_CONTROL_TOP_LEFT:
        return {-v.left, -v.top};
    case LX_CONTROL_TOP_RIGHT:
        return {width - v.right, -v.top};
    case LX_CONTROL_BOTTOM_LEFT:
        return {-v.left, height - v.bottom};
    case LX_CONTROL_BOTTOM_RIGHT:
        return {width - v.right, height - v.bottom};
    default:
        return {0, 0};
    }
}

ULONG LXControlImage(DWORD state, bool scrolls) {
    if (!scrolls && state == LX_CONTROL_IDLE) return kFixedIdleImage;
    if (!scrolls && state == LX_CONTROL_MOVING) return kFixedMovingImage;
    // State 1 takes the first entry and state 11 the last. Anything else, including the 0 held
    // before the first SetControlState, falls back to the first image.
    return state >= 1 && state <= std::size(kImages) ? kImages[state - 1] : kImages[0];
}

BOOL SetControlState(CLXVideoDriver& driver, DWORD state) {
    switch (make_hit_map(driver)) {
    case Made::NoRecord:
        return FALSE;
    case Made::NoBitmap:
        driver.MoveOverlay(driver.ControlOverlay, 0, 0);
        return FALSE;
    case Made::Yes:
        break;
    }
    {
        // The section covers just the store; the image is set after its release, because that call
        // may reach GWES.
        LXSectionGuard hold(control_section());
        g_state = state;
    }
    driver.SetOverlayImage(driver.ControlOverlay,
                           LXControlImage(state, LXViewCanScroll(LXSnapshotView(driver))));
    return TRUE;
}

DWORD LXGetControlState() {
    LXSectionGuard hold(control_section());
    return g_state;
}

void LXOnscreenControlTouch(CLXVideoDriver& driver, DWORD flags, LONG x, LONG y) {
    Gesture& g = g_gesture;
    const POINT p{x + g.Scroll.x, y + g.Scroll.y};
    // Pen up ends the gesture. LastTick and LastRegion are kept, since the next pen down compares
    // itself with them.
    if (!(flags & TouchSampleDownFlag)) {
        // The calibration is renewed before the sum is cleared, so later samples need no
        // correction.
        if (g.Scrolled) {
            LXReapplyTouchCalibration(driver);
            g.Scroll = {};
            g.Scrolled = FALSE;
        }
        g.Moved = FALSE;
        driver.LastScrollTick = 0;
        SetControlState(driver, LX_CONTROL_IDLE);
        return;
    }
    const DWORD now = GetTickCount();
    bool double_tap = false, hold = false;
    // Idle at pen down marks the first sample of a touch. The region found here stays for the
    // gesture, so sliding onto another part doesn't change the direction.
    if (LXGetControlState() == LX_CONTROL_IDLE) {
        const DWORD region = hit_region(driver, LXSnapshotView(driver), p);
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        double_tap = now - g.LastTick < kDoubleTapMs && region == g.LastRegion;
        SetControlState(driver, region);
        g.Last = p;
        g.LastTick = now;
        g.LastRegion = region;
    } else if (LXGetControlState() == LX_CONTROL_MOVING) {
        const LONG dx = p.x - g.Last.x, dy = p.y - g.Last.y;
        if (dx * dx + dy * dy >= kDragDistanceSquared) {
            RECT rect{};
            if (driver.GetOverlayRect(driver.ControlOverlay, &rect)) {
                // Half the size is taken off to centre the control under the pen: at x 200 a
                // control 60 wide gets its left edge at 170.
                const LONG half_w = (rect.right - rect.left) / 2, half_h = (rect.bottom - rect.top) / 2;
                POINT hot = hot_spot_for(driver, rect, p.x - half_w, p.y - half_h);
                driver.MoveOverlay(driver.ControlOverlay, hot.x, hot.y);
            }
            g.Last = p;
            g.LastTick = now;
            // Once dragged, the control can't open the menu by a hold until the pen has been
            // lifted.
            g.Moved = TRUE;
        } else if (!g.Moved) {
            hold = now - g.LastTick > kHoldMs;
        }
    }
    // Read again because the first sample may just have changed it. If SetControlState failed, the
    // state is still idle and nothing below runs.
    const DWORD state = LXGetControlState();
    if (state == LX_CONTROL_MOVING) {
        if (double_tap || hold) open_menu();
    } else if (state >= LX_CONTROL_RIGHT && state <= LX_CONTROL_BOTTOM_RIGHT) {
        pan(driver, state);
    }
}

void LXPlaceOnscreenControl(CLXVideoDriver& driver, BOOL first, bool shown) {
    const ULONG control = driver.ControlOverlay;
    SetControlState(driver, LX_CONTROL_IDLE);
    // Shown once it has its image and place.
    struct Show {
        CLXVideoDriver& driver;
        bool shown;
        // Running in the destructor, this also shows the control when the early return below skips
        // the placement.
        ~Show() {
            if (shown) driver.SetOverlayEnabled(LONG(driver.ControlOverlay), TRUE);
        }
    } show{driver, shown};
    RECT rect{};
    if (!driver.GetOverlayRect(control, &rect)) return;
    const RECT view = LXSnapshotView(driver).View;
    RECT placed = rect;
    // The first placement is the view's lower right corner less the margins: a 60 by 60 control in
    // a 240 by 320 view goes to (174, 228). Later ones move it just as far as needed to be inside
    // the view.
    if (first)
        offset(&placed, view.right - (rect.right - rect.left) - kMarginRight - rect.left,
               view.bottom - (rect.bottom - rect.top) - kMarginBottom - rect.top);
    else
        LXShiftInside(&placed, view);
    POINT hot = hot_spot_for(driver, rect, placed.left, placed.top);
    driver.CLXVideoDriver::MoveOverlay(control, hot.x, hot.y);
}

void LXMoveOnscreenControl(CLXVideoDriver& driver, LONG x, LONG y) {
    const ULONG control = driver.ControlOverlay;
    RECT rect{};
    LONG at_x = 0, at_y = 0;
    // Without a rectangle and a position there is nothing to keep inside, so the request is passed
    // on unchanged.
    if (!driver.GetOverlayRect(control, &rect) || !driver.GetOverlayPosition(control, &at_x, &at_y)) {
        driver.CLXVideoDriver::MoveOverlay(control, x, y);
        return;
    }
    RECT wanted = rect;
    offset(&wanted, x - at_x, y - at_y);
    RECT moved = wanted;
    const LXViewSnapshot view = LXSnapshotView(driver);
    if (LXViewCanScroll(view)) {
        // Kept within the whole surface, not the view, so that dragging past the view's edge can
        // scroll it.
        LXShiftInside(&moved, RECT{0, 0, view.Width, view.Height});
        const RECT& v = view.View;
        // The scroll is the part that sticks out: a right edge at 290 against a view ending at 240
        // gives 50.
        LONG dx = moved.left < v.left     ? moved.left - v.left
                  : moved.right > v.right ? moved.right - v.right
                                          : 0;
        LONG dy = moved.top < v.top         ? moved.top - v.top
                  : moved.bottom > v.bottom ? moved.bottom - v.bottom
                                            : 0;
        // The scroll takes the control along; it is placed after.
        if (dx || dy) driver.ScrollView(dx, dy);
    } else {
        LXShiftInside(&moved, view.View);
    }
    // The correction made to the rectangle is applied to the requested hot spot: if the left edge
    // was pushed from -10 to 0, x grows by 10.
    driver.CLXVideoDriver::MoveOverlay(control, x + moved.left - wanted.left, y + moved.top - wanted.top);
}
