// Surfaces the engine makes: memory bitmaps (GDI's bitmaps, glyph masks, brush patterns) whose
// bits come from the device's local heap, and the device surfaces and bitmaps a driver asks for
// through EngCreateDeviceSurface and EngCreateDeviceBitmap. The HSURF is the SURFOBJ's address.
#pragma once

#include "live_set.h"
#include "pixel_format.h"

#include <ce/ddi.h>
#include <ce/heap.h>

#include <memory>

namespace gwes {

class EngineSurface {
  public:
    ~EngineSurface();
    EngineSurface(const EngineSurface&) = delete;
    EngineSurface& operator=(const EngineSurface&) = delete;

    // A zeroed bitmap of FORMAT whose rows are ROW_ALIGN bytes aligned. Null with the last error
    // set when the device has no room or the size is not one memory can hold.
    static std::unique_ptr<EngineSurface> create(LONG width, LONG height, const PixelFormat& format,
                                                 bool top_down, int row_align);
    // A bitmap over BITS that someone else keeps (a view of a section).
    static std::unique_ptr<EngineSurface> over(LONG width, LONG height, const PixelFormat& format,
                                               bool top_down, int row_align, BYTE* bits);
    // Bytes of a row of WIDTH pixels of BPP aligned to ROW_ALIGN bytes; 0 when it overflows.
    static LONG row_bytes(LONG width, int bpp, int row_align);

    SURFOBJ* get() { return &record_; }
    const SURFOBJ* get() const { return &record_; }
    const PixelFormat& format() const { return format_; }
    LONG width() const { return record_.sizlBitmap.cx; }
    LONG height() const { return record_.sizlBitmap.cy; }
    LONG stride() const { return record_.lDelta < 0 ? -record_.lDelta : record_.lDelta; }
    bool top_down() const { return (record_.fjBitmap & BMF_TOPDOWN) != 0; }
    BYTE* row(LONG y) { return static_cast<BYTE*>(record_.pvScan0) + y * record_.lDelta; }
    // The display whose driver draws on it.
    void bind(DHPDEV pdev, HDEV device);
    // Marks the bits as changed (SURFOBJ iUniq).
    void touch();

    // EngCreateDeviceSurface / EngCreateDeviceBitmap and EngDeleteSurface.
    static HSURF create_for_driver(DHSURF dhsurf, SIZEL size, ULONG bmf, USHORT type);
    static bool delete_for_driver(HSURF surface);
    // What the driver left behind when the display goes.
    static void free_driver_surfaces();

  private:
    EngineSurface() = default;
    SURFOBJ record_{};
    PixelFormat format_;
    HLOCAL memory_ = nullptr; // owned bits, or null
};

} // namespace gwes
