// Paths: polygons filled by the even-odd or winding rule, and 1-pixel solid lines.
#pragma once

#include <ce/ddi.h>

#include <vector>

namespace ddi {

struct Figure {
    std::vector<POINTFIX> points; // 28.4, curves already flattened
    bool closed = false;
};

// Every figure of PATH, read through the engine's path enumeration. False without it.
bool read_path(PATHOBJ* path, std::vector<Figure>& figures);

BOOL DrvFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brush_origin,
                 MIX mix, FLONG options);
BOOL DrvStrokePath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush,
                   POINTL* brush_origin, LINEATTRS* line, MIX mix);

} // namespace ddi
