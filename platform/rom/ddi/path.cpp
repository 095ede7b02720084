/*
 * Turns an engine path into filled polygons or one-pixel lines. Both entries first call read_path,
 * which drains the engine's enumeration into figures of straight segments, and stop if it fails.
 * Filling then pairs edge crossings row by row, while stroking steps along each segment. Either
 * way the pixels go through a Painter, which applies brush, mix and clip.
 */
#include "path.h"

#include "driver.h"
#include "paint.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace ddi {
namespace {

constexpr int kBezierSteps = 16;

// Pixel of a 28.4 coordinate: the nearest whole pixel.
LONG pixel_of(FIX v) {
    // Adds half a pixel and rounds down, so halves go up: 24 (1.5) gives 2, 23 gives 1, and -9
    // gives -1.
    return (v + 8) >> 4;
}

// The first pixel whose centre lies at or after V (28.4): centres are at 8, 24, 40, ...
LONG first_centre_at(int64_t v) {
    // This is (v - 8) / 16 rounded up. Division truncates towards zero, which already rounds
    // negative values up, so only the other branch adds 15. For example, 8 gives 0, 9 gives 1 and
    // -9 gives -1.
    int64_t n = v - 8;
    return LONG(n >= 0 ? (n + 15) / 16 : -((-n) / 16));
}

// The points are taken by value because the caller passes the last element of OUT, which may move
// when OUT grows. The start point is already in OUT, so steps run from 1; at step 16 the weights
// leave exactly P3, where the next curve begins.
void add_bezier(std::vector<POINTFIX>& out, POINTFIX p0, POINTFIX p1, POINTFIX p2, POINTFIX p3) {
    for (int i = 1; i <= kBezierSteps; ++i) {
        double t = double(i) / kBezierSteps, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({FIX(std::lround(a * p0.x + b * p1.x + c * p2.x + d * p3.x)),
                       FIX(std::lround(a * p0.y + b * p1.y + c * p2.y + d * p3.y))});
    }
}

struct Crossing {
    int64_t x; // 28.4
    int direction;
};

} // namespace

bool read_path(PATHOBJ* path, std::vector<Figure>& figures) {
    const ENGCALLBACKS& e = engine();
    figures.clear();
    if (!path || !e.PATHOBJ_vEnumStart || !e.PATHOBJ_bEnum) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    e.PATHOBJ_vEnumStart(path);
    BOOL more = TRUE;
    while (more) {
        PATHDATA data{};
        // The result says whether more batches follow, not whether this one is filled, so the data
        // is handled even when it is FALSE.
        more = e.PATHOBJ_bEnum(path, &data);
        if (data.count == 0 || !data.pptfx) continue;
        ULONG i = 0;
        // A batch without the begin flag continues the previous figure. A new figure takes the
        // first point here, and i = 1 keeps it from being added again while giving a first curve
        // its start point.
        if ((data.flags & PD_BEGINSUBPATH) != 0 || figures.empty()) {
            figures.emplace_back();
            figures.back().points.push_back(data.pptfx[0]);
            i = 1;
        }
        std::vector<POINTFIX>& points = figures.back().points;
        if ((data.flags & PD_BEZIERS) != 0) {
            // Each curve uses three more points and starts at the last one stored. A new figure of
            // 7 points holds two curves, which add 32 points; a remainder of fewer than three is
            // left out.
            for (; i + 2 < data.count; i += 3)
                add_bezier(points, points.back(), data.pptfx[i], data.pptfx[i + 1], data.pptfx[i + 2]);
        } else {
            for (; i < data.count; ++i)
                points.push_back(data.pptfx[i]);
        }
        if ((data.flags & PD_CLOSEFIGURE) != 0) figures.back().closed = true;
    }
    return true;
}

