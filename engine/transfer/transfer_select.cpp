// The choice of the transfer routines once per activation: direct rendering, a fast path for an
// unscaled view, or the scaler; and the plain copy, the fast path of the unturned view.
#include "engine/engine_callbacks.h"
#include "engine/frame_buffer.h"
#include "engine/pixel_access.h"
#include "engine/transfer/transfer_tables.h"
#include "engine/video_driver.h"
#include "engine/zoom_limits.h"

namespace {

constexpr ROP4 kSourceCopy = 0xCCCC;

struct FastPath {
    LONG Rotation;
    LONG ZoomX;
    LONG ZoomY;
    ULONG Bpp;
    LXTransferRoutine Routine;
    BOOL NeedsScaleSurface;
};

using D = CLXVideoDriver;
// Searched from the top: rotation 0 first, and within a rotation by rising depth. The row of
// zeros ends it.
constexpr FastPath FastPathTable[] = {
    {0, 100, 100, 1, D::PlainCopy, 0},
    {0, 100, 100, 2, D::PlainCopy, 0},
    {0, 100, 100, 4, D::PlainCopy, 0},
    {0, 100, 100, 8, D::PlainCopy, 0},
    {0, 100, 100, 16, D::PlainCopy, 0},
    {0, 100, 100, 24, D::PlainCopy, 0},
    {0, 100, 100, 32, D::PlainCopy, 0},
    {90, 100, 100, 1, D::Rotate90<1>, 1},
    {90, 100, 100, 2, D::Rotate90<2>, 1},
    {90, 100, 100, 4, D::Rotate90<4>, 1},
    {90, 100, 100, 8, D::Rotate90<8>, 1},
    {90, 100, 100, 16, D::Rotate90<16>, 1},
    {90, 100, 100, 24, D::Rotate90<24>, 1},
    {90, 100, 100, 32, D::Rotate90<32>, 1},
    {180, 100, 100, 1, D::Rotate180<1>, 1},
    {180, 100, 100, 2, D::Rotate180<2>, 1},
    {180, 100, 100, 4, D::Rotate180<4>, 1},
    {180, 100, 100, 8, D::Rotate180<8>, 1},
    {180, 100, 100, 16, D::Rotate180<16>, 1},
    {180, 100, 100, 24, D::Rotate180<24>, 1},
    {180, 100, 100, 32, D::Rotate180<32>, 1},
    {270, 100, 100, 1, D::Rotate270<1>, 1},
    {270, 100, 100, 2, D::Rotate270<2>, 1},
    {270, 100, 100, 4, D::Rotate270<4>, 1},
    {270, 100, 100, 8, D::Rotate270<8>, 1},
    {270, 100, 100, 16, D::Rotate270<16>, 1},
    {270, 100, 100, 24, D::Rotate270<24>, 1},
    {270, 100, 100, 32, D::Rotate270<32>, 1},
    {0, 0, 0, 0, nullptr, 0},
};

const FastPath* fast_path(LONG rotation, LONG zoom_x, LONG zoom_y, ULONG bpp) {
    for (const FastPath* row = FastPathTable; row->Routine; ++row)
        if (row->Rotation == rotation && row->ZoomX == zoom_x && row->ZoomY == zoom_y && row->Bpp == bpp)
            return row;
    return nullptr;
}

// GWES can draw straight onto the device's surface: same size and orientation, no scaling, and no
// external display that needs the virtual frame buffer (as the touch pad's picture source, or
// beside a turned panel). The depths may differ; the device converts them as it draws.
bool renders_direct(const CLXVideoDriver& d) {
    const LXConfiguration& c = d.Config;
    bool touch_pad_elsewhere =
        d.DeviceType == LX_DEVICE_INTERNAL && (c.Options & LX_OPTION_TOUCHPAD) && c.ExtDisplayDevice != 0;
    return c.Orientation == c.PhysicalMode.Orientation && c.Width == c.PhysicalMode.Width &&
           c.Height == c.PhysicalMode.Height && !d.Scaling && !touch_pad_elsewhere &&
           (c.ExtDisplayDevice == 0 || c.PhysicalMode.Orientation == 0);
}

// The frame buffer the last PDEV mapped holds the configured screen. A record applied to a running
// driver (escape 425001) may name a size or depth that only a new PDEV would map.
bool frame_buffer_holds(const CLXVideoDriver& d) {
    const SURFOBJ* buffer = d.VirtualFrameBuffer;
    const LXConfiguration& c = d.Config;
    const ULONG bytes = LXSurfaceSize(c.Width, c.Height, c.Bpp);
    if (!buffer || !buffer->pvScan0 || bytes == 0) return false;
    const LONGLONG stride = buffer->lDelta < 0 ? -LONGLONG(buffer->lDelta) : LONGLONG(buffer->lDelta);
    return buffer->sizlBitmap.cx == LONG(c.Width) && buffer->sizlBitmap.cy == LONG(c.Height) &&
           stride >= LONGLONG(LXRowSize(c.Width, c.Bpp)) && buffer->cjBits >= bytes;
}

// The ratios this activation computed, on the panel's sides under the virtual axes.
bool ratios_run(const CLXVideoDriver& d) {
    return LXRatioRuns(d.ScaleXNum, d.ScaleXDen, d.TargetWidth) &&
           LXRatioRuns(d.ScaleYNum, d.ScaleYDen, d.TargetHeight);
}

// ScaleSurface at the panel's size in the virtual screen's format. One of the same format and byte
// size is reused, laid out afresh bottom-up for the panel's width and height.
bool fit_scale_surface(CLXVideoDriver& d) {
    const ULONG width = d.Config.PhysicalMode.Width, height = d.Config.PhysicalMode.Height;
    const ULONG format = LXFormatOfBpp(d.Config.Bpp);
    const ULONG bytes = LXSurfaceSize(width, height, d.Config.Bpp);
    SURFOBJ* kept = d.ScaleSurface;
    if (kept && bytes != 0 && kept->pvBits && kept->cjBits == bytes && kept->iBitmapFormat == format) {
        const ULONG row = LXRowSize(width, d.Config.Bpp);
        kept->sizlBitmap = {LONG(width), LONG(height)};
        kept->pvScan0 = static_cast<BYTE*>(kept->pvBits) + static_cast<ptrdiff_t>(height - 1) * row;
        kept->lDelta = -LONG(row);
        return true;
    }
    LXFreeSurface(d.ScaleSurface);
    if (bytes == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    d.ScaleSurface = LXCreateSurface(nullptr, d.DevicePdev, d.GwesDevice, LONG(width), LONG(height), format,
                                     LXSurfaceMemory::Heap);
    return d.ScaleSurface != nullptr;
}

} // namespace

BOOL CLXVideoDriver::SelectTransferRoutines() {
    FastTransfer = nullptr;
    ReadPixel = nullptr;
    WritePixel = nullptr;
    LXForgetRealizedColours(*this); // the palette may have changed since the last activation
    // A driver never trusts the record: what it cannot run is refused before anything is drawn. A
    // depth GWES has no format for has no routines, even where GWES would draw on the panel itself.
    if (LXFormatOfBpp(Config.Bpp) == 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!frame_buffer_holds(*this) || !ratios_run(*this)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }

    if (renders_direct(*this)) {
        RenderTarget = DeviceSurface;
        LXFreeSurface(ScaleSurface);
        return TRUE;
    }

    RenderTarget = VirtualFrameBuffer;
    ScaleTables.Kernels = LXBestScaleKernels(); // the rotations' tiles as much as the scaler's
    if (!LXChoosePixelRoutines(*this, Config.Bpp)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }

    if (const FastPath* row = fast_path(RelativeRotation, Config.ZoomX, Config.ZoomY, Config.Bpp)) {
        FastTransfer = row->Routine;
        if (!row->NeedsScaleSurface) {
            LXFreeSurface(ScaleSurface);
            return TRUE;
        }
    }
    if (!fit_scale_surface(*this)) return FALSE;
    if (!FastTransfer) LXPrepareScaleTables(*this);
    return TRUE;
}

// Pans without scaling: the device copies the view's part of the frame buffer, converting the
// depth as it goes.
void CLXVideoDriver::PlainCopy(CLXVideoDriver* driver, SURFOBJ* destination, SURFOBJ* frame_buffer,
                               const RECTL* rect) {
    RECTL source = *rect;
    RECTL target = {rect->left - driver->ViewRect.left, rect->top - driver->ViewRect.top,
                    rect->right - driver->ViewRect.left, rect->bottom - driver->ViewRect.top};
    driver->DeviceAnyBlt(destination, frame_buffer, nullptr, nullptr, LXTrivialTranslation(), nullptr,
                         &target, &source, nullptr, nullptr, nullptr, kSourceCopy, 0, DDI_BLT_NORMAL);
}
