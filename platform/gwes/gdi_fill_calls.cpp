// Fills: PatBlt, FillRect, Rectangle, gradients and single pixels.
#include "driver_calls.h"
#include "gdi_state.h"
#include "xlate_object.h"

#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/sync.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace gwes;

namespace {

// The raster operations in the one-byte form that fill and rop4_of take here.
constexpr BYTE kPatCopy = rop3_of(PATCOPY);
constexpr BYTE kSrcCopy = rop3_of(SRCCOPY);

// Returns false so that a caller can set the error and fail in one statement; it turns into FALSE
// or 0 in the calls that return BOOL or int.
bool invalid_parameter() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

// The colour of a gradient at STEP of STEPS from A to B (16-bit channels).
COLORREF gradient_colour(const TRIVERTEX& a, const TRIVERTEX& b, LONG step, LONG steps) {
    auto channel = [&](USHORT from, USHORT to) {
        // The channels are widened to LONG so that a falling channel gives a negative difference.
        // From 0 to 0xFF00 at step 25 of 100 the value is 65280 * 25 / 100 = 16320, and its high
        // byte, 63, is the 8-bit channel.
        LONG value = LONG(from) + (LONG(to) - LONG(from)) * step / steps;
        return BYTE(value >> 8);
    };
    return RGB(channel(a.Red, b.Red), channel(a.Green, b.Green), channel(a.Blue, b.Blue));
}

// One gradient rectangle as stripes of solid colour, one stripe per run of equal pixel values.
BOOL gradient_by_fills(Drawing& d, const TRIVERTEX& a, const TRIVERTEX& b, bool vertical) {
    RECTL area = rect_normalized(a.x, a.y, b.x, b.y);
    // FROM and TO keep the order of the vertices, while FIRST and END run in rising order over the
    // area. With a.x = 10 and b.x = 0 the steps are -10 and pixel 0 is step -10, so the signs
    // cancel and it gets b's colour.
    LONG from = vertical ? a.y : a.x, to = vertical ? b.y : b.x;
    LONG first = vertical ? area.top : area.left, end = vertical ? area.bottom : area.right;
    LONG steps = to - from;
    // A gradient of no length covers no pixels, and going on would divide by zero in
    // gradient_colour.
    if (steps == 0) return TRUE;
    LONG run_start = first;
    ULONG run_value = 0;
    std::unique_ptr<BrushObject> run_brush;
    auto flush = [&](LONG run_end) {
        // No brush means that no run has begun yet, which is the case at the first pixel; there is
        // nothing to paint then.
        if (!run_brush) return TRUE;
        RECTL stripe = vertical ? RECTL{area.left, run_start, area.right, run_end}
                                : RECTL{run_start, area.top, run_end, area.bottom};
        return fill(d, stripe, run_brush->get(), kPatCopy);
    };
    for (LONG p = first; p < end; ++p) {
        COLORREF colour = gradient_colour(a, b, p - from, steps);
        auto brush = solid_brush(d.canvas, colour);
        // Runs are compared by the surface's pixel value, not by COLORREF, so neighbouring colours
        // that the format cannot tell apart share one fill.
        if (run_brush && brush->get()->iSolidColor == run_value) continue;
        // The old run must be painted before the next lines replace its start and its brush, both
        // of which flush reads. P belongs to the new run and is the old one's exclusive end.
        if (!flush(p)) return FALSE;
        run_start = p;
        run_value = brush->get()->iSolidColor;
        run_brush = std::move(brush);
    }
    // The loop paints a run only when the next one begins, so the last run is still waiting here.
    return flush(end);
}

} // namespace

CEAPI BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    GdiLock lock;
    BYTE rop3 = rop3_of(rop);
    // PatBlt has no source DC, so an operation that needs source pixels cannot be carried out.
    if (uses_source(rop3)) return invalid_parameter();
    auto d = begin_drawing(hdc);
    if (!d) return FALSE;
    std::unique_ptr<BrushObject> brush;
    // Operations that ignore the pattern, such as BLACKNESS or DSTINVERT, go to fill with a null
    // brush. They work even when the DC's brush is hollow.
    if (uses_pattern(rop3)) {
        brush = brush_for(d->canvas, *d->dc, d->dc->brush.get());
        if (!brush) return TRUE; // a hollow brush paints nothing
    }
    return fill(*d, d->canvas.on_surface(rect_normalized(x, y, x + width, y + height)),
                brush ? brush->get() : nullptr, rop3);
}

