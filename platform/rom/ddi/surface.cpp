// Bitmap formats and surface views.
#include "surface.h"

#include "driver.h"

#include <algorithm>

namespace ddi {

// Turns GDI surface records into views that drawing code can address row by row, refusing records
// without pixels, size or a known format, and compares the memory two views cover.
int bpp_of_format(ULONG format) {
    return int(DdiBppOfFormat(format));
}

ULONG format_of_bpp(int bpp) {
    return bpp > 0 ? DdiFormatOfBpp(ULONG(bpp)) : 0;
}

// With a negative delta the last row lies lowest in memory.
const BYTE* Surface::first_byte() const {
    return delta >= 0 ? scan0 : row(height - 1);
}

const BYTE* Surface::end_byte() const {
    return (delta >= 0 ? row(height - 1) : scan0) + cehw::row_bytes(width, bpp);
}

std::optional<Surface> view(const SURFOBJ* surface) {
    surface = described(surface);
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
    // The ends are exclusive, so ranges that only touch do not overlap.
    return a.first_byte() < b.end_byte() && b.first_byte() < a.end_byte();
}

} // namespace ddi
