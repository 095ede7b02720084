// Colour effects: rectangle gradients and alpha blending.
#pragma once

#include <ce/ddi.h>

namespace ddi {

BOOL DrvGradientFill(SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* vertices, ULONG vertex_count,
                     PVOID mesh, ULONG mesh_count, RECTL* bounds, POINTL* dither_origin, ULONG mode);
BOOL DrvAlphaBlend(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* target_rect,
                   RECTL* source_rect, BLENDOBJ* blend);

} // namespace ddi