CEAPI int FillRect(HDC hdc, const RECT* rect, HBRUSH handle) {
    GdiLock lock;
    if (!rect) return invalid_parameter();
    auto d = begin_drawing(hdc);
    if (!d) return 0;
    auto b = gdi().objects.find_as<Brush>(handle, Kind::Brush);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Unlike PatBlt and Rectangle, this does not put the edges in order first; an area that counts
    // as empty succeeds without painting.
    RECTL area = d->canvas.on_surface(RECTL{rect->left, rect->top, rect->right, rect->bottom});
    auto brush = brush_for(d->canvas, *d->dc, b.get());
    if (!brush || rect_empty(area)) return 1;
    PFN_DrvPaint paint = d->canvas.display->table().DrvPaint;
    // DrvPaint is optional for a driver: without it the same area goes through fill with PATCOPY.
    if (!paint) return fill(*d, area, brush->get(), kPatCopy);
    // DrvPaint paints its clip, so the clip is the area itself.
    ClipObject clip(d->canvas.visible, area, true);
    if (clip.empty()) return 1;
    POINTL origin{d->dc->brush_origin.x, d->dc->brush_origin.y};
    BOOL ok = paint(d->canvas.surface, clip.get(), brush->get(), &origin, mix_of(R2_COPYPEN));
    if (ok) drew(*d);
    return ok;
}

CEAPI BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    GdiLock lock;
    auto d = begin_drawing(hdc);
    if (!d) return FALSE;
    RECTL box = d->canvas.on_surface(rect_normalized(left, top, right, bottom));
    BYTE rop3 = pattern_rop_of_mix(d->dc->rop2);
    const Pen* pen = d->dc->pen.get();
    // W is the border's width: 0 with no pen or a PS_NULL pen, otherwise at least 1, so a pen
    // created with width 0 still draws one pixel.
    LONG w = pen && pen->style != PS_NULL ? std::max<LONG>(1, pen->width) : 0;
    if (w == 0) {
        // Without a pen the brush fills one pixel less in each direction.
        box.right -= 1;
        box.bottom -= 1;
    }
    if (rect_empty(box)) return TRUE;
    if (auto brush = brush_for(d->canvas, *d->dc, d->dc->brush.get())) {
        // The brush gets only what the border leaves. A box of 0,0 to 10,8 with w = 2 has the
        // inside 2,2 to 8,6. Keeping the two apart matters for mixes that read the destination,
        // where painting a pixel twice gives another result.
        RECTL inside{box.left + w, box.top + w, box.right - w, box.bottom - w};
        if (!rect_empty(inside) && !fill(*d, inside, brush->get(), rop3)) return FALSE;
    }
    if (w == 0) return TRUE;
    auto ink = solid_brush(d->canvas, pen->colour);
    // When the borders meet or overlap, the whole box is ink. Drawn as four edges, they would
    // cover some pixels twice.
    if (2 * w >= box.right - box.left || 2 * w >= box.bottom - box.top)
        return fill(*d, box, ink->get(), rop3);
    // Top and bottom take the full width and the sides only the rows between them, so no corner is
    // painted twice. For the 10 by 8 box with w = 2 the sides run from row 2 to row 6.
    const RECTL edges[] = {
        {box.left, box.top, box.right, box.top + w},
        {box.left, box.bottom - w, box.right, box.bottom},
        {box.left, box.top + w, box.left + w, box.bottom - w},
        {box.right - w, box.top + w, box.right, box.bottom - w},
    };
    for (const RECTL& edge : edges)
        if (!fill(*d, edge, ink->get(), rop3)) return FALSE;
    return TRUE;
}

CEAPI COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    GdiLock lock;
    auto d = begin_drawing(hdc);
    if (!d) return CLR_INVALID;
    POINTL at = d->canvas.on_surface(x, y);
    if (!d->canvas.visible.contains(at.x, at.y)) return CLR_INVALID;
    auto brush = solid_brush(d->canvas, colour);
    if (!fill(*d, RECTL{at.x, at.y, at.x + 1, at.y + 1}, brush->get(), kPatCopy)) return CLR_INVALID;
    // Returns the colour the surface can really hold, converted back from the pixel value, which
    // may differ from the one asked for.
    return d->canvas.format->colour(brush->get()->iSolidColor);
}

