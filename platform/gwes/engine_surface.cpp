/*
 * Builds the SURFOBJ records through which memory bitmaps and driver-made surfaces are handled.
 * create allocates zeroed bits and passes them to over, which fills in the record; the destructor
 * frees only bits that create attached. Surfaces made for a driver get no bits here and sit in one
 * shared live set, keyed by the SURFOBJ's address, until they are deleted singly or drained
 * together. Both kinds take their iUniq values from one counter, and touch gives a surface a fresh
 * one.
 */
#include "engine_surface.h"

#include <ce/errors.h>
#include <ce/heap.h>
#include <ce/sync.h>

#include <atomic>
#include <cstdint>

namespace gwes {
namespace {

std::atomic<ULONG> next_uniq{1};

// Allocated once and never destroyed, so the set stays usable while other statics are torn down.
LiveSet<EngineSurface>& driver_surfaces() {
    static auto* set = new LiveSet<EngineSurface>;
    return *set;
}

// Bitmaps larger than this are refused: their bits could not be addressed on the device.
constexpr int64_t kMaxBitmapBytes = 0x7FFFFFFF;

} // namespace

EngineSurface::~EngineSurface() {
    if (memory_) LocalFree(memory_);
}

LONG EngineSurface::row_bytes(LONG width, int bpp, int row_align) {
    // 64-bit arithmetic keeps the product from overflowing before the limit is checked. For 33
    // pixels of 1 bit in 4-byte rows, (33 + 31) / 32 gives 2 units, so 8 bytes.
    int64_t bits = int64_t(width) * bpp;
    int64_t unit = int64_t(row_align) * 8;
    int64_t bytes = (bits + unit - 1) / unit * row_align;
    return bytes > kMaxBitmapBytes ? 0 : LONG(bytes);
}

std::unique_ptr<EngineSurface> EngineSurface::over(LONG width, LONG height, const PixelFormat& format,
                                                   bool top_down, int row_align, BYTE* bits) {
    LONG stride = row_bytes(width, format.bpp, row_align);
    if (width <= 0 || height <= 0 || !format.valid() || stride == 0 ||
        int64_t(stride) * height > kMaxBitmapBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::unique_ptr<EngineSurface> s(new EngineSurface);
    s->format_ = format;
    SURFOBJ& so = s->record_;
    so.hsurf = reinterpret_cast<HSURF>(&so);
    so.sizlBitmap = SIZEL{width, height};
    so.cjBits = ULONG(stride) * ULONG(height);
    so.pvBits = bits;
    // A bottom-up bitmap keeps its first scan line last in memory. With a stride of 4 and a height
    // of 3, pvScan0 is bits + 8 and lDelta is -4, so row(2) lands on bits.
    so.pvScan0 = top_down ? bits : bits + int64_t(stride) * (height - 1);
    so.lDelta = top_down ? stride : -stride;
    so.iUniq = next_uniq++;
    so.iBitmapFormat = format.bmf;
    so.iType = STYPE_BITMAP;
    so.fjBitmap = top_down ? BMF_TOPDOWN : 0;
    return s;
}

std::unique_ptr<EngineSurface> EngineSurface::create(LONG width, LONG height, const PixelFormat& format,
                                                     bool top_down, int row_align) {
    // The checks of over are made here as well, before LocalAlloc, so that a product too large for
    // memory is never allocated in a wrapped size.
    LONG stride = row_bytes(width, format.bpp, row_align);
    if (width <= 0 || height <= 0 || !format.valid() || stride == 0 ||
        int64_t(stride) * height > kMaxBitmapBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HLOCAL memory = LocalAlloc(LPTR, UINT(stride) * UINT(height));
    if (!memory) return nullptr; // LocalAlloc said why
    auto s = over(width, height, format, top_down, row_align, static_cast<BYTE*>(memory));
    if (!s) {
        LocalFree(memory);
        return nullptr;
    }
    // Ownership passes to the surface only here; until then the failure path above frees the
    // memory itself.
    s->memory_ = memory;
    return s;
}

void EngineSurface::bind(DHPDEV pdev, HDEV device) {
    record_.dhpdev = pdev;
    record_.hdev = device;
}

void EngineSurface::touch() {
    record_.iUniq = next_uniq++;
}

HSURF EngineSurface::create_for_driver(DHSURF dhsurf, SIZEL size, ULONG bmf, USHORT type) {
    int bpp = bpp_of_format(bmf);
    if (bpp == 0 || size.cx <= 0 || size.cy <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The live set holds the only owning pointer. pvBits, pvScan0 and lDelta stay zero here, since
    // the pixels are the driver's.
    auto* s = new EngineSurface;
    s->format_ = PixelFormat::standard(bpp);
    SURFOBJ& so = s->record_;
    so.dhsurf = dhsurf;
    so.hsurf = reinterpret_cast<HSURF>(&so);
    so.sizlBitmap = size;
    so.iUniq = next_uniq++;
    so.iBitmapFormat = bmf;
    so.iType = type;
    so.fjBitmap = BMF_TOPDOWN;
    driver_surfaces().add(&so, s);
    return so.hsurf;
}

bool EngineSurface::delete_for_driver(HSURF surface) {
    // A handle that is not in the set, such as that of a bitmap from create, gives false and frees
    // nothing.
    EngineSurface* s = driver_surfaces().take(surface);
    if (!s) return false;
    delete s;
    return true;
}

void EngineSurface::free_driver_surfaces() {
    driver_surfaces().drain([](EngineSurface* s) { delete s; });
}

} // namespace gwes
