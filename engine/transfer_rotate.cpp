// The unscaled rotations of the virtual frame buffer onto the panel's surface, one per angle and
// depth, and the rotation of a whole surface for the overlay images. The rotations walk the
// destination by pointer steps of one row or one pixel: no division, no clipping (the caller keeps
// the rectangle inside ViewRect, so the destination lies inside the panel).
#include "engine/frame_buffer.h"
#include "engine/pixel_access.h"
#include "engine/video_driver.h"

namespace {

// Where a source pixel (x, y) of the view lands, as a start for the row's first pixel and a step
// per pixel along the row, on the panel of PW x PH:
//   90: (y - T, PH - 1 - (x - L))   180: (PW - 1 - (x - L), PH - 1 - (y - T))   270: (PW - 1 - (y - T), x -
//   L)
template <ULONG Bpp, LONG Angle>
void rotate(const CLXVideoDriver& driver, SURFOBJ* destination, const SURFOBJ* frame_buffer,
            const RECTL* rect) {
    using Access = LXPixelAccess<Bpp>;
    const LONG L = driver.ViewRect.left, T = driver.ViewRect.top;
    const LONG PW = LONG(driver.Config.PhysicalMode.Width), PH = LONG(driver.Config.PhysicalMode.Height);
    const LONG delta = destination->lDelta;
    const LONG width = rect->right - rect->left;
    for (LONG y = rect->top; y < rect->bottom; ++y) {
        const BYTE* source = LXSurfaceRow(frame_buffer, y);
        LONG x = rect->left;
        if constexpr (Angle == 90) {
            LONG column = y - T;
            BYTE* row = LXSurfaceRow(destination, PH - 1 - (x - L));
            for (LONG i = 0; i < width; ++i, row -= delta)
                Access::Put(row, column, Access::Get(source, x + i));
        } else if constexpr (Angle == 180) {
            BYTE* row = LXSurfaceRow(destination, PH - 1 - (y - T));
            LONG column = PW - 1 - (x - L);
            for (LONG i = 0; i < width; ++i)
                Access::Put(row, column - i, Access::Get(source, x + i));
        } else {
            static_assert(Angle == 270);
            LONG column = PW - 1 - (y - T);
            BYTE* row = LXSurfaceRow(destination, x - L);
            for (LONG i = 0; i < width; ++i, row += delta)
                Access::Put(row, column, Access::Get(source, x + i));
        }
    }
}

} // namespace

template <ULONG Bpp>
void CLXVideoDriver::Rotate90(CLXVideoDriver* driver, SURFOBJ* destination, SURFOBJ* frame_buffer,
                              const RECTL* rect) {
    rotate<Bpp, 90>(*driver, destination, frame_buffer, rect);
}

template <ULONG Bpp>
void CLXVideoDriver::Rotate180(CLXVideoDriver* driver, SURFOBJ* destination, SURFOBJ* frame_buffer,
                               const RECTL* rect) {
    rotate<Bpp, 180>(*driver, destination, frame_buffer, rect);
}

template <ULONG Bpp>
void CLXVideoDriver::Rotate270(CLXVideoDriver* driver, SURFOBJ* destination, SURFOBJ* frame_buffer,
                               const RECTL* rect) {
    rotate<Bpp, 270>(*driver, destination, frame_buffer, rect);
}

// Every depth the fast-path table names.
template void CLXVideoDriver::Rotate90<1>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<1>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<1>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<2>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<2>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<2>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<4>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<4>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<4>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<8>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<8>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<8>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<16>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<16>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<16>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<24>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<24>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<24>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<32>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<32>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<32>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);

SURFOBJ* CLXVideoDriver::RotateSurface(const SURFOBJ* surface, LONG angle) {
    if (!surface || !surface->pvScan0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const LXPlainPixels* pixels = LXPlainPixelsOf(surface->iBitmapFormat);
    if (!pixels) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const LONG W = surface->sizlBitmap.cx, H = surface->sizlBitmap.cy;
    bool upright = angle == 0 || angle == 180;
    SURFOBJ* turned = LXCreateSurface(nullptr, surface->dhpdev, surface->hdev, upright ? W : H,
                                      upright ? H : W, surface->iBitmapFormat, LXSurfaceMemory::Heap);
    if (!turned) return nullptr;
    if (angle != 0 && angle != 90 && angle != 180 && angle != 270) return turned;

    for (LONG y = 0; y < H; ++y) {
        const BYTE* row = LXSurfaceRow(surface, y);
        for (LONG x = 0; x < W; ++x) {
            POINT to = angle == 0     ? POINT{x, y}
                       : angle == 90  ? POINT{y, W - 1 - x}
                       : angle == 180 ? POINT{W - 1 - x, H - 1 - y}
                                      : POINT{H - 1 - y, x};
            pixels->Put(LXSurfaceRow(turned, to.y), to.x, pixels->Get(row, x));
        }
    }
    return turned;
}
