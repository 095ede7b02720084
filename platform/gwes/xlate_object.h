// The colour translation of one drawing call, from the source's format to the target's: trivial
// when they match, a table for indexed sources, bit fields (the driver reads both palettes)
// otherwise.
#pragma once

#include "live_set.h"
#include "pixel_format.h"

#include <ce/ddi.h>

#include <vector>

namespace gwes {

class Display;

// What 1-bit pixels mean in a blit between DCs: a 1-bit source's 0 and 1 become the target DC's
// text and background colours; a 1-bit target gets 1 where the source shows its DC's background
// colour (BACK) and 0 elsewhere.
struct MonoColours {
    COLORREF fore;
    COLORREF back;
};

class XlateObject {
  public:
    XlateObject(const Display& display, const PixelFormat& source, const PixelFormat& target,
                const MonoColours* mono = nullptr);

    XLATEOBJ* get() { return &record_; }
    bool trivial() const { return (record_.flXlate & XO_TRIVIAL) != 0; }

    static XlateObject* find(const XLATEOBJ* record);
    // XO_SRCPALETTE or XO_DESTPALETTE: the palette's colours, or its three masks. Without a
    // buffer, how many there are; with one, how many were copied.
    ULONG get_palette(ULONG which, ULONG count, ULONG* out) const;

  private:
    XLATEOBJ record_{};
    PixelFormat source_;
    PixelFormat target_;
    std::vector<ULONG> table_;
    LiveEntry<XlateObject> live_;
};

} // namespace gwes
