/*
 * Holds the one Driver object and keeps the panel's size and its primary surfaces in step with the
 * rotation stored there.
 */
#include "driver.h"

#include <cehost/hardware.h>

namespace ddi {

Driver& driver() {
    static Driver d;
    return d;
}

const ENGCALLBACKS& engine() {
    return driver().engine;
}

SIZEL rotated_panel_size() {
    const cehost::PanelGlass& g = cehost::panel_glass();
    bool turned = driver().rotation == 90 || driver().rotation == 270;
    return turned ? SIZEL{g.height, g.width} : SIZEL{g.width, g.height};
}

bool apply_rotation() {
    // On failure the primaries keep their old layout.
    if (!cehost::set_panel_rotation(driver().rotation)) return false;
    const cehost::PanelGlass& g = cehost::panel_glass();
    for (DeviceSurface* s : driver().primaries) {
        s->so.sizlBitmap = {g.memory_width, g.memory_height};
        s->so.pvBits = g.pixels;
        s->so.pvScan0 = g.pixels;
        s->so.lDelta = g.stride;
        s->so.cjBits = ULONG(g.stride) * ULONG(g.memory_height);
        // A new iUniq marks the surface as changed, so copies cached under the old value no longer
        // match.
        ++s->so.iUniq;
    }
    return true;
}

} // namespace ddi
