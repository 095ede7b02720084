// The brush of one drawing call: a solid colour realised for the target, or a pattern the driver
// realises (DrvRealizeBrush) the first time it asks for it, into storage the brush keeps.
#pragma once

#include "live_set.h"
#include "xlate_object.h"

#include <ce/ddi.h>
#include <ce/heap.h>

namespace gwes {

class Display;
class EngineSurface;

class BrushObject {
  public:
    // COLOUR realised for TARGET's format.
    BrushObject(const Display& display, const PixelFormat& target_format, COLORREF colour);
    // PATTERN, drawn on TARGET; MONO says what a 1-bit pattern's pixels stand for.
    BrushObject(const Display& display, SURFOBJ* target, const PixelFormat& target_format,
                EngineSurface& pattern, const MonoColours& mono);
    // A value the driver takes as it is (the colour key of a transparent blit, in the source's format).
    explicit BrushObject(ULONG value);
    ~BrushObject();
    BrushObject(const BrushObject&) = delete;
    BrushObject& operator=(const BrushObject&) = delete;

    BRUSHOBJ* get() { return &record_; }

    static BrushObject* find(const BRUSHOBJ* record);
    // BRUSHOBJ_pvAllocRbrush: storage of SIZE bytes for the driver's realisation.
    void* allocate(ULONG size);
    // BRUSHOBJ_pvGetRbrush: the realisation, asking the driver for it when there is none yet.
    void* realization();

  private:
    BRUSHOBJ record_{};
    const Display* display_ = nullptr;
    SURFOBJ* target_ = nullptr;
    const PixelFormat* target_format_ = nullptr;
    EngineSurface* pattern_ = nullptr;
    MonoColours mono_{};
    HLOCAL storage_ = nullptr;
    bool asked_ = false;
    LiveEntry<BrushObject> live_;
};

} // namespace gwes
