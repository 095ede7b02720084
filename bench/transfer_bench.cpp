// The transfers of a 640 x 480 virtual screen onto a 240 x 320 and a 480 x 640 panel: the plain
// copy (and the stand-in device's row copy it amounts to), the unscaled rotations, the scaler and
// its literal reference, one full-screen DrvBitBlt through the whole refresh path, beside libyuv
// and pixman doing the same work. Each case reports its time per frame and its ratio to a memcpy
// of the same source bytes measured in the same run (counter x_memcpy); for DrvBitBlt the bytes
// of the whole virtual screen. A table at the end puts each case of the speed goals beside its
// best reference and its bound (medians, with --benchmark_repetitions).
#include "engine/exports.h"
#include "engine/frame_buffer.h"
#include "engine/transfer/transfer.h"
#include "engine/video_driver.h"

#include "support/test_device.h"

#include <ce/modules.h>

#include <benchmark/benchmark.h>
#include <libyuv/rotate.h>
#include <libyuv/rotate_argb.h>
#include <libyuv/scale.h>
#include <libyuv/scale_argb.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using D = CLXVideoDriver;

constexpr LONG kVirtualWidth = 640, kVirtualHeight = 480;
struct Panel {
    LONG width, height;
};
constexpr Panel kPanels[] = {{240, 320}, {480, 640}};

