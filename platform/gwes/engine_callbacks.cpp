/*
 * Lets a display driver call back into GWES through a table of plain functions. Those that take a
 * DDI record look up the GWES object behind the driver's pointer with find and forward the call to
 * it; a pointer that find does not know yields null, 0 or FALSE instead of being used. The others
 * create or delete surfaces and palettes for the driver, which holds them by handle.
 */
#include "engine_callbacks.h"

#include "brush_object.h"
#include "clip_object.h"
#include "engine_palette.h"
#include "engine_surface.h"
#include "path_object.h"
#include "xlate_object.h"

#include <ce/errors.h>
#include <ce/sync.h>

namespace gwes {
namespace {

PVOID BrushAllocRbrush(BRUSHOBJ* brush, ULONG size) {
    BrushObject* b = BrushObject::find(brush);
    return b ? b->allocate(size) : nullptr;
}

PVOID BrushGetRbrush(BRUSHOBJ* brush) {
    BrushObject* b = BrushObject::find(brush);
    return b ? b->realization() : nullptr;
}

ULONG ClipEnumStart(CLIPOBJ* clip, BOOL all, ULONG type, ULONG direction, ULONG limit) {
    ClipObject* c = ClipObject::find(clip);
    return c ? c->enum_start(all, type, direction, limit) : 0;
}

// For an unknown clip, FALSE also ends a driver's loop, since it means that no rectangles remain;
// RECTS is then left unwritten.
BOOL ClipEnum(CLIPOBJ* clip, ULONG size, ULONG* rects) {
    ClipObject* c = ClipObject::find(clip);
    return c ? c->enumerate(size, rects) : FALSE;
}

ULONG PaletteGetColors(PALOBJ* palette, ULONG start, ULONG count, ULONG* colors) {
    EnginePalette* p = EnginePalette::find(palette);
    return p ? p->get_colors(start, count, colors) : 0;
}

void PathEnumStart(PATHOBJ* path) {
    if (PathObject* p = PathObject::find(path)) p->enum_start();
}

BOOL PathEnum(PATHOBJ* path, PATHDATA* data) {
    PathObject* p = PathObject::find(path);
    return p ? p->enumerate(data) : FALSE;
}

// There is no result to report failure with: for an unknown path BOUNDS keeps what the driver had
// in it.
void PathGetBounds(PATHOBJ* path, RECTFX* bounds) {
    PathObject* p = PathObject::find(path);
    if (p && bounds) *bounds = p->bounds();
}

ULONG XlateGetPalette(XLATEOBJ* xlate, ULONG which, ULONG count, ULONG* palette) {
    XlateObject* x = XlateObject::find(xlate);
    return x ? x->get_palette(which, count, palette) : 0;
}

// Differs from CreateDeviceBitmap only in the surface type recorded, STYPE_DEVICE against
// STYPE_DEVBITMAP.
HSURF CreateDeviceSurface(DHSURF surface, SIZEL size, ULONG format) {
    return EngineSurface::create_for_driver(surface, size, format, STYPE_DEVICE);
}

BOOL DeleteSurface(HSURF surface) {
    if (EngineSurface::delete_for_driver(surface)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

HBITMAP CreateDeviceBitmap(DHSURF surface, SIZEL size, ULONG format) {
    return EngineSurface::create_for_driver(surface, size, format, STYPE_DEVBITMAP);
}

HPALETTE CreatePalette(ULONG mode, ULONG count, ULONG* colors, FLONG red, FLONG green, FLONG blue) {
    auto palette = EnginePalette::create(mode, count, colors, red, green, blue);
    // Creation fails for an unknown mode, an indexed palette without colours, or bit fields whose
    // masks are all zero.
    if (!palette) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The handle is read before the move, which leaves the local pointer empty. Adoption keeps the
    // palette alive after this function returns.
    HPALETTE handle = palette->handle();
    EnginePalette::adopt(std::move(palette));
    return handle;
}

} // namespace

ENGCALLBACKS engine_callbacks() {
    // The entries are filled by position, so their order must stay that of ENGCALLBACKS.
    return ENGCALLBACKS{
        BrushAllocRbrush, BrushGetRbrush,     ClipEnumStart, ClipEnum,        PaletteGetColors,
        PathEnumStart,    PathEnum,           PathGetBounds, XlateGetPalette, CreateDeviceSurface,
        DeleteSurface,    CreateDeviceBitmap, CreatePalette,
    };
}

} // namespace gwes
