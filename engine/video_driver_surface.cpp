// Surface records the engine makes on the local heap.
#include "engine/video_driver.h"

// Copies the record, then the pixels as one block in address order, so the source's lDelta also
// fits the copy. Null comes back for a null source or a failed allocation, with nothing left
// allocated.
SURFOBJ* LXCopySurface(const SURFOBJ* source) {
    if (!source) return nullptr;
    auto* copy = static_cast<SURFOBJ*>(LocalAlloc(LMEM_FIXED, sizeof(SURFOBJ)));
    if (!copy) return nullptr;
    *copy = *source;
    copy->hsurf = static_cast<HSURF>(copy);
    if (!source->pvScan0) return copy;

    LONG height = source->sizlBitmap.cy;
    LONG stride = source->lDelta < 0 ? -source->lDelta : source->lDelta;
    UINT bytes = static_cast<UINT>(stride) * static_cast<UINT>(height > 0 ? height : 0);
    auto* pixels = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, bytes));
    if (!pixels) {
        LocalFree(copy);
        return nullptr;
    }
    // The lowest address of the rows, wherever row 0 lies.
    const BYTE* first = static_cast<const BYTE*>(source->pvScan0);
    // For 3 rows at lDelta -8, the block starts 16 bytes below row 0.
    if (source->lDelta < 0 && height > 0) first += static_cast<ptrdiff_t>(height - 1) * source->lDelta;
    for (UINT i = 0; i < bytes; ++i)
        pixels[i] = first[i];
    copy->pvBits = pixels;
    copy->cjBits = bytes;
    // Row 0 goes to the same end of the block as in the source: pixels + 16 in that example,
    // pixels itself when lDelta is positive.
    copy->pvScan0 =
        source->lDelta < 1 && height > 0 ? pixels + static_cast<ptrdiff_t>(height - 1) * stride : pixels;
    return copy;
}

void LXFreeSurface(SURFOBJ*& surface) {
    if (!surface) return;
    // pvBits is read from the record, so the pixels go first.
    LocalFree(surface->pvBits);
    LocalFree(surface);
    surface = nullptr;
}