// The median time of a memcpy of BYTES, warm, in seconds: at least 101 copies over at least
// 20 ms, so that one slow copy does not move the anchor.
double memcpy_seconds(size_t bytes) {
    std::vector<BYTE> from(bytes, 0x5A), to(bytes);
    std::vector<double> times;
    const auto until = Clock::now() + std::chrono::milliseconds(20);
    while (times.size() < 101 || Clock::now() < until) {
        auto start = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    auto middle = times.begin() + std::ptrdiff_t(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}

// Runs WORK once per iteration and reports time per frame and the ratio to memcpy of BYTES.
template <class Work> void measure(benchmark::State& state, size_t bytes, Work&& work) {
    const double anchor = memcpy_seconds(bytes);
    work();
    auto start = Clock::now();
    for (auto _ : state) {
        work();
        benchmark::ClobberMemory();
    }
    double per_frame =
        std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
    state.counters["us_frame"] = per_frame * 1e6;
    state.counters["x_memcpy"] = per_frame / anchor;
    state.counters["memcpy_us"] = anchor * 1e6;
}

// Pixels behind a SURFOBJ, top-down like the frame buffer or bottom-up like ScaleSurface.
struct Pixels {
    Pixels(LONG width, LONG height, ULONG bpp, bool bottom_up)
        : row(LXRowSize(ULONG(width), bpp)), bytes(size_t(row) * size_t(height)) {
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = BYTE(i * 2654435761u >> 13);
        surface.sizlBitmap = {width, height};
        surface.iBitmapFormat = LXFormatOfBpp(bpp);
        surface.cjBits = ULONG(bytes.size());
        surface.pvBits = bytes.data();
        surface.pvScan0 = bottom_up ? bytes.data() + size_t(row) * size_t(height - 1) : bytes.data();
        surface.lDelta = bottom_up ? -LONG(row) : LONG(row);
    }
    ULONG row;
    std::vector<BYTE> bytes;
    SURFOBJ surface{};
};

// What a simple device does: source copies between surfaces of one format and solid fills
// (PATCOPY with the brush's colour), row by row, no conversion.
BOOL device_blt(SURFOBJ* target, SURFOBJ* source, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, POINTL*, RECTL* to,
                RECTL* from, POINTL*, BRUSHOBJ* brush, POINTL*, ROP4 rop4, ULONG, ULONG) {
    const ULONG bpp = target->iBitmapFormat == BMF_32BPP ? 4 : target->iBitmapFormat == BMF_16BPP ? 2 : 1;
    const LONG width = to->right - to->left, height = to->bottom - to->top;
    auto row = [](SURFOBJ* s, LONG y, LONG x, ULONG size) {
        return static_cast<BYTE*>(s->pvScan0) + ptrdiff_t(y) * s->lDelta + ptrdiff_t(x) * size;
    };
    if (rop4 == 0xF0F0) {
        // The first row filled pixel by pixel, the others copied from it.
        const ULONG colour = brush ? brush->iSolidColor : 0;
        BYTE* first = row(target, to->top, to->left, bpp);
        if (height <= 0) return TRUE;
        if (bpp == 4)
            std::fill_n(reinterpret_cast<DWORD*>(first), width, DWORD(colour));
        else if (bpp == 2)
            std::fill_n(reinterpret_cast<WORD*>(first), width, WORD(colour));
        else
            std::memset(first, int(colour & 0xFF), size_t(width));
        for (LONG y = 1; y < height; ++y)
            std::memcpy(row(target, to->top + y, to->left, bpp), first, size_t(width) * bpp);
        return TRUE;
    }
    if (rop4 != 0xCCCC || !source || !from) return FALSE;
    for (LONG y = 0; y < height; ++y)
        std::memcpy(row(target, to->top + y, to->left, bpp), row(source, from->top + y, from->left, bpp),
                    size_t(width) * bpp);
    return TRUE;
}

// The device's own display driver's entry table (DDI.DLL), enabled once.
const DRVENABLEDATA& device_table() {
    static const DRVENABLEDATA table = [] {
        DRVENABLEDATA entries{};
        HMODULE module = LoadLibraryW(u"DDI.DLL");
        auto enable = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddressW(module, u"DrvEnableDriver"));
        static ENGCALLBACKS callbacks{};
        if (!enable || !enable(DDI_ENGINE_VERSION_5, sizeof entries, &entries, &callbacks))
            return DRVENABLEDATA{};
        return entries;
    }();
    return table;
}

// The device's own colour realisation.
PFN_DrvRealizeColor device_realize() {
    return device_table().DrvRealizeColor;
}

// A palette as a device has it: a 6 x 7 x 6 colour cube and greys, as colour references.
ULONG* real_palette() {
    static ULONG entries[256] = {};
    for (ULONG i = 0; i < 252; ++i) {
        const ULONG r = i / 42 * 51, g = i / 6 % 7 * 255 / 6, b = i % 6 * 51;
        entries[i] = r | g << 8 | b << 16;
    }
    for (ULONG i = 252; i < 256; ++i)
        entries[i] = (i - 252) * 0x404040u + 0x202020u;
    return entries;
}

// The device image the driver object needs, made once beside the build.
void ensure_device() {
    static std::unique_ptr<cetest::TestImage> image;
    if (image) return;
    if (!std::getenv("CE_BUILD_DIR")) {
        auto build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
        setenv("CE_BUILD_DIR", build.c_str(), 0);
    }
    image = std::make_unique<cetest::TestImage>("ppc-421-qvga");
}

// A driver object showing the 640 x 480 frame buffer at ANGLE and ZOOM on PANEL (upright), with
// its routines chosen as an activation does. The destination is what the refresh path gives the
// routine: the device's top-down surface for the plain copy, else the bottom-up ScaleSurface.
class Scene {
  public:
    Scene(ULONG bpp, DWORD angle, LONG zoom, Panel panel, DWORD darken = 0, bool palette = false,
          Panel screen = {kVirtualWidth, kVirtualHeight})
        : frame_(screen.width, screen.height, bpp, false),
          panel_(panel.width, panel.height, bpp, angle != 0 || zoom != 100) {
        ensure_device();
        driver_ = LXGetVideoDriver(1);
        driver_->DeviceTable.Table.DrvAnyBlt = device_blt;
        if (palette) {
            driver_->DeviceTable.Table.DrvRealizeColor = device_realize();
            driver_->PaletteCopy = real_palette();
            driver_->PaletteSize = 256;
        }
        LXConfiguration& c = driver_->Config;
        c.Bpp = bpp;
        c.Width = DWORD(screen.width);
        c.Height = DWORD(screen.height);
        c.Orientation = angle;
        c.ZoomX = c.ZoomY = zoom;
        c.Darken = darken;
        c.PhysicalMode.Width = DWORD(panel.width);
        c.PhysicalMode.Height = DWORD(panel.height);
        c.PhysicalMode.Orientation = 0;
        c.PhysicalMode.Bpp = bpp;
        c.ExtDisplayDevice = 2000; // never direct: the copy goes through the frame buffer
        LXSetColourMasks(*driver_, false);
        driver_->InitializeView();
        driver_->VirtualFrameBuffer = &frame_.surface;
        ok_ = driver_->SelectTransferRoutines();
        view_ = {driver_->ViewRect.left, driver_->ViewRect.top, driver_->ViewRect.right,
                 driver_->ViewRect.bottom};
    }
    ~Scene() {
        driver_->PaletteCopy = nullptr;
        driver_->PaletteSize = 0;
        driver_->VirtualFrameBuffer = nullptr;
        driver_->RenderTarget = nullptr;
        LXFreeSurface(driver_->ScaleSurface);
        LXReleaseVideoDriver(driver_);
    }
    bool ok() const { return ok_; }
    // The frame buffer's bytes that the view covers.
    size_t view_bytes() const {
        return size_t(view_.right - view_.left) * size_t(view_.bottom - view_.top) * driver_->Config.Bpp / 8;
    }
    void fast() { driver_->FastTransfer(driver_, &panel_.surface, &frame_.surface, &view_); }
    void scaled() { driver_->ScaleTransfer(&panel_.surface, &view_); }
    // The view's rectangle in squares of SIDE virtual pixels, one transfer each.
    void scaled_in_squares(LONG side) {
        for (LONG y = view_.top; y < view_.bottom; y += side)
            for (LONG x = view_.left; x < view_.right; x += side) {
                RECTL square{x, y, std::min(x + side, view_.right), std::min(y + side, view_.bottom)};
                driver_->ScaleTransfer(&panel_.surface, &square);
            }
    }
    void reference() { LXReferenceScaleTransfer(*driver_, &panel_.surface, &view_); }
    bool has_fast() const { return driver_->FastTransfer != nullptr; }

  private:
    Pixels frame_, panel_;
    CLXVideoDriver* driver_ = nullptr;
    bool ok_ = false;
    RECTL view_{};
};

void fast_case(benchmark::State& state, ULONG bpp, DWORD angle) {
    Scene scene(bpp, angle, 100, kPanels[state.range(0)]);
    if (!scene.ok() || !scene.has_fast()) return state.SkipWithError("no fast path");
    measure(state, scene.view_bytes(), [&] { scene.fast(); });
}

// The stand-in device's own work in the plain copy: its row-by-row copy of the view's rectangle,
// without the driver object around it.
void PlainCopyRowsAlone16(benchmark::State& state) {
    const Panel panel = kPanels[state.range(0)];
    Pixels frame(kVirtualWidth, kVirtualHeight, 16, false), target(panel.width, panel.height, 16, false);
    RECTL rect{0, 0, panel.width, panel.height};
    measure(state, size_t(panel.width) * size_t(panel.height) * 2, [&] {
        device_blt(&target.surface, &frame.surface, nullptr, nullptr, nullptr, nullptr, &rect, &rect, nullptr,
                   nullptr, nullptr, 0xCCCC, 0, 0);
    });
}
void PlainCopy32(benchmark::State& state) {
    fast_case(state, 32, 0);
}
void PlainCopy16(benchmark::State& state) {
    fast_case(state, 16, 0);
}
// A 640 x 480 screen at 90 degrees on an upright panel: a quarter turn.
void Rotate90At8(benchmark::State& state) {
    fast_case(state, 8, 90);
}
void Rotate90At16(benchmark::State& state) {
    fast_case(state, 16, 90);
}
void Rotate90At32(benchmark::State& state) {
    fast_case(state, 32, 90);
}
// A screen WIDTH x 480 at 16 bits turned onto a 480 x WIDTH panel: rows a power of two apart at
// 1024 and 2048, beside 1040 and 2064.
void Rotate90At16Wide(benchmark::State& state) {
    const LONG width = LONG(state.range(0));
    Scene scene(16, 90, 100, {480, width}, 0, false, {width, 480});
    if (!scene.ok() || !scene.has_fast()) return state.SkipWithError("no fast path");
    measure(state, scene.view_bytes(), [&] { scene.fast(); });
}
void Rotate270At8(benchmark::State& state) {
    fast_case(state, 8, 270);
}
void Rotate270At16(benchmark::State& state) {
    fast_case(state, 16, 270);
}
void Rotate270At32(benchmark::State& state) {
    fast_case(state, 32, 270);
}
void Rotate180At8(benchmark::State& state) {
    fast_case(state, 8, 180);
}
void Rotate180At16(benchmark::State& state) {
    fast_case(state, 16, 180);
}
void Rotate180At32(benchmark::State& state) {
    fast_case(state, 32, 180);
}

void scale_case(benchmark::State& state, ULONG bpp, LONG zoom, bool reference, DWORD darken = 0) {
    Scene scene(bpp, 90, zoom, kPanels[state.range(0)], darken);
    if (!scene.ok()) return state.SkipWithError("no routines");
    measure(state, scene.view_bytes(), [&] { reference ? scene.reference() : scene.scaled(); });
}

void Scale50At16(benchmark::State& state) {
    scale_case(state, 16, 50, false);
}
void Scale75At16(benchmark::State& state) {
    scale_case(state, 16, 75, false);
}
void Scale50At32(benchmark::State& state) {
    scale_case(state, 32, 50, false);
}
void Scale75At32(benchmark::State& state) {
    scale_case(state, 32, 75, false);
}
// Black-and-white greys darkened by half; the frame's pixels are mostly other colours.
void Scale50At16Darkened(benchmark::State& state) {
    scale_case(state, 16, 50, false, 50);
}
void Scale50At8(benchmark::State& state) {
    scale_case(state, 8, 50, false);
}
void Scale75At8(benchmark::State& state) {
    scale_case(state, 8, 75, false);
}
// An 8-bit screen on a palette device: a busy picture of every palette colour, averaged and
// realised through the device's nearest-colour search.
void Scale50At8Palette(benchmark::State& state) {
    Scene scene(8, 90, 50, kPanels[state.range(0)], 0, true);
    if (!scene.ok()) return state.SkipWithError("no routines");
    measure(state, scene.view_bytes(), [&] { scene.scaled(); });
}
// The whole view at half size as 16 x 16 refreshes, one transfer each, against the bytes of the
// view: what many small drawing calls cost beside one full refresh.
void Scale50At16InSquares(benchmark::State& state) {
    Scene scene(16, 90, 50, kPanels[state.range(0)]);
    if (!scene.ok()) return state.SkipWithError("no routines");
    measure(state, scene.view_bytes(), [&] { scene.scaled_in_squares(16); });
}
// A screen WIDTH x 3/4 WIDTH (1024 x 768, 1600 x 1200) fitted onto the 480 x 640 panel, turned:
// the general blocks (5/8: 2 and 3 lines; 2/5: 3 lines).
void fit_case(benchmark::State& state, ULONG bpp) {
    const LONG width = LONG(state.range(0));
    Scene scene(bpp, 90, LX_ZOOM_FIT_WIDTH, kPanels[1], 0, false, {width, width * 3 / 4});
    if (!scene.ok()) return state.SkipWithError("no routines");
    measure(state, scene.view_bytes(), [&] { scene.scaled(); });
}
void FitAt16(benchmark::State& state) {
    fit_case(state, 16);
}
void FitAt32(benchmark::State& state) {
    fit_case(state, 32);
}
void Scale50At16Reference(benchmark::State& state) {
    scale_case(state, 16, 50, true);
}
void Scale75At16Reference(benchmark::State& state) {
    scale_case(state, 16, 75, true);
}

#define LX_PANELS ->Arg(0)->Arg(1)
BENCHMARK(PlainCopy16) LX_PANELS;
BENCHMARK(PlainCopyRowsAlone16) LX_PANELS;
BENCHMARK(PlainCopy32) LX_PANELS;
BENCHMARK(Rotate90At8) LX_PANELS;
BENCHMARK(Rotate90At16) LX_PANELS;
BENCHMARK(Rotate90At32) LX_PANELS;
BENCHMARK(Rotate90At16Wide)->Arg(1024)->Arg(1040)->Arg(2048)->Arg(2064);
BENCHMARK(Rotate270At8) LX_PANELS;
BENCHMARK(Rotate270At16) LX_PANELS;
BENCHMARK(Rotate270At32) LX_PANELS;
BENCHMARK(Rotate180At8) LX_PANELS;
BENCHMARK(Rotate180At16) LX_PANELS;
BENCHMARK(Rotate180At32) LX_PANELS;
BENCHMARK(Scale50At16) LX_PANELS;
BENCHMARK(Scale75At16) LX_PANELS;
BENCHMARK(Scale50At32) LX_PANELS;
BENCHMARK(Scale75At32) LX_PANELS;
BENCHMARK(Scale50At16Darkened) LX_PANELS;
BENCHMARK(Scale50At8) LX_PANELS;
BENCHMARK(Scale75At8) LX_PANELS;
BENCHMARK(Scale50At8Palette) LX_PANELS;
BENCHMARK(Scale50At16InSquares) LX_PANELS;
BENCHMARK(FitAt16)->Arg(1024)->Arg(1600);
BENCHMARK(FitAt32)->Arg(1024)->Arg(1600);
BENCHMARK(Scale50At16Reference) LX_PANELS;
BENCHMARK(Scale75At16Reference) LX_PANELS;

// ---- One full-screen drawing call through the driver object: the drawing into the frame
// buffer, the refresh of its area and the transfer to the panel. ----

// A driver object activated as on the device's first drawing, over a 640 x 480 frame buffer at
// ANGLE and ZOOM on PANEL (the device's surface, upright).
class Screen {
  public:
    Screen(ULONG bpp, DWORD angle, LONG zoom, Panel panel, PFN_DrvAnyBlt blt = device_blt)
        : frame_(kVirtualWidth, kVirtualHeight, bpp, false), panel_(panel.width, panel.height, bpp, false) {
        ensure_device();
        driver_ = LXGetVideoDriver(1);
        driver_->DeviceTable.Table.DrvAnyBlt = blt;
        driver_->PrimarySurface = LXCreateSurface(static_cast<DHSURF>(driver_), static_cast<DHPDEV>(driver_),
                                                  nullptr, 0, 0, 0, LXSurfaceMemory::None);
        LXConfiguration& c = driver_->Config;
        c.Bpp = c.PhysicalMode.Bpp = bpp;
        c.Width = kVirtualWidth;
        c.Height = kVirtualHeight;
        c.Orientation = angle;
        c.ZoomX = c.ZoomY = zoom;
        c.PhysicalMode.Width = DWORD(panel.width);
        c.PhysicalMode.Height = DWORD(panel.height);
        c.PhysicalMode.Orientation = 0;
        c.LogicalPixelsX = c.LogicalPixelsY = 96;
        driver_->VirtualFrameBuffer = &frame_.surface;
        driver_->DeviceSurface = &panel_.surface;
        LXSetColourMasks(*driver_, false);
        driver_->Activated = FALSE;
        ok_ = driver_->PrimarySurface && driver_->ActivateVirtualScreen(FALSE, driver_->PrimarySurface);
    }
    ~Screen() {
        driver_->VirtualFrameBuffer = nullptr;
        driver_->DeviceSurface = nullptr;
        driver_->RenderTarget = nullptr;
        LXFreeSurface(driver_->PrimarySurface);
        LXFreeSurface(driver_->ScaleSurface);
        LXReleaseVideoDriver(driver_);
    }
    bool ok() const { return ok_; }
    size_t screen_bytes() const { return frame_.bytes.size(); }
    // PATCOPY of the whole screen in a colour that changes every frame.
    bool draw() {
        RECTL all{0, 0, kVirtualWidth, kVirtualHeight};
        BRUSHOBJ brush{colour_++ * 0x01010101u, nullptr, 0};
        return driver_->DrvBitBlt(driver_->PrimarySurface, nullptr, nullptr, nullptr, nullptr, &all, nullptr,
                                  nullptr, &brush, nullptr, 0xF0F0);
    }
    // The panel shows the frame's last colour somewhere.
    bool reached_panel() const {
        return std::find(panel_.bytes.begin(), panel_.bytes.end(), BYTE(colour_ - 1)) != panel_.bytes.end();
    }

  private:
    Pixels frame_, panel_;
    CLXVideoDriver* driver_ = nullptr;
    bool ok_ = false;
    ULONG colour_ = 1;
};

void screen_case(benchmark::State& state, ULONG bpp, DWORD angle, LONG zoom, Panel panel,
                 PFN_DrvAnyBlt blt = device_blt) {
    if (!blt) return state.SkipWithError("no device driver");
    Screen screen(bpp, angle, zoom, panel, blt);
    if (!screen.ok()) return state.SkipWithError("no activation");
    if (!screen.draw() || !screen.reached_panel()) return state.SkipWithError("the drawing missed the panel");
    measure(state, screen.screen_bytes(), [&] { screen.draw(); });
}

// The 640 x 480 screen turned onto the 480 x 640 panel: the rotate-90 member.
void DrvBitBltTurned16(benchmark::State& state) {
    screen_case(state, 16, 90, 100, kPanels[1]);
}
void DrvBitBltTurned32(benchmark::State& state) {
    screen_case(state, 32, 90, 100, kPanels[1]);
}
// At half size onto the 240 x 320 panel: the scaler.
void DrvBitBltHalf16(benchmark::State& state) {
    screen_case(state, 16, 90, 50, kPanels[0]);
}

// The same through the device's own driver (DDI.DLL) doing the drawing and the final blit.
void DrvBitBltTurned16OnDevice(benchmark::State& state) {
    ensure_device();
    screen_case(state, 16, 90, 100, kPanels[1], device_table().DrvAnyBlt);
}
// The device's own driver alone: a full-screen PATCOPY on a 640 x 480 surface of DEPTH.
void DeviceFill(benchmark::State& state) {
    ensure_device();
    const ULONG bpp = ULONG(state.range(0));
    PFN_DrvAnyBlt blt = device_table().DrvAnyBlt;
    if (!blt) return state.SkipWithError("no device driver");
    Pixels target(kVirtualWidth, kVirtualHeight, bpp, false);
    RECTL all{0, 0, kVirtualWidth, kVirtualHeight};
    ULONG colour = 1;
    measure(state, target.bytes.size(), [&] {
        BRUSHOBJ brush{colour++ * 0x01010101u, nullptr, 0};
        blt(&target.surface, nullptr, nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr, &brush,
            nullptr, 0xF0F0, 0, 0);
    });
}

BENCHMARK(DrvBitBltTurned16);
BENCHMARK(DrvBitBltTurned16OnDevice);
BENCHMARK(DeviceFill)->Arg(8)->Arg(16)->Arg(32);
BENCHMARK(DrvBitBltTurned32);
BENCHMARK(DrvBitBltHalf16);

// ---- The same frames through libyuv (box filter for scaling) and pixman. ----

void YuvRotate90At8(benchmark::State& state) {
    std::vector<uint8_t> from(kVirtualWidth * kVirtualHeight, 7), to(from.size());
    measure(state, from.size(), [&] {
        libyuv::RotatePlane90(from.data(), kVirtualWidth, to.data(), kVirtualHeight, kVirtualWidth,
                              kVirtualHeight);
    });
}
void YuvRotate90At16(benchmark::State& state) {
    std::vector<uint16_t> from(kVirtualWidth * kVirtualHeight, 7), to(from.size());
    measure(state, from.size() * 2, [&] {
        libyuv::RotatePlane_16(from.data(), kVirtualWidth, to.data(), kVirtualHeight, kVirtualWidth,
                               kVirtualHeight, libyuv::kRotate90);
    });
}
void YuvRotate90At32(benchmark::State& state) {
    std::vector<uint8_t> from(kVirtualWidth * kVirtualHeight * 4, 7), to(from.size());
    measure(state, from.size(), [&] {
        libyuv::ARGBRotate(from.data(), kVirtualWidth * 4, to.data(), kVirtualHeight * 4, kVirtualWidth,
                           kVirtualHeight, libyuv::kRotate90);
    });
}
// ZOOM percent of the 640 x 480 frame, box filtered.
void YuvScaleAt8(benchmark::State& state) {
    const int zoom = int(state.range(0)), w = kVirtualWidth * zoom / 100, h = kVirtualHeight * zoom / 100;
    std::vector<uint8_t> from(kVirtualWidth * kVirtualHeight, 7), to(size_t(w) * size_t(h));
    measure(state, from.size(), [&] {
        libyuv::ScalePlane(from.data(), kVirtualWidth, kVirtualWidth, kVirtualHeight, to.data(), w, w, h,
                           libyuv::kFilterBox);
    });
}
void YuvScaleAt16(benchmark::State& state) {
    const int zoom = int(state.range(0)), w = kVirtualWidth * zoom / 100, h = kVirtualHeight * zoom / 100;
    std::vector<uint16_t> from(kVirtualWidth * kVirtualHeight, 7), to(size_t(w) * size_t(h));
    measure(state, from.size() * 2, [&] {
        libyuv::ScalePlane_16(from.data(), kVirtualWidth, kVirtualWidth, kVirtualHeight, to.data(), w, w, h,
                              libyuv::kFilterBox);
    });
}
void YuvScaleAt32(benchmark::State& state) {
    const int zoom = int(state.range(0)), w = kVirtualWidth * zoom / 100, h = kVirtualHeight * zoom / 100;
    std::vector<uint8_t> from(kVirtualWidth * kVirtualHeight * 4, 7), to(size_t(w) * size_t(h) * 4);
    measure(state, from.size(), [&] {
        libyuv::ARGBScale(from.data(), kVirtualWidth * 4, kVirtualWidth, kVirtualHeight, to.data(), w * 4, w,
                          h, libyuv::kFilterBox);
    });
}
// A screen WIDTH x 3/4 WIDTH box filtered to 640 x 480, as the fit cases.
void YuvFitAt16(benchmark::State& state) {
    const int w = int(state.range(0)), h = w * 3 / 4;
    std::vector<uint16_t> from(size_t(w) * size_t(h), 7), to(size_t(kVirtualWidth) * kVirtualHeight);
    measure(state, from.size() * 2, [&] {
        libyuv::ScalePlane_16(from.data(), w, w, h, to.data(), kVirtualWidth, kVirtualWidth, kVirtualHeight,
                              libyuv::kFilterBox);
    });
}
void YuvFitAt32(benchmark::State& state) {
    const int w = int(state.range(0)), h = w * 3 / 4;
    std::vector<uint8_t> from(size_t(w) * size_t(h) * 4, 7), to(size_t(kVirtualWidth) * kVirtualHeight * 4);
    measure(state, from.size(), [&] {
        libyuv::ARGBScale(from.data(), w * 4, w, h, to.data(), kVirtualWidth * 4, kVirtualWidth,
                          kVirtualHeight, libyuv::kFilterBox);
    });
}
// A quarter turn as a pixman transform with the nearest filter.
void PixmanRotate90At32(benchmark::State& state) {
    std::vector<uint32_t> from(kVirtualWidth * kVirtualHeight, 7), to(from.size());
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kVirtualWidth, kVirtualHeight,
                                                      from.data(), kVirtualWidth * 4);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kVirtualHeight, kVirtualWidth,
                                                      to.data(), kVirtualHeight * 4);
    // Destination (x, y) samples source (W - 1 - y, x): a turn by 90 degrees.
    pixman_transform_t turn;
    pixman_transform_init_identity(&turn);
    pixman_transform_rotate(&turn, nullptr, 0, -pixman_fixed_1);
    pixman_transform_translate(&turn, nullptr, pixman_int_to_fixed(kVirtualWidth), 0);
    pixman_image_set_transform(source, &turn);
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    measure(state, from.size() * 4, [&] {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0, kVirtualHeight,
                                 kVirtualWidth);
    });
    pixman_image_unref(source);
    pixman_image_unref(target);
}

