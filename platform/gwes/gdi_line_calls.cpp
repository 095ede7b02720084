// Lines and polygons: outlines through DrvStrokePath with the DC's pen, polygon interiors
// through DrvFillPath with its brush.
#include "driver_calls.h"
#include "gdi_state.h"
#include "path_object.h"

#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/sync.h>

#include <algorithm>
#include <vector>

using namespace gwes;

namespace {

// A dashed pen's style: pixels on, pixels off.
LONG kDashStyle[] = {6, 2};

// Sets the error and returns FALSE, so a caller can fail in one statement.
BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// POINTS of the DC placed on the surface.
std::vector<POINT> on_surface(const Canvas& canvas, const POINT* points, size_t count) {
    // Works on a copy, because the points belong to the application and are const.
    std::vector<POINT> placed(points, points + count);
    for (POINT& p : placed) {
        POINTL at = canvas.on_surface(p.x, p.y);
        p = POINT{at.x, at.y};
    }
    return placed;
}

BOOL stroke(Drawing& d, const POINT* points, size_t count, bool closed) {
    const Pen* pen = d.dc->pen.get();
    // Drawing with no pen counts as success, and is settled before the driver is asked for an
    // entry it may lack. Polygon relies on this for shapes without an outline.
    if (!pen || pen->style == PS_NULL) return TRUE;
    PFN_DrvStrokePath entry = d.canvas.display->table().DrvStrokePath;
    if (!entry) return fail(ERROR_NOT_SUPPORTED);
    std::vector<POINT> placed = on_surface(d.canvas, points, count);
    PathObject path(placed.data(), count, closed);
    LONG width = std::max<LONG>(1, pen->width);
    // The bounds allow for the pen's width, because a wide line reaches beyond the points
    // themselves.
    ClipObject clip(d.canvas.visible, path.pixel_bounds(width));
    if (clip.empty()) return TRUE;
    auto brush = solid_brush(d.canvas, pen->colour);
    LINEATTRS line{};
    line.elWidth = width;
    // Other pens leave the style fields zeroed by the initialiser, which means a solid line.
    if (pen->style == PS_DASH) {
        line.cstyle = ULONG(std::size(kDashStyle));
        line.pstyle = kDashStyle;
    }
    POINTL origin{d.dc->brush_origin.x, d.dc->brush_origin.y};
    BOOL ok = entry(d.canvas.surface, path.get(), clip.get(), nullptr, brush->get(), &origin, &line,
                    mix_of(d.dc->rop2));
    if (ok) drew(d);
    return ok;
}

BOOL fill_polygon(Drawing& d, const POINT* points, size_t count) {
    auto brush = brush_for(d.canvas, *d.dc, d.dc->brush.get());
    // A hollow brush leaves the interior alone and still succeeds, so Polygon goes on to the
    // outline.
    if (!brush) return TRUE;
    PFN_DrvFillPath entry = d.canvas.display->table().DrvFillPath;
    if (!entry) return fail(ERROR_NOT_SUPPORTED);
    std::vector<POINT> placed = on_surface(d.canvas, points, count);
    PathObject path(placed.data(), count, true);
    // Width 0, since an interior has no pen to widen it.
    ClipObject clip(d.canvas.visible, path.pixel_bounds(0));
    if (clip.empty()) return TRUE;
    POINTL origin{d.dc->brush_origin.x, d.dc->brush_origin.y};
    FLONG options = d.dc->fill_mode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE;
    BOOL ok =
        entry(d.canvas.surface, path.get(), clip.get(), brush->get(), &origin, mix_of(d.dc->rop2), options);
    if (ok) drew(d);
    return ok;
}

} // namespace

CEAPI BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    GdiLock lock;
    auto dc = find_dc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->position;
    // Kept in the DC's own coordinates; LineTo passes it to stroke, which places it on the
    // surface.
    dc->position = POINT{x, y};
    return TRUE;
}

CEAPI BOOL LineTo(HDC hdc, int x, int y) {
    GdiLock lock;
    auto d = begin_drawing(hdc);
    if (!d) return FALSE;
    POINT points[] = {d->dc->position, POINT{x, y}};
    if (!stroke(*d, points, 2, false)) return FALSE;
    // The position moves only after a successful stroke. A PS_NULL pen or a fully clipped line
    // also counts as success, so those move it as well.
    d->dc->position = points[1];
    return TRUE;
}

CEAPI BOOL Polyline(HDC hdc, const POINT* points, int count) {
    GdiLock lock;
    if (!points || count < 2) return fail(ERROR_INVALID_PARAMETER);
    auto d = begin_drawing(hdc);
    if (!d) return FALSE;
    return stroke(*d, points, size_t(count), false);
}

CEAPI BOOL Polygon(HDC hdc, const POINT* points, int count) {
    GdiLock lock;
    if (!points || count < 2) return fail(ERROR_INVALID_PARAMETER);
    auto d = begin_drawing(hdc);
    if (!d) return FALSE;
    // The interior comes first so that the outline is drawn over its edge. If the fill fails, the
    // outline is not tried.
    if (!fill_polygon(*d, points, size_t(count))) return FALSE;
    return stroke(*d, points, size_t(count), true);
}
