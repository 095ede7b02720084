// The transfers written as plainly as their definition reads, for comparison with the routines
// the engine runs. Nothing here is fast on purpose.
#include "engine/frame_buffer.h"
#include "engine/pixel_access.h"
#include "engine/transfer/transfer.h"
#include "engine/video_driver.h"

namespace {

// Carries frame buffer pixels to the panel one by one, computing each position and colour afresh
// so that the result can be compared with the engine's faster routines. The scaling form maps the
// changed rectangle to scaled pixels, maps each of those back to a box of source pixels, and
// stores the box's average through the driver's ReadPixel and WritePixel. The rotating form moves
// raw pixel values unchanged, without those two.
LONG min_of(LONG a, LONG b) {
    return a < b ? a : b;
}

} // namespace

// The four scale terms are divisors, so none may be zero. RECT must not begin left of or above
// ViewRect: sx and sy are later widened as unsigned.
void LXReferenceScaleTransfer(CLXVideoDriver& o, SURFOBJ* destination, const RECTL* rect) {
    const LONGLONG NX = o.ScaleXNum, DX = o.ScaleXDen, NY = o.ScaleYNum, DY = o.ScaleYDen;
    const LONG OX = o.RotOffsetX, OY = o.RotOffsetY;
    const LONG a = o.RotXX, b = o.RotYX, c = o.RotXY, d = o.RotYY;
    const LONG L = o.ViewRect.left, T = o.ViewRect.top;
    const LONG W = LONG(o.Config.Width), H = LONG(o.Config.Height);
    const ULONG PW = o.Config.PhysicalMode.Width, PH = o.Config.PhysicalMode.Height;
    const SURFOBJ* source = o.VirtualFrameBuffer;

    // Starts round down and ends round up, so partly covered scaled pixels are redone. At 1/2,
    // columns 0 to 5 give 0 and (1279 / 2 >> 8) + 1 = 3.
    LONG sx0 = LONG(NX * (rect->left - L) / DX);
    LONG sy0 = LONG(NY * (rect->top - T) / DY);
    LONG sx1 = LONG(((LONGLONG(rect->right - L) * 256 - 1) * NX / DX) >> 8) + 1;
    LONG sy1 = LONG(((LONGLONG(rect->bottom - T) * 256 - 1) * NY / DY) >> 8) + 1;
    if (sy1 == sy0) return;

    for (LONG sy = sy0; sy < sy1; ++sy) {
        LONG ya = T + LONG(ULONGLONG(sy) * ULONGLONG(DY) / ULONGLONG(NY));
        // The box may reach beyond RECT but stops at the frame buffer's edge. At 1/2, sy = 2
        // covers rows 4 and 5, or row 4 alone when H is 5.
        LONG yb = min_of(T + LONG(((ULONGLONG(sy) * 256 + 255) * ULONGLONG(DY) / ULONGLONG(NY)) >> 8) + 1, H);
        LONG px = a * (sx0 - OX) + c * (sy - OY);
        LONG py = b * (sx0 - OX) + d * (sy - OY);
        // px and py step in the loop header, so a skipped pixel still advances them.
        for (LONG sx = sx0; sx < sx1; ++sx, px += a, py += b) {
            // As unsigned numbers, negative coordinates become huge and fail the same test.
            if (ULONG(py) >= PH || ULONG(px) >= PW) continue;
            LONG xa = L + LONG(ULONGLONG(sx) * ULONGLONG(DX) / ULONGLONG(NX));
            LONG xb =
                min_of(L + LONG(((ULONGLONG(sx) * 256 + 255) * ULONGLONG(DX) / ULONGLONG(NX)) >> 8) + 1, W);
            LONG area = (xb - xa) * (yb - ya);
            ULONG colour;
            if (area < 2) {
                colour = o.ReadPixel(&o, LXSurfaceRow(source, ya), xa);
            } else {
                // Fields are summed in place: one at 0xFF0000 would overflow 32 bits at 258 white
                // pixels.
                ULONGLONG red = 0, green = 0, blue = 0;
                bool black_and_white = true;
                for (LONG y = ya; y < yb; ++y) {
                    for (LONG x = xa; x < xb; ++x) {
                        ULONG pixel = o.ReadPixel(&o, LXSurfaceRow(source, y), x);
                        red += pixel & o.RedMask;
                        green += pixel & o.GreenMask;
                        blue += pixel & o.BlueMask;
                        if (pixel != 0 && pixel != o.ColorMask) black_and_white = false;
                    }
                }
                red /= ULONGLONG(area);
                green /= ULONGLONG(area);
                blue /= ULONGLONG(area);
                // The masks drop fractions that fell below a field: 0x7F80 under 0xFF00 becomes
                // 0x7F00.
                colour = (ULONG(red) & o.RedMask) | (ULONG(green) & o.GreenMask) | (ULONG(blue) & o.BlueMask);
                // Only blends of pure black and white are darkened.
                if (o.Config.Darken != 0 && black_and_white && colour != 0 && colour != o.ColorMask) {
                    if (o.Config.Darken == 100 || o.Config.Bpp < 16) {
                        colour = 0;
                    } else {
                        // Darken 30 keeps 70 percent: a low field of 127 becomes 88.
                        ULONG keep = 100 - o.Config.Darken;
                        colour = ((colour & o.RedMask) * keep / 100 & o.RedMask) |
                                 ((colour & o.GreenMask) * keep / 100 & o.GreenMask) |
                                 ((colour & o.BlueMask) * keep / 100 & o.BlueMask);
                    }
                }
            }
            o.WritePixel(&o, LXSurfaceRow(destination, py), px, colour);
        }
    }
}

// Positions are not checked here, so RECT must lie inside ViewRect.
void LXReferenceRotate(CLXVideoDriver& o, LONG angle, SURFOBJ* destination, SURFOBJ* frame_buffer,
                       const RECTL* rect) {
    const LXPlainPixels* pixels = LXPlainPixelsOf(LXFormatOfBpp(o.Config.Bpp));
    if (!pixels) return;
    const LONG L = o.ViewRect.left, T = o.ViewRect.top;
    const LONG PW = LONG(o.Config.PhysicalMode.Width), PH = LONG(o.Config.PhysicalMode.Height);
    for (LONG y = rect->top; y < rect->bottom; ++y) {
        for (LONG x = rect->left; x < rect->right; ++x) {
            LONG dx, dy;
            // On a 240 x 320 panel the view's first pixel lands at (0, 319), (239, 319) or (239,
            // 0) for 90, 180 or 270.
            if (angle == 90) {
                dx = y - T;
                dy = PH - 1 - (x - L);
            } else if (angle == 180) {
                dx = PW - 1 - (x - L);
                dy = PH - 1 - (y - T);
            } else if (angle == 270) {
                dx = PW - 1 - (y - T);
                dy = x - L;
            } else {
                return;
            }
            pixels->Put(LXSurfaceRow(destination, dy), dx, pixels->Get(LXSurfaceRow(frame_buffer, y), x));
        }
    }
}
