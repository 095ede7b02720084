/*
 * Builds the engine surfaces behind an icon or cursor, looks an icon up by its handle, and copies
 * surfaces. make_icon spreads flat pixel arrays over two surfaces of equal size, and its result
 * has no handle until a caller enters it in GDI's table, which is where find_icon looks. The
 * surfaces created here share one row alignment, and a failed creation comes back as null.
 */
#include "icon_object.h"

#include "gdi_state.h"

#include <ce/errors.h>

#include <cstring>

namespace gwes {
namespace {

constexpr int kRowAlign = 4;

} // namespace

const PixelFormat& icon_mask_format() {
    static const PixelFormat format = PixelFormat::standard(1);
    return format;
}

const PixelFormat& icon_colour_format() {
    static const PixelFormat format = PixelFormat::standard(32);
    return format;
}

std::shared_ptr<Icon> make_icon(const IconPixels& pixels, bool is_icon, POINT hot_spot) {
    auto icon = std::make_shared<Icon>();
    icon->is_icon = is_icon;
    icon->hot_spot = hot_spot;
    icon->mask = EngineSurface::create(pixels.width, pixels.height, icon_mask_format(), true, kRowAlign);
    icon->colour = EngineSurface::create(pixels.width, pixels.height, icon_colour_format(), true, kRowAlign);
    if (!icon->mask || !icon->colour) return nullptr;
    for (LONG y = 0; y < pixels.height; ++y) {
        BYTE* mask = icon->mask->row(y);
        auto* colour = reinterpret_cast<ULONG*>(icon->colour->row(y));
        for (LONG x = 0; x < pixels.width; ++x) {
            std::size_t i = std::size_t(y) * std::size_t(pixels.width) + std::size_t(x);
            // The top bit of a byte is its leftmost pixel: x = 10 sets 0x20 in byte 1. Bits are
            // only set here, so opaque pixels rely on the surface starting zeroed.
            if (pixels.mask[i]) mask[x / 8] |= BYTE(0x80 >> (x % 8));
            colour[x] = pixels.colour[i];
        }
    }
    return icon;
}

std::shared_ptr<Icon> find_icon(HICON handle) {
    auto icon = gdi().objects.find_as<Icon>(handle, kIconKind);
    if (!icon) SetLastError(ERROR_INVALID_HANDLE);
    return icon;
}

std::unique_ptr<EngineSurface> copy_surface(const EngineSurface& from) {
    auto to = EngineSurface::create(from.width(), from.height(), from.format(), true, kRowAlign);
    if (!to) return nullptr;
    auto& source = const_cast<EngineSurface&>(from);
    // Alignment 1 gives the row length without padding, as the source may pad its rows
    // differently.
    std::size_t bytes = std::size_t(EngineSurface::row_bytes(from.width(), from.format().bpp, 1));
    for (LONG y = 0; y < from.height(); ++y)
        std::memcpy(to->row(y), source.row(y), bytes);
    return to;
}

} // namespace gwes
