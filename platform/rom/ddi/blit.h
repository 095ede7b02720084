// Block transfers: every ROP4 over pattern, source and target, with masks, colour translation,
// stretching (nearest pixel), mirroring, colour keys, clipping and overlapping source and target.
#pragma once

#include <ce/ddi.h>

namespace ddi {

struct BlitRequest {
    SURFOBJ* target = nullptr;
    SURFOBJ* source = nullptr;
    SURFOBJ* mask = nullptr;
    CLIPOBJ* clip = nullptr;
    XLATEOBJ* xlate = nullptr;
    RECTL target_rect{};
    const RECTL* source_rect = nullptr; // null: the target's size at (0, 0)
    POINTL mask_point{0, 0};
    BRUSHOBJ* brush = nullptr;
    const POINTL* brush_origin = nullptr;
    // Low byte: the ROP3 where the mask bit is 1; high byte: where it is 0.
    ROP4 rop4 = 0xCCCC;
    bool transparent = false;     // leave target pixels whose raw source value is ...
    uint32_t transparent_key = 0; // ... this one
};

BOOL blit(const BlitRequest& request);

BOOL DrvAnyBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
               POINTL* halftone_origin, RECTL* target_rect, RECTL* source_rect, POINTL* mask_point,
               BRUSHOBJ* brush, POINTL* brush_origin, ROP4 rop4, ULONG mode, ULONG blt_flags);
BOOL DrvBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
               RECTL* target_rect, POINTL* source_point, POINTL* mask_point, BRUSHOBJ* brush,
               POINTL* brush_origin, ROP4 rop4);
BOOL DrvCopyBits(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* target_rect,
                 POINTL* source_point);
BOOL DrvTransparentBlt(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* target_rect,
                       RECTL* source_rect, ULONG transparent);

} // namespace ddi