// The driver copies the pixel into a 1-by-1 bitmap of 8-bit channels, which GDI reads.
CEAPI COLORREF GetPixel(HDC hdc, int x, int y) {
    GdiLock lock;
    auto d = begin_drawing(hdc);
    if (!d) return CLR_INVALID;
    POINTL at = d->canvas.on_surface(x, y);
    if (!d->canvas.visible.contains(at.x, at.y)) return CLR_INVALID;
    PixelFormat rgb = PixelFormat::standard(32);
    auto probe = EngineSurface::create(1, 1, rgb, true, 4);
    if (!probe) return CLR_INVALID;
    // The probe is tied to the same device as the source before the driver is asked to copy into
    // it.
    probe->bind(d->canvas.display->pdev(), d->canvas.display->handle());
    Drawing into{d->dc, Canvas{d->canvas.display, probe->get(), &probe->format(), probe.get(),
                               RECTL{0, 0, 1, 1}, Region(RECTL{0, 0, 1, 1})}};
    // Translates from the canvas's pixel format to the probe's, so the value read below can be
    // decoded with RGB whatever the depth of the source.
    XlateObject xlate(*d->canvas.display, *d->canvas.format, rgb);
    Blit blit;
    blit.source = d->canvas.surface;
    blit.xlate = xlate.get();
    blit.target = RECTL{0, 0, 1, 1};
    blit.source_rect = RECTL{at.x, at.y, at.x + 1, at.y + 1};
    blit.rop4 = rop4_of(kSrcCopy);
    if (!any_blt(into, blit)) return CLR_INVALID;
    ULONG value;
    std::memcpy(&value, probe->row(0), sizeof value);
    return rgb.colour(value);
}

CEAPI BOOL GradientFill(HDC hdc, TRIVERTEX* vertices, ULONG vertex_count, PVOID mesh, ULONG mesh_count,
                        ULONG mode) {
    GdiLock lock;
    // Only the rectangle modes pass, which is what lets the mesh be read as GRADIENT_RECT below;
    // triangle meshes are refused.
    if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V) return invalid_parameter();
    if (!vertices || (!mesh && mesh_count)) return invalid_parameter();
    auto* rects = static_cast<GRADIENT_RECT*>(mesh);
    // Every index is checked before anything is drawn, so one bad entry fails the whole call and
    // the later loops can index the vertices without a test.
    for (ULONG i = 0; i < mesh_count; ++i)
        if (rects[i].UpperLeft >= vertex_count || rects[i].LowerRight >= vertex_count)
            return invalid_parameter();
    auto d = begin_drawing(hdc);
    if (!d) return FALSE;
    // The driver takes the vertices on the surface.
    std::vector<TRIVERTEX> placed(vertices, vertices + vertex_count);
    for (TRIVERTEX& v : placed) {
        POINTL at = d->canvas.on_surface(v.x, v.y);
        v.x = at.x;
        v.y = at.y;
    }
    Region covered;
    for (ULONG i = 0; i < mesh_count; ++i) {
        const TRIVERTEX &a = placed[rects[i].UpperLeft], &b = placed[rects[i].LowerRight];
        covered = Region::combine(covered, Region(rect_normalized(a.x, a.y, b.x, b.y)), Region::Op::Or);
    }
    // True when the mesh has no entries or only rectangles without area.
    if (covered.empty()) return TRUE;
    RECTL bounds = covered.bounds();
    if (PFN_DrvGradientFill entry = d->canvas.display->table().DrvGradientFill) {
        ClipObject clip(d->canvas.visible, bounds);
        if (clip.empty()) return TRUE;
        XlateObject xlate(*d->canvas.display, PixelFormat::standard(32), *d->canvas.format);
        POINTL dither{0, 0};
        // A driver that returns FALSE does not end the call: control falls through to the stripes
        // below.
        if (entry(d->canvas.surface, clip.get(), xlate.get(), placed.data(), vertex_count, mesh, mesh_count,
                  &bounds, &dither, mode)) {
            drew(*d);
            return TRUE;
        }
    }
    // Without the driver's gradients: stripes of solid colour.
    for (ULONG i = 0; i < mesh_count; ++i)
        if (!gradient_by_fills(*d, placed[rects[i].UpperLeft], placed[rects[i].LowerRight],
                               mode == GRADIENT_FILL_RECT_V))
            return FALSE;
    return TRUE;
}
