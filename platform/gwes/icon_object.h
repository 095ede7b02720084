// Icons and cursors as GDI objects: a 1-bit mask (1 transparent) and a 32-bit colour image
// (0x00RRGGBB, black where transparent) of the same size, and the hot spot.
#pragma once

#include "engine_surface.h"
#include "gdi_objects.h"
#include "icon_image.h"

#include <ce/icons.h>

#include <memory>

namespace gwes {

// Icons and the system cursor's state live in GDI's handle table, after GDI's own kinds, so they
// go when the display does.
inline constexpr Kind kIconKind = Kind::Icon;
inline constexpr Kind kCursorStateKind = Kind::CursorState;

struct Icon : GdiObject {
    Icon() : GdiObject(kIconKind) {}
    bool is_icon = true;
    bool shared = false; // LR_SHARED: never destroyed by its users
    POINT hot_spot{};
    std::unique_ptr<EngineSurface> mask;
    std::unique_ptr<EngineSurface> colour;
    LONG width() const { return mask->width(); }
    LONG height() const { return mask->height(); }
};

// The surfaces' formats.
const PixelFormat& icon_mask_format();
const PixelFormat& icon_colour_format();

// An icon of PIXELS, not yet in the handle table; null with the last error set when the device has
// no room.
std::shared_ptr<Icon> make_icon(const IconPixels& pixels, bool is_icon, POINT hot_spot);

// Under the GDI lock: the icon of a handle, or null with ERROR_INVALID_HANDLE (SetLastError).
std::shared_ptr<Icon> find_icon(HICON handle);

// A copy of SURFACE's pixels, top-down with rows aligned to four bytes.
std::unique_ptr<EngineSurface> copy_surface(const EngineSurface& surface);

} // namespace gwes