BENCHMARK(YuvRotate90At8);
BENCHMARK(YuvRotate90At16);
BENCHMARK(YuvRotate90At32);
BENCHMARK(YuvScaleAt8)->Arg(50)->Arg(75);
BENCHMARK(YuvScaleAt16)->Arg(50)->Arg(75);
BENCHMARK(YuvScaleAt32)->Arg(50)->Arg(75);
BENCHMARK(YuvFitAt16)->Arg(1024)->Arg(1600);
BENCHMARK(YuvFitAt32)->Arg(1024)->Arg(1600);
BENCHMARK(PixmanRotate90At32);

// ---- The summary: each case of the speed goals beside its best reference and its bound, as
// ratios to memcpy of the same bytes measured in the same run. ----

struct Goal {
    const char* what;
    const char* ours;      // a --benchmark_filter name
    const char* reference; // the same, or empty
    double bound;
};
constexpr Goal kGoals[] = {
    {"quarter turn 8 bit", "Rotate90At8/1", "YuvRotate90At8", 1.0},
    {"quarter turn 16 bit", "Rotate90At16/1", "YuvRotate90At16", 1.0},
    {"quarter turn 32 bit", "Rotate90At32/1", "PixmanRotate90At32", 1.0},
    {"quarter turn 16 bit, width 1024", "Rotate90At16Wide/1024", "", 1.0},
    {"quarter turn 16 bit, width 2048", "Rotate90At16Wide/2048", "", 1.0},
    {"50 % 16 bit", "Scale50At16/1", "YuvScaleAt16/50", 0.63},
    {"50 % 32 bit", "Scale50At32/1", "YuvScaleAt32/50", 0.63},
    {"75 % 16 bit", "Scale75At16/1", "YuvScaleAt16/75", 0.78},
    {"75 % 32 bit", "Scale75At32/1", "YuvScaleAt32/75", 0.78},
    {"50 % 8 bit (3-3-2)", "Scale50At8/1", "YuvScaleAt8/50", 0.63},
    {"75 % 8 bit (3-3-2)", "Scale75At8/1", "YuvScaleAt8/75", 0.78},
    {"50 % 8 bit, real palette", "Scale50At8Palette/1", "", 0.63},
    {"fit 1024 x 768 onto 480 x 640, 32 bit", "FitAt32/1024", "YuvFitAt32/1024", 0.70},
    {"fit 1024 x 768 onto 480 x 640, 16 bit", "FitAt16/1024", "YuvFitAt16/1024", 0.70},
    {"fit 1600 x 1200 onto 480 x 640, 32 bit", "FitAt32/1600", "YuvFitAt32/1600", 0.58},
    {"fit 1600 x 1200 onto 480 x 640, 16 bit", "FitAt16/1600", "YuvFitAt16/1600", 0.58},
    {"darkened 50 % 16 bit", "Scale50At16Darkened/1", "", 0.63},
    {"16 x 16 refreshes of the view at 50 %", "Scale50At16InSquares/1", "", 0.63},
    {"device driver's full-screen fill", "DeviceFill/16", "", 1.0},
    {"DrvBitBlt turned, through the device's driver", "DrvBitBltTurned16OnDevice", "", 1.0},
};

