// The panel's palette at 8 bits and less, colour realisation and the direct-colour masks.
#include "color.h"
#include "driver.h"
#include "entries.h"

#include <cehost/hardware.h>

#include <algorithm>
#include <vector>

namespace ddi {

BOOL DrvSetPalette(DHPDEV dhpdev, PALOBJ* palette, FLONG, ULONG start, ULONG colors) {
    auto* pdev = static_cast<Pdev*>(dhpdev);
    if (!pdev || !palette) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Deeper panels have no palette to set, and without the engine's callback the colours cannot
    // be read.
    if (pdev->bpp > 8 || !engine().PALOBJ_cGetColors) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    ULONG size = 1u << pdev->bpp;
    if (start >= size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The check on start keeps this subtraction from wrapping. At 4 bits the palette has 16
    // entries, so 20 colours from entry 10 are cut to 6.
    colors = std::min(colors, size - start);
    std::vector<ULONG> entries(colors, 0);
    ULONG got = engine().PALOBJ_cGetColors(palette, start, colors, entries.data());
    // Only the entries the engine reports as filled reach the panel, and never more than the
    // buffer holds.
    std::vector<uint32_t> rgb(std::min(got, colors));
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = rgb_of_colorref(entries[i]);
    cehost::set_panel_palette(int(start), int(rgb.size()), rgb.data());
    return TRUE;
}

// A result of 0 can also be a real colour, so only the last error tells a failure apart.
ULONG DrvRealizeColor(USHORT destination_type, ULONG entries, ULONG* palette, ULONG rgb) {
    ColorFormat format;
    if (!describe(destination_type, entries, palette, format)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return format.from_rgb(rgb_of_colorref(rgb));
}

ULONG DrvUnrealizeColor(USHORT source_type, ULONG entries, ULONG* palette, ULONG realized) {
    ColorFormat format;
    if (!describe(source_type, entries, palette, format)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return colorref_of_rgb(format.to_rgb(realized));
}

// Palette depths have no masks.
ULONG* DrvGetMasks(DHPDEV dhpdev) {
    // The returned pointer leads into the PDEV, so it is valid only until DrvDisablePDEV frees
    // that record.
    auto* pdev = static_cast<Pdev*>(dhpdev);
    if (!pdev || pdev->bpp <= 8) {
        SetLastError(pdev ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return pdev->masks;
}

} // namespace ddi
