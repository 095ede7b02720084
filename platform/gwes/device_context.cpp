/*
 * Turns a device context handle into what a drawing call needs: the surface, its format, the
 * origin and the region where pixels may land. begin_drawing looks up the DC, and canvas_of picks
 * the memory DC's bitmap or the screen and then narrows the visible region by the clip, the
 * window's shown part and the paint region. This is worked out anew for each call under the GDI
 * lock, so a moved or covered window is taken into account.
 */
#include "device_context.h"

#include "gdi_state.h"
#include "window_paint.h"

#include <ce/errors.h>
#include <ce/sync.h>
#include <ce/window.h>

namespace gwes {

DeviceContext::~DeviceContext() {
    // Runs before the Selected members are destroyed, while the bitmap can still be reached
    // through this DC.
    if (Bitmap* b = bitmap.get()) b->selected_into = nullptr;
}

std::shared_ptr<DeviceContext> find_dc(HDC handle) {
    auto dc = gdi().objects.find_as<DeviceContext>(handle, Kind::Dc);
    if (!dc) SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

Region translated(const Region& region, LONG dx, LONG dy) {
    Region out;
    for (const RECTL& r : region.rects())
        out = Region::combine(out, Region(RECTL{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}),
                              Region::Op::Or);
    return out;
}

std::optional<Canvas> canvas_of(DeviceContext& dc) {
    // A DC with a display of its own draws there; the others share the current one.
    Display* display = dc.display ? dc.display.get() : current_display();
    if (!display) return std::nullopt;
    Canvas c;
    c.display = display;
    if (dc.memory) {
        Bitmap* b = dc.bitmap.get();
        if (!b || !b->surface) {
            SetLastError(ERROR_INVALID_HANDLE);
            return std::nullopt;
        }
        c.bitmap = b->surface.get();
        c.surface = c.bitmap->get();
        c.format = &c.bitmap->format();
        c.bounds = RECTL{0, 0, c.bitmap->width(), c.bitmap->height()};
    } else {
        c.surface = display->screen();
        c.format = &display->screen_format();
        c.bounds = RECTL{0, 0, display->width(), display->height()};
    }
    if (dc.window) {
        // The client area's top-left corner, or the window's for a window DC.
        POINT at{};
        if (window_dc_origin(dc.window, dc.whole_window, at)) c.origin = POINTL{at.x, at.y};
    }
    // The clip is kept in DC coordinates, so the origin must be known by now: with origin (10,
    // 20), a clip of {0, 0, 50, 50} becomes {10, 20, 60, 70}.
    c.visible =
        dc.clip ? translated(*dc.clip, c.origin.x, c.origin.y).intersected(c.bounds) : Region(c.bounds);
    if (dc.window) {
        // Where the window shows now: it may have moved or been covered since GetDC.
        Region shows = window_dc_region(dc.window, dc.whole_window);
        if (dc.painting) shows = Region::combine(shows, *dc.painting, Region::Op::And);
        c.visible = Region::combine(c.visible, shows, Region::Op::And);
    }
    return c;
}

std::optional<Drawing> begin_drawing(HDC handle) {
    auto dc = find_dc(handle);
    if (!dc) return std::nullopt;
    auto canvas = canvas_of(*dc);
    if (!canvas) return std::nullopt;
    // The canvas holds raw pointers to things the DC may own, so the DC travels with it and stays
    // alive for the call.
    return Drawing{std::move(dc), std::move(*canvas)};
}

} // namespace gwes
