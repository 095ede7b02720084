/*
 * Turns a DC's brushes, colours and line mixes into what the display driver takes, and sends blits
 * to its DrvAnyBlt. A caller builds a brush for its canvas, then calls fill or any_blt; fill only
 * packs a Blit and ends in any_blt, where clipping and the driver call happen. Target and limit
 * rectangles are in surface coordinates, like the visible region they are cut against.
 */
#include "driver_calls.h"

#include <ce/errors.h>
#include <ce/sync.h>

namespace gwes {
namespace {

// By line mix R2_BLACK (1) to R2_WHITE (16): the mix with the pen taken as the pattern.
constexpr BYTE kPatternRops[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                   0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};

} // namespace

// R2_COPYPEN (13) reads entry 12, 0xF0, the ROP3 of PATCOPY. A mix outside 1 to 16 gives 0, which
// is also the result for R2_BLACK.
BYTE pattern_rop_of_mix(int rop2) {
    return rop2 >= 1 && rop2 <= 16 ? kPatternRops[rop2 - 1] : 0;
}

std::unique_ptr<BrushObject> solid_brush(const Canvas& canvas, COLORREF colour) {
    return std::make_unique<BrushObject>(*canvas.display, *canvas.format, colour);
}

std::unique_ptr<BrushObject> brush_for(const Canvas& canvas, const DeviceContext& dc, const Brush* brush) {
    if (!brush || brush->style == BS_NULL) return nullptr;
    if (brush->pattern) {
        // A pattern takes the DC's text and background colours as they are now, not as they were
        // when the brush was selected.
        MonoColours mono{dc.text_colour, dc.back_colour};
        return std::make_unique<BrushObject>(*canvas.display, canvas.surface, *canvas.format, *brush->pattern,
                                             mono);
    }
    return solid_brush(canvas, brush->colour);
}

MonoColours mono_colours(const DeviceContext& target_dc, const DeviceContext* source_dc,
                         const PixelFormat& source) {
    // A 1-bit source is coloured by the target DC; for a deeper one the source DC's background
    // counts, or white without a source DC.
    if (source.bpp == 1) return MonoColours{target_dc.text_colour, target_dc.back_colour};
    return MonoColours{0, source_dc ? source_dc->back_colour : RGB(255, 255, 255)};
}

void drew(Drawing& d) {
    if (d.canvas.bitmap) d.canvas.bitmap->touch();
}

BOOL any_blt(Drawing& d, Blit& blit, const RECTL* limit) {
    PFN_DrvAnyBlt entry = d.canvas.display->table().DrvAnyBlt;
    if (!entry) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    Region visible = limit ? d.canvas.visible.intersected(*limit) : d.canvas.visible;
    ClipObject clip(visible, blit.target);
    // Nothing visible counts as success, and the bitmap stays untouched.
    if (clip.empty()) return TRUE;
    POINTL origin{d.dc->brush_origin.x, d.dc->brush_origin.y};
    // These pointers lead into BLIT, and the clip and origin are locals, so they hold only for the
    // duration of the driver call.
    RECTL* source_rect = blit.source_rect ? &*blit.source_rect : nullptr;
    POINTL* mask_point = blit.mask_point ? &*blit.mask_point : nullptr;
    BOOL ok = entry(d.canvas.surface, blit.source, blit.mask, clip.get(), blit.xlate, nullptr, &blit.target,
                    source_rect, mask_point, blit.brush, &origin, blit.rop4, blit.mode, blit.flags);
    if (ok) drew(d);
    return ok;
}

BOOL fill(Drawing& d, const RECTL& area, BRUSHOBJ* brush, BYTE rop3, const RECTL* limit) {
    Blit blit;
    blit.target = area;
    blit.brush = brush;
    // The source stays null, so ROP3 must be one that reads none: 0xF0 becomes ROP4 0xF0F0.
    blit.rop4 = rop4_of(rop3);
    return any_blt(d, blit, limit);
}

} // namespace gwes
