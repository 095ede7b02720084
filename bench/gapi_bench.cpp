// One full-frame flip of a game's loop (GXBeginDraw, every pixel written through the pitches,
// GXEndDraw) on a booted ppc-51-vga (480 x 640 x 16) with HLXDDI running: through the device's
// gx.dll, through HLXGAPI in pass-through, and through HLXGAPI in virtual mode at 480 x 640 (1:1,
// 0 degrees) and at 640 x 480 turned 90 degrees. Each reports ratio_to_gx, its time over the
// device's gx.dll measured first in the same run; the handshake and escape benchmarks give the
// parts of the virtual flip that are not the writes.
#include "support/test_device.h"

#include <config/configuration.h>
#include <config/escape_codes.h>

#include <ce/gdi.h>
#include <ce/gx.h>
#include <ce/kernel.h>
#include <ce/modules.h>
#include <ce/registry.h>
#include <cehost/clock.h>
#include <cehost/device.h>
#include <cehost/subsystems.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

struct Screen {
    DWORD width, height, orientation;
};

// The booted device, reset into the configuration a benchmark asks for.
class Device {
  public:
    static Device& get() {
        static Device d;
        return d;
    }
    bool run(const Screen& s) {
        if (ok_ && s.width == current_.width && s.height == current_.height &&
            s.orientation == current_.orientation)
            return true;
        if (!save(s)) return false;
        ok_ = device_.reset(error_);
        current_ = s;
        if (!ok_) std::fprintf(stderr, "gapi_bench: reset: %s\n", error_.c_str());
        return ok_;
    }

  private:
    Device() {
        cehost::install_device_subsystems();
        auto profile = cehost::find_profile("ppc-51-vga", error_);
        device_.set_clock(cehost::ClockMode::Manual);
        ok_ = profile && device_.boot(*profile, image_.root(), error_);
        if (!ok_) std::fprintf(stderr, "gapi_bench: boot: %s\n", error_.c_str());
    }
    ~Device() { device_.shutdown(); }

    static void set_driver(LPCWSTR name, const std::u16string& value) {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"System\\GDI\\Drivers", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr);
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       DWORD((value.size() + 1) * sizeof(WCHAR)));
        RegCloseKey(key);
    }
    bool save(const Screen& s) {
        LXConfiguration c{};
        c.Size = sizeof c;
        c.Width = s.width;
        c.Height = s.height;
        c.Orientation = s.orientation;
        c.ZoomX = c.ZoomY = s.orientation % 180 ? 100 * 480 / LONG(s.height) : 100;
        c.LogicalPixelsX = c.LogicalPixelsY = 192;
        c.Bpp = 16;
        c.DisplayDevice = 1;
        c.PhysicalMode = {sizeof(LXVideoMode), LX_OUTPUT_INTERNAL, 480, 640, 0, 16, 60};
        HMODULE video = LoadLibraryW(u"HLXVideo.dll");
        if (!video) return false;
        using Save = BOOL (*)(DWORD, LPCWSTR, const LXConfiguration*);
        auto save = reinterpret_cast<Save>(GetProcAddress(video, "LXSaveConfiguration"));
        bool saved = save && save(1, LXSpecialName(LX_NAME_CURRENT), &c);
        FreeLibrary(video);
        set_driver(u"Display", u"HLXDDI.dll");
        set_driver(u"OldDriverName", u"DDI.DLL");
        return saved;
    }

    cetest::TestImage image_{"ppc-51-vga"};
    cehost::Device& device_ = cehost::device();
    std::string error_;
    Screen current_{0, 0, 0}; // the device boots on its own driver
    bool ok_ = false;
};

// A game library loaded by name with the functions a flip needs.
struct Game {
    explicit Game(LPCWSTR library, bool virtual_mode) : module(LoadLibraryW(library)) {
        if (!module) return;
        if (virtual_mode) {
            auto use = reinterpret_cast<int (*)(int)>(GetProcAddress(module, "GXUseLumaxis"));
            if (!use || use(1) != 1) return;
        }
        auto open = fn<PFN_GXOpenDisplay>(GxFunction::OpenDisplay);
        begin = fn<PFN_GXBeginDraw>(GxFunction::BeginDraw);
        end = fn<PFN_GXEndDraw>(GxFunction::EndDraw);
        close = fn<PFN_GXCloseDisplay>(GxFunction::CloseDisplay);
        properties = fn<PFN_GXGetDisplayProperties>(GxFunction::GetDisplayProperties)();
        ready = open && begin && end && close && open(nullptr, GX_FULLSCREEN);
    }
    ~Game() {
        if (ready) close();
        if (module) FreeLibrary(module);
    }
    template <class F> F fn(GxFunction f) {
        return reinterpret_cast<F>(GetProcAddress(module, gx_function_name(f)));
    }

