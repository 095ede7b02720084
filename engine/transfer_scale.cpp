// The general scaler: every destination pixel of a changed rectangle is mapped back to a block of
// source pixels, which is averaged per channel, and a grey made of pure black and white may be
// darkened. Integer arithmetic only; the far edges of the rectangle and of each block are 8-bit
// fixed point.
#include "engine/pixel_access.h"
#include "engine/video_driver.h"

namespace {

// The channels of a colour, each summed shifted down to bit 0, so a block of any size fits 32
// bits; dividing the shifted sum and shifting back gives the masked quotient of the wide sum.
struct Channel {
    ULONG mask;
    ULONG shift;
    explicit Channel(ULONG m) : mask(m), shift(m ? ULONG(__builtin_ctz(m)) : 0) {}
    ULONG part(ULONG pixel) const { return (pixel & mask) >> shift; }
    ULONG average(ULONG sum, ULONG area) const {
        ULONG quotient = area == 2 ? sum >> 1 : area == 4 ? sum >> 2 : sum / area;
        return (quotient << shift) & mask;
    }
    ULONG darken(ULONG colour, ULONG keep) const { return (colour & mask) * keep / 100 & mask; }
};

// The far end of a block: the first source line past the destination pixel I, within LIMIT.
LONG block_end(LONG origin, LONG i, LONG num, LONG den, LONG limit) {
    LONG end = origin + LONG(((ULONGLONG(i) * 256 + 255) * ULONGLONG(den) / ULONGLONG(num)) >> 8) + 1;
    return end < limit ? end : limit;
}

LONG block_start(LONG origin, LONG i, LONG num, LONG den) {
    return origin + LONG(ULONGLONG(i) * ULONGLONG(den) / ULONGLONG(num));
}

} // namespace

void CLXVideoDriver::ScaleTransfer(SURFOBJ* destination, const RECTL* rect) {
    const LONG L = ViewRect.left, T = ViewRect.top;
    const LONG W = LONG(Config.Width), H = LONG(Config.Height);
    const ULONG PW = Config.PhysicalMode.Width, PH = Config.PhysicalMode.Height;
    const LONG a = RotXX, b = RotYX, c = RotXY, d = RotYY;
    const SURFOBJ* source = VirtualFrameBuffer;
    if (!source || !destination || !rect || !ReadPixel || !WritePixel) return;

    const LONG sx0 = LONG(LONGLONG(ScaleXNum) * (rect->left - L) / ScaleXDen);
    const LONG sy0 = LONG(LONGLONG(ScaleYNum) * (rect->top - T) / ScaleYDen);
    const LONG sx1 = LONG(((LONGLONG(rect->right - L) * 256 - 1) * ScaleXNum / ScaleXDen) >> 8) + 1;
    const LONG sy1 = LONG(((LONGLONG(rect->bottom - T) * 256 - 1) * ScaleYNum / ScaleYDen) >> 8) + 1;
    if (sy1 == sy0) return;

    const Channel red(RedMask), green(GreenMask), blue(BlueMask);
    const ULONG darken = Config.Darken;
    const bool darken_to_black = darken == 100 || Config.Bpp < 16;
    const ULONG keep = 100 - darken;

    for (LONG sy = sy0; sy < sy1; ++sy) {
        const LONG ya = block_start(T, sy, ScaleYNum, ScaleYDen);
        const LONG yb = block_end(T, sy, ScaleYNum, ScaleYDen, H);
        LONG px = a * (sx0 - RotOffsetX) + c * (sy - RotOffsetY);
        LONG py = b * (sx0 - RotOffsetX) + d * (sy - RotOffsetY);
        for (LONG sx = sx0; sx < sx1; ++sx, px += a, py += b) {
            if (ULONG(py) >= PH || ULONG(px) >= PW) continue;
            const LONG xa = block_start(L, sx, ScaleXNum, ScaleXDen);
            const LONG xb = block_end(L, sx, ScaleXNum, ScaleXDen, W);
            const LONG area = (xb - xa) * (yb - ya);
            ULONG colour;
            if (area < 2) {
                colour = ReadPixel(this, LXSurfaceRow(source, ya), xa);
            } else {
                ULONG r = 0, g = 0, bl = 0;
                bool black_and_white = true;
                for (LONG y = ya; y < yb; ++y) {
                    const BYTE* row = LXSurfaceRow(source, y);
                    for (LONG x = xa; x < xb; ++x) {
                        ULONG pixel = ReadPixel(this, row, x);
                        r += red.part(pixel);
                        g += green.part(pixel);
                        bl += blue.part(pixel);
                        black_and_white = black_and_white && (pixel == 0 || pixel == ColorMask);
                    }
                }
                colour = red.average(r, ULONG(area)) | green.average(g, ULONG(area)) |
                         blue.average(bl, ULONG(area));
                if (darken != 0 && black_and_white && colour != 0 && colour != ColorMask)
                    colour = darken_to_black ? 0
                                             : red.darken(colour, keep) | green.darken(colour, keep) |
                                                   blue.darken(colour, keep);
            }
            WritePixel(this, LXSurfaceRow(destination, LONG(py)), px, colour);
        }
    }
}
