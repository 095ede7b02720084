// Blits between DCs: BitBlt, StretchBlt, MaskBlt, transparent blits and alpha blending.
#include "driver_calls.h"
#include "gdi_state.h"
#include "xlate_object.h"

#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/sync.h>

#include <memory>

using namespace gwes;

namespace {

// DrvAnyBlt's ROP4 of a copy that leaves the colour key out.
constexpr ROP4 kCopy = rop4_of(rop3_of(SRCCOPY));

BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The source side of a blit: another DC's surface, or a bitmap's.
struct Source {
    // These pointers are borrowed, so a Source has to stay alive until the blit has returned.
    SURFOBJ* surface = nullptr;
    const PixelFormat* format = nullptr;
    RECTL bounds{};
    POINTL origin{}; // where a DC's (0, 0) lies on its surface
    const DeviceContext* dc = nullptr;
    std::shared_ptr<GdiObject> keep; // the DC or bitmap, for the call's length
};

// Empty when the handle is no DC or the DC has no canvas; the callers then return FALSE without
// setting an error of their own.
std::optional<Source> source_of_dc(HDC handle) {
    auto dc = find_dc(handle);
    if (!dc) return std::nullopt;
    auto canvas = canvas_of(*dc);
    if (!canvas) return std::nullopt;
    return Source{canvas->surface, canvas->format, canvas->bounds, canvas->origin, dc.get(), dc};
}

// A bitmap handle gives the whole surface with origin (0, 0) and a null dc. Any other handle is
// tried as a DC.
std::optional<Source> source_of(HANDLE handle) {
    auto object = gdi().objects.find(handle);
    if (object && object->kind == Kind::Bitmap) {
        auto* b = static_cast<Bitmap*>(object.get());
        EngineSurface& s = *b->surface;
        return Source{s.get(), &s.format(), RECTL{0, 0, s.width(), s.height()}, {}, nullptr, object};
    }
    return source_of_dc(static_cast<HDC>(handle));
}

// An equal-sized blit's source clipped to the source surface, the target moved with it.
bool clip_to_source(RECTL& target, RECTL& source, const RECTL& source_bounds) {
    // Edges move pixel for pixel, which holds only when both rectangles have the same size. A
    // source from -3 to 7 on a surface starting at 0 becomes 0 to 7, and a target from 20 to 30
    // becomes 23 to 30.
    RECTL inside = rect_intersect(source, source_bounds);
    // The rectangles are left unchanged here, and callers report success, since there is nothing
    // to copy.
    if (rect_empty(inside)) return false;
    target.left += inside.left - source.left;
    target.top += inside.top - source.top;
    target.right -= source.right - inside.right;
    target.bottom -= source.bottom - inside.bottom;
    source = inside;
    return true;
}

// A blit from SOURCE (or none) onto D with ROP4; the brush when the ROP4 reads a pattern.
BOOL blit_from(Drawing& d, const Source* source, SURFOBJ* mask, std::optional<POINTL> mask_point,
               RECTL target, RECTL source_rect, BYTE fore, BYTE back, ULONG mode) {
    bool pattern = uses_pattern(fore) || uses_pattern(back);
    std::unique_ptr<BrushObject> brush;
    if (pattern) {
        brush = brush_for(d.canvas, *d.dc, d.dc->brush.get());
        if (!brush && !source && !mask) return TRUE; // a hollow brush paints nothing
    }
    // Declared outside the block below, like the brush above, because blit holds plain pointers
    // into both until any_blt returns.
    std::unique_ptr<XlateObject> xlate;
    Blit blit;
    blit.target = target;
    blit.mask = mask;
    blit.mask_point = mask_point;
    blit.brush = brush ? brush->get() : nullptr;
    // The low byte applies where the mask is set and the high byte where it is clear. Callers
    // without a mask pass the same ROP3 twice, so SRCCOPY's 0xCC becomes 0xCCCC.
    blit.rop4 = ROP4(fore) | ROP4(back) << 8;
    blit.mode = mode;
    if (source) {
        // source->dc is null when the source is a bare bitmap rather than a DC.
        MonoColours mono = mono_colours(*d.dc, source->dc, *source->format);
        xlate = std::make_unique<XlateObject>(*d.canvas.display, *source->format, *d.canvas.format, &mono);
        blit.source = source->surface;
        blit.xlate = xlate->get();
        blit.source_rect = source_rect;
    }
    return any_blt(d, blit);
}

bool positive(int width, int height) {
    return width > 0 && height > 0;
}

// A rectangle of SOURCE's coordinates on its surface.
RECTL on_source(const Source& source, LONG x, LONG y, LONG width, LONG height) {
    // With an origin of (100, 50), a 10 by 10 rectangle at (5, 5) becomes (105, 55) to (115, 65).
    return RECTL{x + source.origin.x, y + source.origin.y, x + source.origin.x + width,
                 y + source.origin.y + height};
}

} // namespace

