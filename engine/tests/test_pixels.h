// Test-owned pixels behind a SURFOBJ, top-down like the frame buffer or bottom-up like a heap
// surface, read and written through the engine's own pixel access.
#pragma once

#include "engine/frame_buffer.h"
#include "engine/pixel_access.h"

#include <ce/ddi.h>

#include <vector>

namespace enginetest {

struct Pixels {
    Pixels(LONG width, LONG height, ULONG bpp, bool bottom_up = false)
        : row(LXRowSize(ULONG(width), bpp)), bytes(size_t(row) * size_t(height)) {
        surface.sizlBitmap = {width, height};
        surface.iBitmapFormat = LXFormatOfBpp(bpp);
        surface.cjBits = ULONG(bytes.size());
        surface.pvBits = bytes.data();
        surface.pvScan0 = bottom_up ? bytes.data() + size_t(row) * size_t(height - 1) : bytes.data();
        surface.lDelta = bottom_up ? -LONG(row) : LONG(row);
    }
    // A copy has its own bytes at the same place in its rows.
    Pixels(const Pixels& other) : row(other.row), bytes(other.bytes), surface(other.surface) {
        BYTE* base = bytes.data();
        surface.pvScan0 = base + (static_cast<const BYTE*>(other.surface.pvScan0) - other.bytes.data());
        surface.pvBits = base;
    }
    Pixels& operator=(const Pixels&) = delete;
    ULONG get(LONG x, LONG y) const {
        return LXPlainPixelsOf(surface.iBitmapFormat)->Get(LXSurfaceRow(&surface, y), x);
    }
    void put(LONG x, LONG y, ULONG value) {
        LXPlainPixelsOf(surface.iBitmapFormat)->Put(LXSurfaceRow(&surface, y), x, value);
    }
    LONG width() const { return surface.sizlBitmap.cx; }
    LONG height() const { return surface.sizlBitmap.cy; }
    // Every pixel in reading order.
    std::vector<ULONG> all() const {
        std::vector<ULONG> values;
        for (LONG y = 0; y < height(); ++y)
            for (LONG x = 0; x < width(); ++x)
                values.push_back(get(x, y));
        return values;
    }

    ULONG row;
    std::vector<BYTE> bytes;
    SURFOBJ surface{};
};

} // namespace enginetest
