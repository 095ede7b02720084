// A drawing call's view of a SURFOBJ: where its rows are and how its pixels are packed.
#pragma once

#include "pixels.h"

#include <ce/ddi.h>
#include <ce/kernel.h>

#include <optional>

namespace ddi {

// The depth of a bitmap format code, 0 for none.
int bpp_of_format(ULONG format);
// The format code of a depth, 0 for none.
ULONG format_of_bpp(int bpp);

struct Surface {
    BYTE* scan0 = nullptr; // row 0
    LONG delta = 0;        // bytes from a row to the next; negative for bottom-up memory
    LONG width = 0;
    LONG height = 0;
    int bpp = 0;
    const cehw::PixelAccess* px = nullptr;

    BYTE* row(LONG y) const { return scan0 + ptrdiff_t(y) * delta; }
    uint32_t get(LONG x, LONG y) const { return px->get(row(y), x); }
    void put(LONG x, LONG y, uint32_t v) const { px->put(row(y), x, v); }
    // The bits a pixel has, for trimming results of bitwise operations.
    uint32_t value_mask() const { return bpp >= 32 ? 0xFFFFFFFFu : (1u << bpp) - 1; }
    RECTL bounds() const { return {0, 0, width, height}; }
    // The lowest and one past the highest byte its rows cover.
    const BYTE* first_byte() const;
    const BYTE* end_byte() const;
};

// Null for a missing surface, no pixel memory or a format the driver does not draw.
std::optional<Surface> view(const SURFOBJ* surface);

// Whether the two surfaces' memory ranges meet.
bool overlaps(const Surface& a, const Surface& b);

} // namespace ddi
