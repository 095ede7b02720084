// Drawing calls into the display driver's table, with the DDI objects GDI builds for them.
#pragma once

#include "brush_object.h"
#include "clip_object.h"
#include "device_context.h"

#include <ce/ddi.h>

#include <memory>
#include <optional>

namespace gwes {

// The ROP3 index of a raster operation code, the ROP4 that applies it everywhere, and which
// operands it reads.
constexpr BYTE rop3_of(DWORD rop) {
    return BYTE((rop >> 16) & 0xFF);
}
constexpr ROP4 rop4_of(BYTE rop3) {
    return ROP4(rop3) | ROP4(rop3) << 8;
}
constexpr bool uses_source(BYTE rop3) {
    return ((rop3 >> 2) ^ rop3) & 0x33;
}
constexpr bool uses_pattern(BYTE rop3) {
    return ((rop3 >> 4) ^ rop3) & 0x0F;
}
// The ROP3 of a line mix with the pen as the pattern; 0 for a mix that is none.
BYTE pattern_rop_of_mix(int rop2);
// DrvStrokePath's and DrvPaint's mix: the same line mix in the foreground and background byte.
constexpr MIX mix_of(int rop2) {
    return MIX(rop2) | MIX(rop2) << 8;
}

// The DC's brush for CANVAS, or null for a hollow brush.
std::unique_ptr<BrushObject> brush_for(const Canvas& canvas, const DeviceContext& dc, const Brush* brush);
std::unique_ptr<BrushObject> solid_brush(const Canvas& canvas, COLORREF colour);

// What a 1-bit side of a blit from SOURCE_DC onto TARGET_DC stands for.
MonoColours mono_colours(const DeviceContext& target_dc, const DeviceContext* source_dc,
                         const PixelFormat& source);

struct Blit {
    SURFOBJ* source = nullptr;
    SURFOBJ* mask = nullptr;
    XLATEOBJ* xlate = nullptr;
    RECTL target{};
    std::optional<RECTL> source_rect;
    std::optional<POINTL> mask_point;
    BRUSHOBJ* brush = nullptr;
    ROP4 rop4 = 0;
    ULONG mode = 0;
    ULONG flags = DDI_BLT_NORMAL;
};

// DrvAnyBlt on the visible part of BLIT's target (within LIMIT when given); TRUE without a call
// when nothing of it is visible.
BOOL any_blt(Drawing& d, Blit& blit, const RECTL* limit = nullptr);
// Fills AREA with BRUSH through ROP3 (DrvAnyBlt).
BOOL fill(Drawing& d, const RECTL& area, BRUSHOBJ* brush, BYTE rop3, const RECTL* limit = nullptr);
// The driver drew on the canvas.
void drew(Drawing& d);

} // namespace gwes
