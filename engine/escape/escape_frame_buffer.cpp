// Escapes for clients that reach the virtual frame buffer themselves: its mapping's name, its
// geometry, and the game API's record of frame memory.
#include "config/escape_codes.h"
#include "engine/escape/escape_handlers.h"
#include "engine/frame_buffer.h"

#include <ce/escape.h>

namespace {

struct GxFormatRow {
    ULONG bpp;
    ULONG format;
};
constexpr GxFormatRow kGxFormats[] = {
    {12, GX_FORMAT_DIRECT | GX_FORMAT_444}, {15, GX_FORMAT_DIRECT | GX_FORMAT_555},
    {16, GX_FORMAT_DIRECT | GX_FORMAT_565}, {24, GX_FORMAT_DIRECT | GX_FORMAT_888},
    {32, GX_FORMAT_DIRECT | GX_FORMAT_888},
};

} // namespace

ULONG LXGxFormatOfBpp(ULONG bpp) {
    for (const GxFormatRow& row : kGxFormats)
        if (row.bpp == bpp) return row.format;
    return GX_FORMAT_PALETTE;
}

// The output holds the whole name and its terminating zero, or nothing is written.
ULONG LXEscapeFrameBufferName(CLXVideoDriver& driver, const LXEscapeCall& call) {
    LPCWSTR name = LXFrameBufferName(driver.DeviceType);
    ULONG bytes = (ULONG(lstrlenW(name)) + 1) * sizeof(WCHAR);
    if (!call.Out || call.OutSize < bytes) return LXEscapeInvalid();
    std::memcpy(call.Out, name, bytes);
    return 1;
}

ULONG LXEscapeFrameBufferGeometry(CLXVideoDriver& driver, const LXEscapeCall& call) {
    const LXConfiguration& config = driver.Config;
    const SURFOBJ* frame = driver.VirtualFrameBuffer;
    LXFrameBufferGeometry geometry{};
    geometry.Width = config.Width;
    geometry.Height = config.Height;
    geometry.BytesPerPixel = config.Bpp >= 8 ? config.Bpp / 8 : 0;
    geometry.Stride = frame ? frame->lDelta : 0;
    geometry.Bpp = config.Bpp;
    geometry.Format = LXGxFormatOfBpp(config.Bpp);
    LXEscapeWrite(call.Out, geometry);
    return 1;
}

// The device's own answer over a zeroed record; with direct access granted, the frame buffer in
// its place, so a game draws into the virtual screen and asks for its refresh with 425222.
ULONG LXEscapeGxInfo(CLXVideoDriver& driver, const LXEscapeCall& call) {
    std::memset(call.Out, 0, GXDEVICEINFO_SIZE);
    LXEscapeWrite(call.Out, LONG(GXDEVICEINFO_VERSION));
    driver.DeviceEscape(call.Surface, call.Code, call.InSize, call.In, GXDEVICEINFO_SIZE, call.Out);

    const SURFOBJ* frame = driver.VirtualFrameBuffer;
    if (!driver.DirectAccess || !frame || driver.RenderTarget != frame) return 1;
    // The record carries a 32-bit address; a build with wider pointers keeps the device's answer.
    if constexpr (sizeof(GXDeviceInfo) != GXDEVICEINFO_SIZE) return 1;
    GXDeviceInfo info = LXEscapeRead<GXDeviceInfo>(call.Out);
    ULONG bpp = LXBppOfFormat(frame->iBitmapFormat);
    info.Version = GXDEVICEINFO_VERSION;
    info.FrameBuffer = frame->pvScan0;
    info.Stride = ULONG(frame->lDelta);
    info.Width = ULONG(frame->sizlBitmap.cx);
    info.Height = ULONG(frame->sizlBitmap.cy);
    info.Bpp = bpp;
    info.Format = LXGxFormatOfBpp(bpp);
    info.Reserved124 = 0;
    info.Reserved128 = 0;
    LXEscapeWrite(call.Out, info);
    return 1;
}
