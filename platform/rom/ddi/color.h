// Colours: what a pixel value of a format means, and translation of pixels between formats.
// Inside the driver a colour is 0xRRGGBB; palette entries and COLORREFs are 0x00BBGGRR, laid out
// as the platform's palette entries (red in the low byte).
#pragma once

#include "surface.h"

#include <ce/ddi.h>

#include <vector>

namespace ddi {

constexpr uint32_t rgb_of_colorref(ULONG c) {
    return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr ULONG colorref_of_rgb(uint32_t rgb) {
    return rgb_of_colorref(rgb);
} // the swap is its own inverse

// How a format's pixel values stand for colours.
struct ColorFormat {
    USHORT type = PAL_BGR;      // PAL_INDEXED, PAL_BITFIELDS, PAL_RGB or PAL_BGR
    std::vector<ULONG> entries; // indexed: COLORREFs; bit fields: the red, green and blue masks

    uint32_t to_rgb(uint32_t pixel) const;
    uint32_t from_rgb(uint32_t rgb) const; // the nearest entry for an indexed format
};

// The format a surface of this depth has when nothing says otherwise: the panel's palette at the
// panel's depth, the default palette at other depths of 8 bits and less, RGB565 at 16 bits and
// 0xRRGGBB at 24 and 32.
ColorFormat natural_format(int bpp);
// The colour format of one side (XO_SRCPALETTE or XO_DESTPALETTE) of a translation, read through
// the engine's XLATEOBJ_cGetPalette; the natural format of BPP when the translation has none.
ColorFormat format_of_side(XLATEOBJ* xlate, ULONG side, int bpp);

// What DrvRealizeColor and DrvUnrealizeColor do: a COLORREF into a pixel of the described format
// and back. False for a type or palette that cannot describe one.
bool describe(USHORT type, ULONG entries, const ULONG* palette, ColorFormat& out);

// Source pixel values to target pixel values for one drawing call.
class Translator {
  public:
    Translator(XLATEOBJ* xlate, int source_bpp, int target_bpp);
    uint32_t operator()(uint32_t source) const { return (this->*translate_)(source); }
    bool identity() const { return translate_ == &Translator::raw; }

  private:
    uint32_t raw(uint32_t source) const;
    uint32_t lookup(uint32_t source) const;
    uint32_t to_mono(uint32_t source) const;
    uint32_t convert(uint32_t source) const;

    uint32_t (Translator::*translate_)(uint32_t) const = &Translator::raw; // chosen once
    uint32_t target_mask_ = 0xFFFFFFFFu;
    std::vector<uint32_t> table_;
    uint32_t mono_background_ = 0;
    ColorFormat from_, to_;
    mutable uint32_t cached_in_ = 0, cached_out_ = 0;
    mutable bool cached_ = false;
};

} // namespace ddi
