// An overlay's images: the shape GWES gives (a mask and a colour image), kept in the virtual
// frame buffer's format, turned to the panel's relative rotation with its hot spot.
#include "engine/overlay/overlay.h"

POINT LXRotateImagePoint(POINT p, LONG width, LONG height, LONG angle) {
    switch (angle) {
    case 90:
        return {p.y, width - 1 - p.x};
    case 180:
        return {width - 1 - p.x, height - 1 - p.y};
    case 270:
        return {height - 1 - p.y, p.x};
    default:
        return p;
    }
}

bool LXRotateOverlayImages(LXOverlay& o, LONG angle) {
    if (o.ImageAngle == angle && o.RotatedMask && o.RotatedImage) return true;
    LXFreeSurface(o.RotatedMask);
    LXFreeSurface(o.RotatedImage);
    o.ImageAngle = -1;
    if (!o.Mask || !o.Image || angle % 90 != 0 || angle < 0 || angle >= 360) return false;
    o.RotatedMask = CLXVideoDriver::RotateSurface(o.Mask, angle);
    o.RotatedImage = CLXVideoDriver::RotateSurface(o.Image, angle);
    if (!o.RotatedMask || !o.RotatedImage) {
        LXFreeSurface(o.RotatedMask);
        LXFreeSurface(o.RotatedImage);
        return false;
    }
    o.RotatedHotSpot = LXRotateImagePoint(o.HotSpot, o.Mask->sizlBitmap.cx, o.Mask->sizlBitmap.cy, angle);
    o.ImageAngle = angle;
    return true;
}

namespace {

// The images of a W x W shape: the mask's copy, the colour image in the frame buffer's format
// and a save-under in the panel's own, so that hiding puts back exactly the pixels it took.
bool make_images(CLXVideoDriver& d, LXOverlay& o, SURFOBJ* mask, SURFOBJ* colour, XLATEOBJ* xlate) {
    const LONG w = mask->sizlBitmap.cx;
    // The images and the save-under are square, so they fit the panel at every rotation.
    if (w <= 0 || mask->sizlBitmap.cy != w || !mask->pvScan0 || !d.DeviceSurface) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const SURFOBJ* screen = d.VirtualFrameBuffer ? d.VirtualFrameBuffer : d.DeviceSurface;
    const DHPDEV pdev = static_cast<DHPDEV>(&d);
    o.Mask = LXCopySurface(mask);
    o.Image =
        LXCreateSurface(nullptr, pdev, d.GwesDevice, w, w, screen->iBitmapFormat, LXSurfaceMemory::Heap);
    o.SaveUnder = LXCreateSurface(nullptr, pdev, d.GwesDevice, w, w, d.DeviceSurface->iBitmapFormat,
                                  LXSurfaceMemory::Heap);
    if (!o.Mask || !o.Image || !o.SaveUnder) return false;
    RECTL square = {0, 0, w, w};
    if (!d.DeviceAnyBlt(o.Image, colour, nullptr, nullptr, xlate, nullptr, &square, &square, nullptr, nullptr,
                        nullptr, LX_ROP4_COPY, 0, 0))
        return false;
    return LXRotateOverlayImages(o, d.RelativeRotation);
}

} // namespace

ULONG CLXVideoDriver::SetOverlayShape(ULONG index, SURFOBJ* mask, SURFOBJ* colour, XLATEOBJ* xlate,
                                      LONG hot_x, LONG hot_y, LONG x, LONG y) {
    constexpr ULONG kDeclined = 1, kAccepted = 2;
    if (index >= OverlayCount || !Overlays[index].Initialized || !mask || !colour) return kDeclined;
    LXOverlay& o = Overlays[index];
    {
        LXSectionGuard hold(o.Lock);
        HideOverlay(index, TRUE);
        LXFreeOverlayImages(o);
        o.HotSpot = {hot_x, hot_y};
        if (!make_images(*this, o, mask, colour, xlate)) {
            LXFreeOverlayImages(o);
            return kDeclined;
        }
    }
    LONG at_x = 0, at_y = 0;
    GetOverlayPosition(index, &at_x, &at_y);
    // Only the place: a new image of the control is no drag of it, and no scroll.
    CLXVideoDriver::MoveOverlay(index, x == -1 ? at_x : x, y == -1 ? at_y : y);
    return kAccepted;
}
