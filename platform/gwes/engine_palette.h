// Palettes made by EngCreatePalette (a driver's default palette in DEVINFO) and by GWES for
// DrvSetPalette: a PALOBJ with the colours or channel masks behind it. The HPALETTE is the
// PALOBJ's address.
#pragma once

#include "live_set.h"
#include "pixel_format.h"

#include <ce/ddi.h>

#include <memory>
#include <vector>

namespace gwes {

class EnginePalette {
  public:
    // MODE PAL_INDEXED takes COUNT colours; PAL_BITFIELDS the masks; PAL_RGB and PAL_BGR stand for
    // 8-bit channels with red low or high. Null for any other mode or missing colours.
    static std::unique_ptr<EnginePalette> create(ULONG mode, ULONG count, const ULONG* colours, FLONG red,
                                                 FLONG green, FLONG blue);
    static std::unique_ptr<EnginePalette> of_format(const PixelFormat& format);

    PALOBJ* get() { return &record_; }
    HPALETTE handle() { return reinterpret_cast<HPALETTE>(&record_); }
    bool indexed() const { return indexed_; }
    const std::vector<ULONG>& colours() const { return colours_; }
    const ULONG* masks() const { return masks_; }
    // The format of a surface of BPP that uses this palette.
    PixelFormat format(int bpp) const;
    ULONG get_colors(ULONG start, ULONG count, ULONG* out) const;

    static EnginePalette* find(const void* palobj_or_handle);
    // Palettes the driver made and did not delete, for the display's teardown.
    static void adopt(std::unique_ptr<EnginePalette> palette);
    static void free_adopted();

  private:
    EnginePalette();
    PALOBJ record_{};
    bool indexed_ = false;
    std::vector<ULONG> colours_;
    ULONG masks_[3] = {};
    LiveEntry<EnginePalette> live_;
};

} // namespace gwes
