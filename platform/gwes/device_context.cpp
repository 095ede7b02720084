#include "device_context.h"

#include "gdi_state.h"

#include <ce/errors.h>
#include <ce/sync.h>

namespace gwes {

DeviceContext::~DeviceContext() {
    if (Bitmap* b = bitmap.get()) b->selected_into = nullptr;
}

std::shared_ptr<DeviceContext> find_dc(HDC handle) {
    auto dc = gdi().objects.find_as<DeviceContext>(handle, Kind::Dc);
    if (!dc) SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

std::optional<Canvas> canvas_of(DeviceContext& dc) {
    Display* display = current_display();
    if (!display) return std::nullopt;
    Canvas c;
    c.display = display;
    if (dc.memory) {
        Bitmap* b = dc.bitmap.get();
        if (!b || !b->surface) {
            SetLastError(ERROR_INVALID_HANDLE);
            return std::nullopt;
        }
        c.bitmap = b->surface.get();
        c.surface = c.bitmap->get();
        c.format = &c.bitmap->format();
        c.bounds = RECTL{0, 0, c.bitmap->width(), c.bitmap->height()};
    } else {
        c.surface = display->screen();
        c.format = &display->screen_format();
        c.bounds = RECTL{0, 0, display->width(), display->height()};
    }
    c.visible = dc.clip ? dc.clip->intersected(c.bounds) : Region(c.bounds);
    return c;
}

std::optional<Drawing> begin_drawing(HDC handle) {
    auto dc = find_dc(handle);
    if (!dc) return std::nullopt;
    auto canvas = canvas_of(*dc);
    if (!canvas) return std::nullopt;
    return Drawing{std::move(dc), std::move(*canvas)};
}

} // namespace gwes
