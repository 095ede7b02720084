/*
 * Keeps the single Driver, a small table of lent descriptors and the link between the rotation and
 * the primary surfaces. Descriptors sit in atomic slots, so drawing can look them up while others
 * are added or removed.
 */
#include "driver.h"

#include <cehost/hardware.h>

#include <atomic>

namespace ddi {
namespace {

// A few PDEVs live at once: the panel's, the chip output's second one, a fresh one while the
// panel turns.
constexpr size_t kDescriptorSlots = 8;
std::atomic<const SURFOBJ*> gDescriptors[kDescriptorSlots];

} // namespace

void add_descriptor(const SURFOBJ* descriptor) {
    for (auto& slot : gDescriptors) {
        // A failed exchange writes the slot's value into this variable, so it starts at null again
        // for each slot.
        const SURFOBJ* empty = nullptr;
        if (slot.compare_exchange_strong(empty, descriptor)) return;
    }
}

void remove_descriptor(const SURFOBJ* descriptor) {
    for (auto& slot : gDescriptors) {
        const SURFOBJ* held = descriptor;
        slot.compare_exchange_strong(held, nullptr);
    }
}

const SURFOBJ* described(const SURFOBJ* surface) {
    // A surface that names itself needs no search. Other handles count only if registered, so an
    // unknown hsurf is never read as a SURFOBJ.
    if (!surface || !surface->hsurf || surface->hsurf == surface) return surface;
    for (const auto& slot : gDescriptors)
        if (slot.load() == surface->hsurf) return static_cast<const SURFOBJ*>(surface->hsurf);
    return surface;
}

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
    // A refused rotation leaves the surfaces untouched; the glass is read only after the turn, for
    // its new layout.
    if (!cehost::set_panel_rotation(driver().rotation)) return false;
    const cehost::PanelGlass& g = cehost::panel_glass();
    for (DeviceSurface* s : driver().primaries) {
        s->so.sizlBitmap = {g.memory_width, g.memory_height};
        s->so.pvBits = g.pixels;
        s->so.pvScan0 = g.pixels;
        s->so.lDelta = g.stride;
        s->so.cjBits = ULONG(g.stride) * ULONG(g.memory_height);
        ++s->so.iUniq;
    }
    return true;
}

} // namespace ddi
