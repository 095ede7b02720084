// Bitmap formats and surface views.
#include "surface.h"

#include <algorithm>

namespace ddi {
namespace {

struct FormatRow {
    ULONG format;
    int bpp;
};
constexpr FormatRow kFormats[] = {
    {BMF_1BPP, 1},   {BMF_2BPP, 2},   {BMF_4BPP, 4},   {BMF_8BPP, 8},
    {BMF_16BPP, 16}, {BMF_24BPP, 24}, {BMF_32BPP, 32},
};

} // namespace

int bpp_of_format(ULONG format) {
    for (const FormatRow& r : kFormats)
        if (r.format == format) return r.bpp;
    return 0;
}

ULONG format_of_bpp(int bpp) {
    for (const FormatRow& r : kFormats)
        if (r.bpp == bpp) return r.format;
    return 0;
}

const BYTE* Surface::first_byte() const {
    return delta >= 0 ? scan0 : row(height - 1);
}

const BYTE* Surface::end_byte() const {
    return (delta >= 0 ? row(height - 1) : scan0) + cehw::row_bytes(width, bpp);
}

std::optional<Surface> view(const SURFOBJ* surface) {
    if (!surface || !surface->pvScan0) return std::nullopt;
    int bpp = bpp_of_format(surface->iBitmapFormat);
    if (bpp == 0 || surface->sizlBitmap.cx <= 0 || surface->sizlBitmap.cy <= 0) return std::nullopt;
    Surface s;
    s.scan0 = static_cast<BYTE*>(surface->pvScan0);
    s.delta = surface->lDelta;
    s.width = surface->sizlBitmap.cx;
    s.height = surface->sizlBitmap.cy;
    s.bpp = bpp;
    s.px = cehw::pixel_access(bpp);
    return s;
}

bool overlaps(const Surface& a, const Surface& b) {
    return a.first_byte() < b.end_byte() && b.first_byte() < a.end_byte();
}

} // namespace ddi
