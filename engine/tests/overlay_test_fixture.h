// A driver object over tiny test-owned surfaces for the overlay tests: the frame buffer and the
// panel are plain pixels, and the device's DrvAnyBlt really copies, fills and masks, so the glass
// can be read pixel by pixel.
#pragma once

#include "engine/engine_callbacks.h"
#include "engine/exports.h"
#include "engine/frame_buffer.h"
#include "engine/overlay/overlay.h"
#include "engine/pixel_access.h"
#include "engine/video_driver.h"

#include "support/test_device.h"
#include "test_pixels.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace overlaytest {

using enginetest::Pixels;

// One call that reached the device's DrvAnyBlt.
struct Blit {
    SURFOBJ* target;
    SURFOBJ* source;
    SURFOBJ* mask;
    RECTL target_rect;
    RECTL source_rect; // zero without a source rectangle
    POINTL mask_point;
    ROP4 rop4;
};

inline constexpr ROP4 kSolidFill = 0xF0F0; // the brush's colour everywhere

// Every call is recorded; the engine calls under DeviceLock, the mutex covers the test's reads.
inline std::mutex g_blits_mutex;
inline std::vector<Blit> g_blits;
inline bool g_record = true;

inline std::vector<Blit> blits() {
    std::lock_guard<std::mutex> hold(g_blits_mutex);
    return g_blits;
}
inline void clear_blits() {
    std::lock_guard<std::mutex> hold(g_blits_mutex);
    g_blits.clear();
}

// Copies (0xCCCC), black (0x0000), solid fills (0xF0F0) and the overlay's masked copy (0xCCAA: the
// source where the mask bit is clear, the target where it is set), as the panel's driver does,
// with nearest-pixel stretching and nothing outside either surface.
inline BOOL pixel_any_blt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ*, XLATEOBJ*, POINTL*,
                          RECTL* target_rect, RECTL* source_rect, POINTL* mask_point, BRUSHOBJ* brush,
                          POINTL*, ROP4 rop4, ULONG, ULONG) {
    if (!target_rect) return FALSE;
    if (g_record) {
        std::lock_guard<std::mutex> hold(g_blits_mutex);
        g_blits.push_back({target, source, mask, *target_rect, source_rect ? *source_rect : RECTL{},
                           mask_point ? *mask_point : POINTL{}, rop4});
    }
    const LXPlainPixels* out = target->pvScan0 ? LXPlainPixelsOf(target->iBitmapFormat) : nullptr;
    if (!out) return TRUE;
    const bool copies = rop4 == 0xCCCC || rop4 == 0xCCAA;
    if (copies && (!source || !source->pvScan0 || !source_rect)) return FALSE;
    if (rop4 == 0xCCAA && (!mask || !mask->pvScan0 || !mask_point)) return FALSE;
    const LXPlainPixels* in = copies ? LXPlainPixelsOf(source->iBitmapFormat) : nullptr;
    const LXPlainPixels* bits = rop4 == 0xCCAA ? LXPlainPixelsOf(mask->iBitmapFormat) : nullptr;
    const RECTL& t = *target_rect;
    const LONG tw = t.right - t.left, th = t.bottom - t.top;
    for (LONG y = t.top; y < t.bottom; ++y)
        for (LONG x = t.left; x < t.right; ++x) {
            if (x < 0 || y < 0 || x >= target->sizlBitmap.cx || y >= target->sizlBitmap.cy) continue;
            ULONG value = rop4 == kSolidFill && brush ? brush->iSolidColor : 0;
            if (copies) {
                const RECTL& s = *source_rect;
                LONG sx = s.left + (x - t.left) * (s.right - s.left) / tw;
                LONG sy = s.top + (y - t.top) * (s.bottom - s.top) / th;
                if (sx < 0 || sy < 0 || sx >= source->sizlBitmap.cx || sy >= source->sizlBitmap.cy) continue;
                if (bits &&
                    bits->Get(LXSurfaceRow(mask, mask_point->y + sy - s.top), mask_point->x + sx - s.left))
                    continue;
                value = in->Get(LXSurfaceRow(source, sy), sx);
            } else if (rop4 != 0x0000 && rop4 != kSolidFill) {
                continue;
            }
            out->Put(LXSurfaceRow(target, y), x, value);
        }
    return TRUE;
}

// A virtual screen and the panel under it.
struct View {
    DWORD width, height, orientation;
    DWORD panel_width, panel_height, panel_orientation;
    LONG zoom;
};

inline constexpr ULONG kBpp = 32;