// Pixels whose centres lie inside the polygons: per row, the edges crossing the row's centre line
// (top end included, bottom end not), paired by the fill rule.
BOOL DrvFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brush_origin,
                 MIX mix, FLONG options) {
    std::vector<Figure> figures;
    if (!read_path(path, figures)) return FALSE;
    int64_t top = INT64_MAX, bottom = INT64_MIN;
    for (const Figure& f : figures)
        for (const POINTFIX& p : f.points) {
            top = std::min<int64_t>(top, p.y);
            bottom = std::max<int64_t>(bottom, p.y);
        }
    // True only when no point was read, since one point already makes the two equal. An empty path
    // fills nothing and succeeds.
    if (top > bottom) return TRUE;
    // The bottom row is exclusive: a shape from 0 to 32 covers rows 0 and 1, whose centres are at
    // 8 and 24.
    RECTL bounds{LONG(INT_MIN), first_centre_at(top), LONG(INT_MAX), first_centre_at(bottom)};
    Painter painter;
    if (!painter.begin(target, clip, brush, brush_origin, mix, bounds)) return FALSE;
    bool winding = (options & FP_WINDINGMODE) != 0;
    std::vector<Crossing> crossings;
    for (LONG y = bounds.top; y < bounds.bottom; ++y) {
        int64_t centre = int64_t(y) * 16 + 8;
        crossings.clear();
        for (const Figure& f : figures) {
            size_t n = f.points.size();
            for (size_t k = 0; k < n; ++k) {
                // The index wraps to the first point, so filling closes every figure whether or
                // not it is marked closed.
                POINTFIX a = f.points[k], b = f.points[(k + 1) % n];
                if (a.y == b.y) continue;
                int direction = b.y > a.y ? 1 : -1;
                if (direction < 0) std::swap(a, b);
                // Leaving out the lower end makes a vertex on the centre line count once where two
                // edges continue through it. Horizontal edges were skipped above, which also keeps
                // the division below from having a zero divisor.
                if (centre < a.y || centre >= b.y) continue;
                int64_t x = a.x + (centre - a.y) * (int64_t(b.x) - a.x) / (int64_t(b.y) - a.y);
                crossings.push_back({x, direction});
            }
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        int inside = 0;
        for (size_t k = 0; k + 1 < crossings.size(); ++k) {
            // Winding adds up edge directions, even-odd flips between 0 and 1. For two nested
            // squares drawn the same way, winding counts 1, 2, 1 and fills the middle, while
            // even-odd gives 1, 0, 1 and leaves a hole.
            inside = winding ? inside + crossings[k].direction : inside ^ 1;
            if (inside != 0)
                painter.span(y, first_centre_at(crossings[k].x), first_centre_at(crossings[k + 1].x));
        }
    }
    return TRUE;
}

// Each segment from its first pixel up to, not including, its last (the last pixel belongs to the
// next segment); closed figures end with the segment back to their start.
BOOL DrvStrokePath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ*, BRUSHOBJ* brush,
                   POINTL* brush_origin, LINEATTRS*, MIX mix) {
    std::vector<Figure> figures;
    if (!read_path(path, figures)) return FALSE;
    RECTL everything{LONG(INT_MIN), LONG(INT_MIN), LONG(INT_MAX), LONG(INT_MAX)};
    Painter painter;
    if (!painter.begin(target, clip, brush, brush_origin, mix, everything)) return FALSE;
    for (const Figure& f : figures) {
        std::vector<POINTFIX> points = f.points;
        if (f.closed && points.size() > 1) points.push_back(points.front());
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            LONG x = pixel_of(points[k].x), y = pixel_of(points[k].y);
            LONG x1 = pixel_of(points[k + 1].x), y1 = pixel_of(points[k + 1].y);
            // dy is kept negative, so ERROR balances both axes in one sum and a single pass may
            // step in x, in y or in both.
            LONG dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
            LONG step_x = x < x1 ? 1 : -1, step_y = y < y1 ? 1 : -1;
            LONG error = dx + dy;
            // A segment within one pixel draws nothing, and an open figure leaves its final pixel
            // undrawn. From (0, 0) to (3, 1) the pixels are (0, 0), (1, 0) and (2, 1).
            while (x != x1 || y != y1) {
                painter.plot(x, y);
                LONG twice = 2 * error;
                if (twice >= dy) {
                    error += dy;
                    x += step_x;
                }
                if (twice <= dx) {
                    error += dx;
                    y += step_y;
                }
            }
        }
    }
    return TRUE;
}

} // namespace ddi