// The console's report, keeping each case's ratio: the median where repetitions made one.
class GoalReporter : public benchmark::ConsoleReporter {
  public:
    GoalReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto counter = run.counters.find("x_memcpy");
            if (run.error_occurred || counter == run.counters.end()) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            if (median || !medians_.count(name)) ratios_[name] = counter->second;
            if (median) medians_[name] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintGoals() const {
        std::printf("\n%-48s %9s %9s %7s  %s\n", "case (x memcpy)", "ours", "reference", "bound", "name");
        for (const Goal& goal : kGoals) {
            const auto ours = ratios_.find(goal.ours), reference = ratios_.find(goal.reference);
            auto cell = [&](auto found) {
                return found == ratios_.end() ? std::string("-") : std::to_string(found->second).substr(0, 5);
            };
            std::printf("%-48s %9s %9s %7.2f  %s\n", goal.what, cell(ours).c_str(), cell(reference).c_str(),
                        goal.bound, goal.ours);
        }
        const auto squares = ratios_.find("Scale50At16InSquares/1"), full = ratios_.find("Scale50At16/1");
        if (squares != ratios_.end() && full != ratios_.end())
            std::printf("16 x 16 refreshes of the view at 50 %%: %.2f x one full refresh (goal 1.5)\n",
                        squares->second / full->second);
        std::printf("libyuv: %s (Debian's binary package, without its SIMD paths on i386)\n",
                    LX_YUV_LIBRARY_PATH);
    }

  private:
    std::map<std::string, double> ratios_;
    std::map<std::string, bool> medians_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintGoals();
    benchmark::Shutdown();
    return 0;
}