class OverlayTest : public testing::Test {
  protected:
    void SetUp() override {
        g_record = true;
        clear_blits();
        driver_ = LXGetVideoDriver(LX_DEVICE_INTERNAL);
        ASSERT_NE(driver_, nullptr);
        driver_->DeviceTable.Table.DrvAnyBlt = pixel_any_blt;
        driver_->PrimarySurface = LXCreateSurface(static_cast<DHSURF>(driver_), static_cast<DHPDEV>(driver_),
                                                  nullptr, 0, 0, 0, LXSurfaceMemory::None);
        ASSERT_NE(driver_->PrimarySurface, nullptr);
    }
    void TearDown() override {
        driver_->DestroyOverlays();
        driver_->VirtualFrameBuffer = nullptr;
        driver_->DeviceSurface = nullptr;
        driver_->RenderTarget = nullptr;
        LXFreeSurface(driver_->PrimarySurface);
        LXFreeSurface(driver_->ScaleSurface);
        LXReleaseVideoDriver(driver_);
    }

    // VIEW's configuration over fresh pixels, the frame buffer numbered 1000 * y + x and the panel
    // 0xEE0000 + 100 * y + x, then the first drawing's activation, which makes the overlays.
    void activate(const View& view) {
        LXConfiguration& c = driver_->Config;
        c.Bpp = c.PhysicalMode.Bpp = kBpp;
        c.Width = view.width;
        c.Height = view.height;
        c.Orientation = view.orientation;
        c.ZoomX = c.ZoomY = view.zoom;
        c.PhysicalMode.Width = view.panel_width;
        c.PhysicalMode.Height = view.panel_height;
        c.PhysicalMode.Orientation = view.panel_orientation;
        c.LogicalPixelsX = c.LogicalPixelsY = 96;
        frame_ = std::make_unique<Pixels>(LONG(view.width), LONG(view.height), kBpp);
        panel_ = std::make_unique<Pixels>(LONG(view.panel_width), LONG(view.panel_height), kBpp);
        for (LONG y = 0; y < frame_->height(); ++y)
            for (LONG x = 0; x < frame_->width(); ++x)
                frame_->put(x, y, ULONG(y * 1000 + x));
        for (LONG y = 0; y < panel_->height(); ++y)
            for (LONG x = 0; x < panel_->width(); ++x)
                panel_->put(x, y, ULONG(0xEE0000 + y * 100 + x));
        driver_->VirtualFrameBuffer = &frame_->surface;
        driver_->DeviceSurface = &panel_->surface;
        LXSetColourMasks(*driver_, false);
        driver_->Activated = FALSE;
        ASSERT_TRUE(driver_->ActivateVirtualScreen(FALSE, driver_->PrimarySurface));
        ASSERT_EQ(driver_->OverlayCount, 2u);
        clear_blits();
    }

    // A W x W shape: colour BASE + 10 * y + x, transparent (mask bit set) where CLEAR says.
    struct Shape {
        Shape(LONG w, ULONG base, std::vector<POINT> clear = {}) : mask(w, w, 1), colour(w, w, kBpp) {
            for (LONG y = 0; y < w; ++y)
                for (LONG x = 0; x < w; ++x) {
                    mask.put(x, y, 0);
                    colour.put(x, y, base + ULONG(10 * y + x));
                }
            for (POINT p : clear)
                mask.put(p.x, p.y, 1);
        }
        bool transparent(LONG x, LONG y) const { return mask.get(x, y) != 0; }
        Pixels mask, colour;
    };

    ULONG set_shape(ULONG index, Shape& shape, LONG hot_x, LONG hot_y, LONG x, LONG y) {
        return driver_->SetOverlayShape(index, &shape.mask.surface, &shape.colour.surface, nullptr, hot_x,
                                        hot_y, x, y);
    }
    // What the overlay thread does on a wake-up, in the test's thread.
    void redraw(ULONG index) {
        LXOverlay& o = driver_->Overlays[index];
        LXSectionGuard hold(o.Lock);
        driver_->HideOverlay(index, TRUE);
        driver_->ShowOverlay(index, TRUE);
    }
    // A shape placed at (X, Y) with its hot spot, enabled and drawn.
    void show(ULONG index, Shape& shape, LONG hot_x, LONG hot_y, LONG x, LONG y) {
        ASSERT_EQ(set_shape(index, shape, hot_x, hot_y, x, y), 2u);
        driver_->SetOverlayEnabled(LONG(index), TRUE);
        ASSERT_TRUE(driver_->Overlays[index].Visible);
    }

    // The blits that saved or restored overlay INDEX, or drew it.
    size_t blits_of(ULONG index) const {
        const LXOverlay& o = driver_->Overlays[index];
        size_t n = 0;
        for (const Blit& b : blits())
            if (b.target == o.SaveUnder || b.source == o.SaveUnder || b.source == o.RotatedImage) ++n;
        return n;
    }

    CLXVideoDriver* driver_ = nullptr;
    std::unique_ptr<Pixels> frame_, panel_;
    cetest::TestImage image_{"ppc-421-qvga"};
};

} // namespace overlaytest
