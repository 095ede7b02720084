/*
 * Holds palettes, either a colour list or three channel masks, and converts them to and from
 * PixelFormat. Construction enters a palette in a live set, through which find gets back from a
 * driver's pointer or handle to the object. Palettes made for a driver also go into an adopted set
 * that owns them until free_adopted.
 */
#include "engine_palette.h"

#include <algorithm>

namespace gwes {
namespace {

// Allocated once and not destroyed at exit, so a palette that goes late still has its set.
LiveSet<EnginePalette>& live_palettes() {
    static auto* set = new LiveSet<EnginePalette>;
    return *set;
}

// Palettes handed to drivers by EngCreatePalette; the driver has no call to free them, so they
// live until the display goes.
LiveSet<EnginePalette>& adopted() {
    static auto* set = new LiveSet<EnginePalette>;
    return *set;
}

} // namespace

EnginePalette::EnginePalette() : live_(live_palettes(), &record_, this) {}

std::unique_ptr<EnginePalette> EnginePalette::create(ULONG mode, ULONG count, const ULONG* colours, FLONG red,
                                                     FLONG green, FLONG blue) {
    std::unique_ptr<EnginePalette> p(new EnginePalette);
    switch (mode) {
    case PAL_INDEXED:
        // The colours are copied below, so the caller's array need not outlive the call.
        if (!colours || count == 0) return nullptr;
        p->indexed_ = true;
        p->colours_.assign(colours, colours + count);
        break;
    case PAL_BITFIELDS:
        if ((red | green | blue) == 0) return nullptr;
        p->masks_[0] = red;
        p->masks_[1] = green;
        p->masks_[2] = blue;
        break;
    case PAL_RGB:
        // Red is the low byte here, as in a COLORREF; PAL_BGR puts it in the high one, so 0x0000FF
        // is red here and blue there.
        p->masks_[0] = 0x0000FF;
        p->masks_[1] = 0x00FF00;
        p->masks_[2] = 0xFF0000;
        break;
    case PAL_BGR:
        p->masks_[0] = 0xFF0000;
        p->masks_[1] = 0x00FF00;
        p->masks_[2] = 0x0000FF;
        break;
    default:
        return nullptr;
    }
    return p;
}

// Nothing is checked here, unlike in create: the format must already be valid.
std::unique_ptr<EnginePalette> EnginePalette::of_format(const PixelFormat& format) {
    std::unique_ptr<EnginePalette> p(new EnginePalette);
    p->indexed_ = format.indexed;
    p->colours_ = format.palette;
    std::copy(std::begin(format.masks), std::end(format.masks), p->masks_);
    return p;
}

PixelFormat EnginePalette::format(int bpp) const {
    if (indexed_) {
        std::vector<ULONG> entries(colours_);
        // The top byte is no part of the colour, so 0x02FF8040 becomes 0xFF8040. Only the copy
        // changes; get_colors still returns the stored value.
        for (ULONG& e : entries)
            e &= 0xFFFFFF;
        return PixelFormat::with_palette(bpp, std::move(entries));
    }
    return PixelFormat::bitfields(bpp, masks_[0], masks_[1], masks_[2]);
}

ULONG EnginePalette::get_colors(ULONG start, ULONG count, ULONG* out) const {
    if (!indexed_ || start >= colours_.size()) return 0;
    // The check above keeps this subtraction from wrapping. With 256 colours, start 250 and count
    // 10 give 6; a null OUT gets the number without a copy.
    ULONG n = std::min<ULONG>(count, ULONG(colours_.size()) - start);
    if (out) std::copy_n(colours_.begin() + start, n, out);
    return n;
}

EnginePalette* EnginePalette::find(const void* palobj_or_handle) {
    return live_palettes().find(palobj_or_handle);
}

void EnginePalette::adopt(std::unique_ptr<EnginePalette> palette) {
    EnginePalette* p = palette.release();
    adopted().add(p->get(), p);
}

// Run this once the driver is disabled, as its palette handles dangle afterwards.
void EnginePalette::free_adopted() {
    adopted().drain([](EnginePalette* p) { delete p; });
}

} // namespace gwes
