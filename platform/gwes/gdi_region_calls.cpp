// Regions and the clip region of a DC.
#include "device_context.h"
#include "gdi_state.h"

#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/sync.h>

#include <cstring>

using namespace gwes;

namespace {

// A handle that is unknown or names another kind of object sets ERROR_INVALID_HANDLE here, so
// callers only return their own failure value. They hold the GDI lock around the lookup and the
// use of the region.
std::shared_ptr<RegionObject> find_region(HRGN handle) {
    auto r = gdi().objects.find_as<RegionObject>(handle, Kind::Region);
    if (!r) SetLastError(ERROR_INVALID_HANDLE);
    return r;
}

struct CombineMode {
    int mode;
    Region::Op op;
};
// RGN_COPY has no row: CombineRgn handles it earlier, because it takes one source and not two.
constexpr CombineMode kCombineModes[] = {
    {RGN_AND, Region::Op::And},
    {RGN_OR, Region::Op::Or},
    {RGN_XOR, Region::Op::Xor},
    {RGN_DIFF, Region::Op::Diff},
};

RECT to_rect(const RECTL& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}

// The DC's clip as it stands, in its coordinates: its clip region, or its whole surface.
Region current_clip(DeviceContext& dc) {
    if (dc.clip) return *dc.clip;
    auto canvas = canvas_of(dc);
    return canvas ? Region(canvas->in_dc(canvas->bounds)) : Region();
}

// Narrows the DC's clip by RECT, in DC coordinates. The result is stored as the DC's own clip
// region, so a DC that was limited only by its surface has an explicit clip from then on.
int clip_with(HDC hdc, const RECTL& rect, Region::Op op) {
    GdiLock lock;
    auto dc = find_dc(hdc);
    if (!dc) return ERROR;
    // Without a clip region the starting point is the whole surface, which needs the display;
    // current_display sets the error. A DC that already has a clip gets by without one.
    if (!dc->clip && !current_display()) return ERROR;
    // With no clip on a 100 by 80 surface at origin 0, a Diff with (0, 0, 50, 80) leaves (50, 0,
    // 100, 80).
    dc->clip = Region::combine(current_clip(*dc), Region(rect), op);
    return dc->clip->complexity();
}

} // namespace

CEAPI HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    GdiLock lock;
    auto region = std::make_shared<RegionObject>();
    region->region = Region(rect_normalized(left, top, right, bottom));
    return gdi().objects.add(region);
}

CEAPI HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// TARGET must already be a region; its contents are replaced and its handle stays. The result is
// worked out before it is assigned, so TARGET may also be one of the sources.
CEAPI int CombineRgn(HRGN target, HRGN a, HRGN b, int mode) {
    GdiLock lock;
    auto out = find_region(target);
    auto first = find_region(a);
    if (!out || !first) return ERROR;
    // B is not looked up for a copy, so it may be null here.
    if (mode == RGN_COPY) {
        out->region = first->region;
        return out->region.complexity();
    }
    auto second = find_region(b);
    if (!second) return ERROR;
    for (const CombineMode& row : kCombineModes) {
        if (row.mode == mode) {
            out->region = Region::combine(first->region, second->region, row.op);
            return out->region.complexity();
        }
    }
    // No row matched the mode; the target still has its old contents.
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
}

CEAPI int GetRgnBox(HRGN handle, LPRECT box) {
    GdiLock lock;
    auto r = find_region(handle);
    // A bad handle has its error set by find_region already; only a null box on a good handle
    // needs one here.
    if (!r || !box) {
        if (r) SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    *box = to_rect(r->region.bounds());
    return r->region.complexity();
}

// Callers ask twice: with null DATA for the size in bytes, then with a buffer of at least that
// size. Three rectangles need 32 + 3 * 16 = 80 bytes. An empty region still needs its header.
CEAPI DWORD GetRegionData(HRGN handle, DWORD size, RGNDATA* data) {
    GdiLock lock;
    auto r = find_region(handle);
    if (!r) return 0;
    const auto& rects = r->region.rects();
    DWORD needed = DWORD(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    if (!data) return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, DWORD(rects.size()),
                         DWORD(rects.size() * sizeof(RECT)), to_rect(r->region.bounds())};
    // Header and rectangles are copied bytewise, so the buffer needs no particular alignment.
    std::memcpy(data, &header, sizeof header);
    auto* out = reinterpret_cast<BYTE*>(data) + sizeof(RGNDATAHEADER);
    for (size_t i = 0; i < rects.size(); ++i) {
        RECT rect = to_rect(rects[i]);
        std::memcpy(out + i * sizeof(RECT), &rect, sizeof rect);
    }
    return needed;
}

// FALSE stands both for a point outside and for a bad handle; only the latter sets the last error.
CEAPI BOOL PtInRegion(HRGN handle, int x, int y) {
    GdiLock lock;
    auto r = find_region(handle);
    return r && r->region.contains(x, y);
}

CEAPI int SelectClipRgn(HDC hdc, HRGN handle) {
    GdiLock lock;
    auto dc = find_dc(hdc);
    if (!dc) return ERROR;
    // A null handle takes the clip region away, so drawing is bounded by the surface again. This
    // differs from selecting an empty region, which leaves nothing to draw on.
    if (!handle) {
        dc->clip.reset();
        return SIMPLEREGION;
    }
    auto r = find_region(handle);
    if (!r) return ERROR;
    dc->clip = r->region; // a copy: the region may change or go afterwards
    return dc->clip->complexity();
}

CEAPI int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return clip_with(hdc, rect_normalized(left, top, right, bottom), Region::Op::And);
}

// Excluding everything leaves an empty clip that is still set, so later calls combine with that
// and not with the whole surface.
CEAPI int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return clip_with(hdc, rect_normalized(left, top, right, bottom), Region::Op::Diff);
}

// Reports what drawing can reach now, the canvas's visible region, and not just the selected clip.
// That region is in surface coordinates, so its bounds are moved back into the DC's.
CEAPI int GetClipBox(HDC hdc, LPRECT box) {
    GdiLock lock;
    auto d = begin_drawing(hdc);
    if (!d) return ERROR;
    if (!box) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    *box = to_rect(d->canvas.in_dc(d->canvas.visible.bounds()));
    return d->canvas.visible.complexity();
}