CEAPI BOOL BitBlt(HDC hdc, int x, int y, int width, int height, HDC source_dc, int source_x, int source_y,
                  DWORD rop) {
    GdiLock lock;
    auto d = begin_drawing(hdc);
    if (!d) return FALSE;
    BYTE rop3 = rop3_of(rop);
    // An empty or negative size succeeds without drawing, but only after the target DC has been
    // found; a bad HDC fails whatever the size.
    if (!positive(width, height)) return TRUE;
    RECTL target = d->canvas.on_surface(RECTL{x, y, x + width, y + height});
    // The source DC is not looked at when the ROP does not read it, so it may be null for fills.
    if (!uses_source(rop3))
        return blit_from(*d, nullptr, nullptr, std::nullopt, target, RECTL{}, rop3, rop3, 0);
    auto source = source_of_dc(source_dc);
    if (!source) return FALSE;
    RECTL from = on_source(*source, source_x, source_y, width, height);
    // Parts of the source outside its surface are left out, and the matching part of the target is
    // not drawn.
    if (!clip_to_source(target, from, source->bounds)) return TRUE;
    return blit_from(*d, &*source, nullptr, std::nullopt, target, from, rop3, rop3, 0);
}

CEAPI BOOL StretchBlt(HDC hdc, int x, int y, int width, int height, HDC source_dc, int source_x, int source_y,
                      int source_width, int source_height, DWORD rop) {
    GdiLock lock;
    // Equal sizes take BitBlt's rules: an outlying source is clipped and an empty size succeeds,
    // where the code below refuses both. BitBlt takes GdiLock again while it is held here, so the
    // lock has to allow nesting.
    if (width == source_width && height == source_height)
        return BitBlt(hdc, x, y, width, height, source_dc, source_x, source_y, rop);
    auto d = begin_drawing(hdc);
    if (!d) return FALSE;
    if (!positive(width, height) || !positive(source_width, source_height))
        return fail(ERROR_INVALID_PARAMETER);
    BYTE rop3 = rop3_of(rop);
    RECTL target = d->canvas.on_surface(RECTL{x, y, x + width, y + height});
    if (!uses_source(rop3))
        return blit_from(*d, nullptr, nullptr, std::nullopt, target, RECTL{}, rop3, rop3, 0);
    auto source = source_of_dc(source_dc);
    if (!source) return FALSE;
    RECTL from = on_source(*source, source_x, source_y, source_width, source_height);
    // clip_to_source cannot be used on a stretch, where a source pixel does not match one target
    // pixel, so a source reaching outside its surface is refused whole.
    if (!rect_contains(source->bounds, from)) return fail(ERROR_INVALID_PARAMETER);
    return blit_from(*d, &*source, nullptr, std::nullopt, target, from, rop3, rop3,
                     ULONG(d->dc->stretch_mode));
}

CEAPI BOOL MaskBlt(HDC hdc, int x, int y, int width, int height, HDC source_dc, int source_x, int source_y,
                   HBITMAP mask, int mask_x, int mask_y, DWORD rop4) {
    GdiLock lock;
    // Without a mask the background ROP in the top byte has no use and is cut off: 0xAACC0020
    // becomes 0x00CC0020, a plain SRCCOPY.
    if (!mask) return BitBlt(hdc, x, y, width, height, source_dc, source_x, source_y, rop4 & 0x00FFFFFFu);
    auto d = begin_drawing(hdc);
    if (!d) return FALSE;
    auto mask_bitmap = gdi().objects.find_as<Bitmap>(mask, Kind::Bitmap);
    if (!mask_bitmap) return fail(ERROR_INVALID_HANDLE);
    if (mask_bitmap->surface->format().bpp != 1) return fail(ERROR_INVALID_PARAMETER);
    if (!positive(width, height)) return TRUE;
    // The foreground ROP3 is in bits 16 to 23 and the background one in bits 24 to 31. 0xAACC0020
    // gives fore 0xCC, which copies the source, and back 0xAA, which leaves the target as it is.
    BYTE fore = BYTE((rop4 >> 16) & 0xFF), back = BYTE((rop4 >> 24) & 0xFF);
    RECTL target = d->canvas.on_surface(RECTL{x, y, x + width, y + height});
    POINTL mask_point{mask_x, mask_y};
    // The source is needed if either ROP reads it; only when neither does may the source DC be
    // missing.
    if (!uses_source(fore) && !uses_source(back))
        return blit_from(*d, nullptr, mask_bitmap->surface->get(), mask_point, target, RECTL{}, fore, back,
                         0);
    auto source = source_of_dc(source_dc);
    if (!source) return FALSE;
    RECTL from = on_source(*source, source_x, source_y, width, height);
    // The unclipped target is kept to learn how far clipping moves its corner. The mask point
    // moves equally, so each mask bit stays with its pixel: 3 columns cut from the left turn a
    // mask_x of 0 into 3.
    RECTL before = target;
    if (!clip_to_source(target, from, source->bounds)) return TRUE;
    mask_point.x += target.left - before.left;
    mask_point.y += target.top - before.top;
    return blit_from(*d, &*source, mask_bitmap->surface->get(), mask_point, target, from, fore, back, 0);
}