    // The flip: every pixel written through the pitches the library reported.
    bool flip(uint16_t value) {
        BYTE* base = static_cast<BYTE*>(begin());
        if (!base) return false;
        for (DWORD y = 0; y < properties.cyHeight; ++y) {
            BYTE* row = base + ptrdiff_t(y) * properties.cbyPitch;
            for (DWORD x = 0; x < properties.cxWidth; ++x)
                *reinterpret_cast<uint16_t*>(row + ptrdiff_t(x) * properties.cbxPitch) = value;
        }
        benchmark::ClobberMemory();
        return end() != 0;
    }

    HMODULE module;
    PFN_GXBeginDraw begin = nullptr;
    PFN_GXEndDraw end = nullptr;
    PFN_GXCloseDisplay close = nullptr;
    GXDisplayProperties properties{};
    bool ready = false;
};

double g_gx_ns = 0; // the device's gx.dll flip, measured first

template <class Body> void timed(benchmark::State& state, Body body, bool reference = false) {
    auto start = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        if (!body()) {
            state.SkipWithError("the flip failed");
            return;
        }
        ++n;
    }
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                double(n ? n : 1);
    if (reference) g_gx_ns = ns;
    if (g_gx_ns > 0) state.counters["ratio_to_gx"] = ns / g_gx_ns;
}

void flip_bench(benchmark::State& state, const Screen& screen, LPCWSTR library, bool virtual_mode,
                bool reference = false) {
    if (!Device::get().run(screen)) return state.SkipWithError("the device did not start");
    Game game(library, virtual_mode);
    if (!game.ready) return state.SkipWithError("the game library did not open the display");
    uint16_t value = 0;
    timed(
        state, [&] { return game.flip(++value); }, reference);
}

void BM_DeviceGx(benchmark::State& state) {
    flip_bench(state, {480, 640, 0}, u"gx.dll", false, true);
}
void BM_PassThrough(benchmark::State& state) {
    flip_bench(state, {480, 640, 0}, u"HLXGAPI.dll", false);
}
void BM_Virtual480x640(benchmark::State& state) {
    flip_bench(state, {480, 640, 0}, u"HLXGAPI.dll", true);
}
void BM_Virtual640x480Turned(benchmark::State& state) {
    flip_bench(state, {640, 480, 90}, u"HLXGAPI.dll", true);
}

// The part of a virtual flip that is the refresh thread's start and stop (with its final refresh).
void BM_VirtualBeginEndOnly(benchmark::State& state) {
    if (!Device::get().run({640, 480, 90})) return state.SkipWithError("the device did not start");
    Game game(u"HLXGAPI.dll", true);
    if (!game.ready) return state.SkipWithError("the game library did not open the display");
    timed(state, [&] { return game.begin() && game.end(); });
}

// The platform's part of the handshake: a device thread started and waited for, doing nothing.
void BM_ThreadStartAndEnd(benchmark::State& state) {
    if (!Device::get().run({640, 480, 90})) return state.SkipWithError("the device did not start");
    timed(state, [] {
        HANDLE thread = CreateThread(
            nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, 0, nullptr);
        if (!thread) return false;
        WaitForSingleObject(thread, INFINITE);
        return CloseHandle(thread) != FALSE;
    });
}

// One escape's round trip to the driver on a screen device context taken for it.
void BM_EscapeRoundTrip(benchmark::State& state) {
    if (!Device::get().run({640, 480, 90})) return state.SkipWithError("the device did not start");
    LXFrameBufferGeometry g{};
    timed(state, [&] {
        HDC screen = GetDC(nullptr);
        int result = ExtEscape(screen, int(LX_ESC_FRAME_BUFFER_GEOMETRY), 0, nullptr, sizeof g,
                               reinterpret_cast<LPSTR>(&g));
        ReleaseDC(nullptr, screen);
        return result == 1;
    });
}

} // namespace

BENCHMARK(BM_DeviceGx)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassThrough)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Virtual480x640)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Virtual640x480Turned)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VirtualBeginEndOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThreadStartAndEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EscapeRoundTrip)->Unit(benchmark::kMicrosecond);
