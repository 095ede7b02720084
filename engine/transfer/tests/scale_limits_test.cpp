// The scaler at the ends of what activation lets through: zooms of 4 percent, of 1000 percent with
// one virtual pixel as large as the panel, and a stretch of a screen fifty times the panel, at 0 and
// 90 degrees, against the literal reference on the whole view. The destination is exactly the
// panel, so a write outside it shows under ASan.
#include "engine/exports.h"
#include "engine/frame_buffer.h"
#include "engine/transfer/transfer.h"
#include "engine/video_driver.h"

#include "support/test_device.h"
#include "test_pixels.h"

#include <gtest/gtest.h>

namespace {

using enginetest::Pixels;

struct Limit {
    const char* name;
    DWORD width, height, orientation;
    DWORD panel_width, panel_height;
    LONG zoom_x, zoom_y;
};

const Limit kLimits[] = {
    {"4 percent", 100, 75, 0, 4, 3, 4, 4},
    {"1000 percent, one virtual pixel", 4, 4, 0, 10, 10, 1000, 1000},
    {"1000 percent", 6, 5, 0, 40, 30, 1000, 1000},
    {"1000 across, 4 down", 8, 200, 0, 40, 8, 1000, 4},
    {"stretched from fifty times", 200, 150, 0, 4, 3, 1, 1},
    {"1000 percent turned", 5, 6, 90, 30, 40, 1000, 1000},
    {"4 percent turned", 80, 100, 90, 3, 4, 4, 4},
};

class ScaleLimits : public testing::Test {
  protected:
    void SetUp() override {
        driver_ = LXGetVideoDriver(1);
        ASSERT_NE(driver_, nullptr);
    }
    void TearDown() override {
        driver_->VirtualFrameBuffer = nullptr;
        LXFreeSurface(driver_->ScaleSurface);
        LXReleaseVideoDriver(driver_);
    }

    CLXVideoDriver* driver_ = nullptr;
    cetest::TestImage image_{"ppc-421-qvga"};
};

TEST_F(ScaleLimits, TheScalerMatchesTheReferenceAtTheZoomLimits) {
    for (const Limit& l : kLimits) {
        SCOPED_TRACE(l.name);
        LXConfiguration& c = driver_->Config;
        c.Bpp = 16;
        c.Width = l.width;
        c.Height = l.height;
        c.Orientation = l.orientation;
        c.ZoomX = l.zoom_x;
        c.ZoomY = l.zoom_y;
        c.PhysicalMode.Width = l.panel_width;
        c.PhysicalMode.Height = l.panel_height;
        c.PhysicalMode.Orientation = 0;
        c.PhysicalMode.Bpp = 16;
        LXSetColourMasks(*driver_, false);
        ASSERT_TRUE(driver_->InitializeView());
        // Black and white in a pattern no block size repeats, and a colour here and there.
        Pixels frame(LONG(l.width), LONG(l.height), 16);
        for (LONG y = 0; y < frame.height(); ++y)
            for (LONG x = 0; x < frame.width(); ++x)
                frame.put(x, y, (x * 7 + y * 3) % 5 == 0 ? 0x1234 : (x + 2 * y) % 3 ? 0xFFFF : 0);
        driver_->VirtualFrameBuffer = &frame.surface;
        ASSERT_TRUE(driver_->SelectTransferRoutines());
        ASSERT_EQ(driver_->FastTransfer, nullptr) << "the scaler, not a fast path";

        Pixels engine(LONG(l.panel_width), LONG(l.panel_height), 16, true);
        for (BYTE& byte : engine.bytes)
            byte = 0xA5;
        Pixels reference = engine;
        RECTL view = {driver_->ViewRect.left, driver_->ViewRect.top, driver_->ViewRect.right,
                      driver_->ViewRect.bottom};
        driver_->ScaleTransfer(&engine.surface, &view);
        LXReferenceScaleTransfer(*driver_, &reference.surface, &view);
        EXPECT_EQ(engine.all(), reference.all());
        // The view covers the panel: no pixel keeps the fill.
        for (ULONG pixel : engine.all())
            EXPECT_NE(pixel, 0xA5A5u);
        driver_->VirtualFrameBuffer = nullptr;
    }
}

} // namespace