CEAPI BOOL TransparentImage(HDC hdc, int x, int y, int width, int height, HANDLE source_handle, int source_x,
                            int source_y, int source_width, int source_height, COLORREF transparent) {
    GdiLock lock;
    auto d = begin_drawing(hdc);
    if (!d) return FALSE;
    auto source = source_of(source_handle);
    if (!source) return FALSE;
    if (!positive(width, height) || !positive(source_width, source_height))
        return fail(ERROR_INVALID_PARAMETER);
    RECTL target = d->canvas.on_surface(RECTL{x, y, x + width, y + height});
    RECTL from = on_source(*source, source_x, source_y, source_width, source_height);
    // Unlike BitBlt, this refuses an outlying source even when the sizes are equal.
    if (!rect_contains(source->bounds, from)) return fail(ERROR_INVALID_PARAMETER);
    // The colour key travels as the brush's colour, in the source's format.
    BrushObject key(d->canvas.display->realize(*source->format, transparent));
    MonoColours mono = mono_colours(*d->dc, source->dc, *source->format);
    XlateObject xlate(*d->canvas.display, *source->format, *d->canvas.format, &mono);
    Blit blit;
    blit.source = source->surface;
    blit.xlate = xlate.get();
    blit.target = target;
    blit.source_rect = from;
    blit.brush = key.get();
    blit.rop4 = kCopy;
    // Mode 0 marks an unstretched copy; the DC's stretch mode matters only when the sizes differ.
    blit.mode = width == source_width && height == source_height ? 0 : ULONG(d->dc->stretch_mode);
    // A source copy reads no pattern, so it is this flag that gives the brush its meaning as the
    // colour key.
    blit.flags = DDI_BLT_TRANSPARENT;
    return any_blt(*d, blit);
}

CEAPI BOOL TransparentBlt(HDC hdc, int x, int y, int width, int height, HDC source_dc, int source_x,
                          int source_y, int source_width, int source_height, UINT transparent) {
    GdiLock lock;
    // TransparentImage also takes bitmap handles; this check limits the call to DCs.
    if (!find_dc(source_dc)) return FALSE;
    return TransparentImage(hdc, x, y, width, height, source_dc, source_x, source_y, source_width,
                            source_height, transparent);
}

CEAPI BOOL AlphaBlend(HDC hdc, int x, int y, int width, int height, HDC source_dc, int source_x, int source_y,
                      int source_width, int source_height, BLENDFUNCTION blend) {
    GdiLock lock;
    auto d = begin_drawing(hdc);
    if (!d) return FALSE;
    auto source = source_of_dc(source_dc);
    if (!source) return FALSE;
    if (blend.BlendOp != AC_SRC_OVER || !positive(width, height) || !positive(source_width, source_height))
        return fail(ERROR_INVALID_PARAMETER);
    RECTL target = d->canvas.on_surface(RECTL{x, y, x + width, y + height});
    RECTL from = on_source(*source, source_x, source_y, source_width, source_height);
    if (!rect_contains(source->bounds, from)) return fail(ERROR_INVALID_PARAMETER);
    bool per_pixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    if (!per_pixel && blend.SourceConstantAlpha == 0) return TRUE; // fully transparent
    // The driver's entry is optional. It gets the visible region clipped to the target, and an
    // empty clip counts as success without calling it.
    if (PFN_DrvAlphaBlend entry = d->canvas.display->table().DrvAlphaBlend) {
        ClipObject clip(d->canvas.visible, target);
        if (clip.empty()) return TRUE;
        XlateObject xlate(*d->canvas.display, *source->format, *d->canvas.format);
        BLENDOBJ blend_object{blend};
        // drew runs only after the driver reports success. When it declines, control falls through
        // to the plain copy below, as if the entry did not exist.
        if (entry(d->canvas.surface, source->surface, clip.get(), xlate.get(), &target, &from,
                  &blend_object)) {
            drew(*d);
            return TRUE;
        }
    }
    // Without the driver's blending only an opaque blend can be drawn: it is a copy.
    if (per_pixel || blend.SourceConstantAlpha != 255) return fail(ERROR_NOT_SUPPORTED);
    BYTE copy = rop3_of(SRCCOPY);
    if (width == source_width && height == source_height && !clip_to_source(target, from, source->bounds))
        return TRUE;
    ULONG mode = width == source_width && height == source_height ? 0 : ULONG(d->dc->stretch_mode);
    return blit_from(*d, &*source, nullptr, std::nullopt, target, from, copy, copy, mode);
}
