// The virtual frame buffer as any program on the device reaches it: the product's mapping opened
// by its name, its geometry from the running configuration read through HLXVideo.dll.
#include "picture.h"
#include "png.h"
#include "steps.h"

#include <config/configuration.h>
#include <config/store.h>
#include <platform/hardware/pixels.h>

#include <ce/kernel.h>
#include <cehost/clock.h>
#include <cehost/hardware.h>

#include <array>
#include <iostream>
#include <memory>
#include <vector>

namespace cesim {
namespace {

constexpr LPCWSTR kFrameBufferName = u"LXVirtualFrameBuffer";

struct ModuleRelease {
    void operator()(HINSTANCE__* module) const { FreeLibrary(module); }
};
using Module = std::unique_ptr<HINSTANCE__, ModuleRelease>;

struct HandleClose {
    void operator()(void* handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleClose>;

struct ViewUnmap {
    void operator()(const void* view) const { UnmapViewOfFile(view); }
};
using View = std::unique_ptr<const BYTE, ViewUnmap>;

// Has to run before another system call replaces the thread's error code, so the messages below
// take it right after the call that failed.
std::string last_error() {
    return "error " + std::to_string(GetLastError());
}

// The running configuration of the panel, as the product keeps it.
bool running_configuration(LXConfiguration& config, std::string& error) {
    Module video(LoadLibraryW(u"HLXVideo.dll"));
    if (!video) {
        error = "shot virtual: cannot load HLXVideo.dll (" + last_error() + ")";
        return false;
    }
    // The entry points into the library, so it may be called only while VIDEO holds its reference.
    auto read = reinterpret_cast<decltype(&LXReadConfiguration)>(
        GetProcAddressW(video.get(), u"LXReadConfiguration"));
    if (!read) {
        error = "shot virtual: HLXVideo.dll has no LXReadConfiguration";
        return false;
    }
    config = {};
    if (!read(LX_DISPLAY_INTERNAL, LXSpecialName(LX_NAME_CURRENT_TOO), &config)) {
        error = "shot virtual: the device has no running configuration";
        return false;
    }
    return true;
}

// How a person sees a pixel value of BPP bits: 16 bits are 5-6-5, 24 and 32 bits 0xRRGGBB, and
// fewer bits index the palette the device's own driver draws them with.
std::vector<uint32_t> colours_of(int bpp) {
    if (bpp > 8) return {};
    // The panel's current palette fits only a buffer of the panel's own depth; another depth takes
    // the default palette for its bits.
    std::array<uint32_t, 256> palette =
        bpp == cehost::panel_glass().bpp ? cehost::panel_palette() : cehw::default_palette(bpp);
    // Cut to the values the depth can hold: 2 bits leave 4 entries, 8 bits all 256.
    return std::vector<uint32_t>(palette.begin(), palette.begin() + (1 << bpp));
}

// PALETTE is read only up to 8 bits, where VALUE is the index and has to be below 1 << BPP;
// colours_of returns an empty one for deeper pixels.
uint32_t rgb_of(uint32_t value, int bpp, const std::vector<uint32_t>& palette) {
    if (bpp <= 8) return palette[value];
    if (bpp == 16) return cehw::rgb_of_565(value);
    return value & 0xFFFFFF;
}

std::string geometry_text(const LXConfiguration& config) {
    return std::to_string(config.Width) + " x " + std::to_string(config.Height) + " x " +
           std::to_string(config.Bpp);
}

} // namespace

// Checks the mapping, the configuration, the mode and the size in that order, each with its own
// message. PICTURE is touched only after all of them hold, so a failure leaves it as it was.
StepStatus virtual_picture(Picture& picture, std::string& error) {
    cehost::wait_device_idle();
    // The mapping first: without the product's display driver there is none.
    Handle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, kFrameBufferName));
    if (!mapping) {
        error =
            "shot virtual: the device has no virtual frame buffer (no mapping \"LXVirtualFrameBuffer\", " +
            last_error() + ")";
        return StepStatus::Failed;
    }
    LXConfiguration config;
    if (!running_configuration(config, error)) return StepStatus::Failed;
    if (LXIsDirectMode(config)) {
        error = "shot virtual: the product runs in direct mode (" + geometry_text(config) +
                ", the panel's own mode at 1:1): the device's own driver draws, there is no virtual "
                "frame buffer to shoot (shot panel shows the screen)";
        return StepStatus::Failed;
    }
    const cehw::PixelAccess* access = cehw::pixel_access(int(config.Bpp));
    // Bytes in a row, rounded up: 5 pixels of 4 bits are 20 bits and take 3 bytes. Width is
    // widened before the multiplication, which could otherwise wrap at 32 bits.
    ULONGLONG row = (ULONGLONG(config.Width) * config.Bpp + 7) / 8;
    ULONGLONG bytes = row * config.Height;
    // No accessor means a depth that cannot be read. The limit on the bytes lets them fit a 32-bit
    // SIZE_T, and the limits on width and height keep both positive once they become int.
    if (!access || bytes == 0 || bytes > 0xFFFFFFFFull || config.Width > 0x7FFFFFFF ||
        config.Height > 0x7FFFFFFF) {
        error = "shot virtual: the running configuration " + geometry_text(config) + " is no picture";
        return StepStatus::Failed;
    }
    // Asking for exactly the bytes the configuration needs makes the system compare the sizes: a
    // view larger than the mapping is refused, so the loop below cannot read past its end.
    View view(static_cast<const BYTE*>(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, SIZE_T(bytes))));
    if (!view) {
        error = "shot virtual: the virtual frame buffer is smaller than the running configuration " +
                geometry_text(config) + " (" + last_error() + ")";
        return StepStatus::Failed;
    }

    // Rows top-down, without padding.
    picture.width = int(config.Width);
    picture.height = int(config.Height);
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    // Built once for the picture, not once per pixel.
    std::vector<uint32_t> palette = colours_of(access->bpp);
    for (int y = 0; y < picture.height; ++y) {
        // ROW is in bytes and PICTURE counts in pixels, so the two offsets are worked out apart.
        const BYTE* line = view.get() + size_t(y) * size_t(row);
        for (int x = 0; x < picture.width; ++x)
            picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] =
                rgb_of(access->get(line, x), access->bpp, palette);
    }
    return StepStatus::Done;
}

// A failure goes back with the status and message virtual_picture gave it; write_shot sees only a
// finished picture.
StepStatus run_shot_virtual(Session& session, const Step& step, std::string& error) {
    Picture picture;
    if (StepStatus found = virtual_picture(picture, error); found != StepStatus::Done) return found;
    return write_shot(session, step, picture, error);
}

} // namespace cesim
