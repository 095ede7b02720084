// Surface records the engine makes on the local heap. Heap pixels are stored bottom-up; the
// virtual frame buffer (frame_buffer.cpp) is the one top-down surface, over its mapping.
#include "engine/frame_buffer.h"
#include "engine/video_driver.h"

#include <ce/kernel.h>

namespace {

// The engine owns the pixel memory of every surface it makes.
constexpr USHORT kEngineSurfaceFlags = BMF_USERMEM;

// LPTR zero-fills the record, so whatever a caller leaves unset, pvBits and pvScan0 included,
// stays null or 0.
SURFOBJ* new_record() {
    return static_cast<SURFOBJ*>(LocalAlloc(LPTR, sizeof(SURFOBJ)));
}

// The lowest address of the rows, wherever row 0 lies.
const BYTE* lowest_row(const SURFOBJ& surface) {
    const BYTE* row0 = static_cast<const BYTE*>(surface.pvScan0);
    if (surface.lDelta >= 0) return row0;
    // With a negative lDelta row 0 has the highest address: 3 rows at lDelta -8 start 16 bytes
    // below it. The height must be positive, which LXCopySurface ensures by returning early when
    // there are no bytes.
    return row0 + static_cast<ptrdiff_t>(surface.sizlBitmap.cy - 1) * surface.lDelta;
}

void copy_bytes(BYTE* to, const BYTE* from, UINT bytes) {
    for (UINT i = 0; i < bytes; ++i)
        to[i] = from[i];
}

} // namespace

SURFOBJ* LXCreateSurface(DHSURF dhsurf, DHPDEV dhpdev, HDEV hdev, LONG width, LONG height, ULONG format,
                         LXSurfaceMemory memory) {
    ULONG row = 0, bytes = 0;
    if (memory == LXSurfaceMemory::Heap) {
        ULONG bpp = LXBppOfFormat(format);
        row = width > 0 ? LXRowSize(ULONG(width), bpp) : 0;
        // A height below 1 gives 0 bytes and is refused below, before the cast could turn a
        // negative one into a huge ULONG.
        bytes = height > 0 ? LXSurfaceSize(ULONG(width), ULONG(height), bpp) : 0;
        if (bytes == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    SURFOBJ* surface = new_record();
    if (!surface) return nullptr;
    surface->dhsurf = dhsurf;
    surface->hsurf = static_cast<HSURF>(surface);
    surface->dhpdev = dhpdev;
    surface->hdev = hdev;
    surface->sizlBitmap = {width, height};
    surface->iBitmapFormat = format;
    surface->fjBitmap = kEngineSurfaceFlags;
    // The caller gets a record with no pixels and an lDelta of 0. LXFreeSurface hands pvBits to
    // LocalFree, so only local heap memory may be put there.
    if (memory == LXSurfaceMemory::None) return surface;

    auto* pixels = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, bytes));
    if (!pixels) {
        LocalFree(surface);
        return nullptr;
    }
    surface->cjBits = bytes;
    surface->pvBits = pixels;
    // Row 0 is the last row in memory: with height 3 and row 8 it starts at pixels + 16, and
    // lDelta -8 steps down to row 2 at pixels.
    surface->pvScan0 = pixels + static_cast<ptrdiff_t>(height - 1) * row;
    surface->lDelta = -LONG(row);
    return surface;
}

SURFOBJ* LXCopySurface(const SURFOBJ* source) {
    if (!source) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LONG height = source->sizlBitmap.cy;
    // Widened before the negation, so that even the lowest LONG has a positive counterpart.
    ULONGLONG stride = ULONGLONG(source->lDelta < 0 ? -LONGLONG(source->lDelta) : source->lDelta);
    // The 64-bit product keeps an oversized surface from wrapping: a stride of 65536 by 65536 rows
    // would be 0 in 32 bits, but here it exceeds the limit and is refused.
    ULONGLONG bytes = source->pvScan0 && height > 0 ? stride * ULONG(height) : 0;
    if (bytes > 0xFFFFFFFFull) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    SURFOBJ* copy = new_record();
    if (!copy) return nullptr;
    *copy = *source;
    copy->hsurf = static_cast<HSURF>(copy);
    // Pixels it does not own are never the copy's to free.
    copy->pvBits = copy->pvScan0 = nullptr;
    copy->cjBits = 0;
    if (bytes == 0) return copy;

    auto* pixels = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, UINT(bytes)));
    if (!pixels) {
        LocalFree(copy);
        return nullptr;
    }
    // Rows are copied in address order, padding included, so the copy keeps the source's row order
    // and its lDelta stays valid.
    copy_bytes(pixels, lowest_row(*source), UINT(bytes));
    copy->pvBits = pixels;
    copy->cjBits = UINT(bytes);
    copy->pvScan0 = source->lDelta < 1 ? pixels + static_cast<ptrdiff_t>(height - 1) * LONG(stride) : pixels;
    return copy;
}

// Clears the caller's own pointer, so a second call through it does nothing; other copies of the
// pointer are left dangling.
void LXFreeSurface(SURFOBJ*& surface) {
    if (!surface) return;
    LocalFree(surface->pvBits);
    LocalFree(surface);
    surface = nullptr;
}
