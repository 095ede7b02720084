// scale_oracle VIRTUAL.png ORIENTATION ZOOM GLASS.png: the glass of the unturned 240 x 320 16-bit
// panel as the literal reference transfer makes it of a 16-bit virtual screen (the picture of
// VIRTUAL.png) at ORIENTATION and ZOOM percent: the scaled view where it lands, black elsewhere.
// The scenario test compares it with what the device's glass shows.
#include "engine/exports.h"
#include "engine/frame_buffer.h"
#include "engine/transfer/transfer.h"
#include "engine/video_driver.h"

#include "sim/png.h"
#include "support/test_device.h"

#include <platform/hardware/pixels.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr LONG kPanelWidth = 240, kPanelHeight = 320;
constexpr ULONG kBpp = 16;

// 16-bit top-down pixels behind a SURFOBJ.
struct Surface {
    Surface(LONG width, LONG height) : pixels(size_t(width) * size_t(height)) {
        record.sizlBitmap = {width, height};
        record.iBitmapFormat = LXFormatOfBpp(kBpp);
        record.cjBits = ULONG(pixels.size() * 2);
        record.pvBits = record.pvScan0 = pixels.data();
        record.lDelta = LONG(LXRowSize(ULONG(width), kBpp));
    }
    std::vector<uint16_t> pixels;
    SURFOBJ record{};
};

int fail(const std::string& why) {
    std::fprintf(stderr, "scale_oracle: %s\n", why.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) return fail("usage: scale_oracle VIRTUAL.png ORIENTATION ZOOM GLASS.png");
    std::string error;
    auto shot = cesim::read_png(argv[1], error);
    if (!shot) return fail(error);

    cetest::TestImage image;
    CLXVideoDriver* driver = LXGetVideoDriver(LX_DEVICE_INTERNAL);
    if (!driver) return fail("no driver object");
    LXConfiguration& c = driver->Config;
    c.Width = DWORD(shot->width);
    c.Height = DWORD(shot->height);
    c.Orientation = DWORD(std::atoi(argv[2]));
    c.ZoomX = c.ZoomY = std::atoi(argv[3]);
    c.Bpp = kBpp;
    c.LogicalPixelsX = c.LogicalPixelsY = 96;
    c.PhysicalMode = {sizeof(LXVideoMode), LX_OUTPUT_INTERNAL, kPanelWidth, kPanelHeight, 0, kBpp, 60};

    // The shot widened each 5-6-5 channel; narrowing gives the frame buffer's own pixels back.
    Surface frame(shot->width, shot->height);
    for (size_t i = 0; i < frame.pixels.size(); ++i)
        frame.pixels[i] = uint16_t(cehw::rgb_to_565(shot->pixels[i]));
    Surface glass(kPanelWidth, kPanelHeight);
    driver->VirtualFrameBuffer = &frame.record;
    LXSetColourMasks(*driver, false);
    driver->InitializeView();
    if (!driver->SelectTransferRoutines()) return fail("no transfer routines for this screen");
    RECTL view = {driver->ViewRect.left, driver->ViewRect.top, driver->ViewRect.right,
                  driver->ViewRect.bottom};
    LXReferenceScaleTransfer(*driver, &glass.record, &view);
    driver->VirtualFrameBuffer = nullptr;
    LXFreeSurface(driver->ScaleSurface);
    LXReleaseVideoDriver(driver);

    cesim::Picture out{kPanelWidth, kPanelHeight, std::vector<uint32_t>(glass.pixels.size())};
    for (size_t i = 0; i < glass.pixels.size(); ++i)
        out.pixels[i] = cehw::rgb_of_565(glass.pixels[i]);
    if (!cesim::write_png(argv[4], out, error)) return fail(error);
    return 0;
}
