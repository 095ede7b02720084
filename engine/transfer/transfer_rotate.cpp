// The unscaled rotations of the virtual frame buffer onto the panel's surface, one per angle and
// depth, and the rotation of a whole surface for the overlay images. The rotations walk the
// destination by pointer steps of one row or one pixel: no division, no clipping (the caller keeps
// the rectangle inside ViewRect, so the destination lies inside the panel).
#include "engine/frame_buffer.h"
#include "engine/pixel_access.h"
#include "engine/transfer/transfer_reverse.h"
#include "engine/transfer/transfer_transpose.h"
#include "engine/video_driver.h"

#include <algorithm>
#include <type_traits>

namespace {

// Where a source pixel (x, y) of the view lands, as a start for the row's first pixel and a step
// per pixel along the row, on the panel of PW x PH:
//   90: (y - T, PH - 1 - (x - L))   180: (PW - 1 - (x - L), PH - 1 - (y - T))
//   270: (PW - 1 - (y - T), x - L)
// One pixel at a time: the packed depths, 24 bits, and the edges of the tiled forms.
template <ULONG Bpp, LONG Angle>
void rotate_pixels(const CLXVideoDriver& driver, SURFOBJ* destination, const SURFOBJ* frame_buffer,
                   const RECTL& rect) {
    using Access = LXPixelAccess<Bpp>;
    const LONG L = driver.ViewRect.left, T = driver.ViewRect.top;
    const LONG PW = LONG(driver.Config.PhysicalMode.Width), PH = LONG(driver.Config.PhysicalMode.Height);
    const LONG delta = destination->lDelta;
    const LONG width = rect.right - rect.left;
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        const BYTE* source = LXSurfaceRow(frame_buffer, y);
        LONG x = rect.left;
        if constexpr (Angle == 90) {
            LONG column = y - T;
            BYTE* row = LXSurfaceRow(destination, PH - 1 - (x - L));
            for (LONG i = 0; i < width; ++i, row -= delta)
                Access::Put(row, column, Access::Get(source, x + i));
        } else if constexpr (Angle == 180) {
            BYTE* row = LXSurfaceRow(destination, PH - 1 - (y - T));
            LONG column = PW - 1 - (x - L);
            for (LONG i = 0; i < width; ++i)
                Access::Put(row, column - i, Access::Get(source, x + i));
        } else {
            static_assert(Angle == 270);
            LONG column = PW - 1 - (y - T);
            BYTE* row = LXSurfaceRow(destination, x - L);
            for (LONG i = 0; i < width; ++i, row += delta)
                Access::Put(row, column, Access::Get(source, x + i));
        }
    }
}

// Source rows a strip turns at once are kept in the first-level cache only if their lines spread
// over its sets (64 of 64 bytes, 8 ways). Rows a multiple of a large power of two apart (a screen
// 1024 or 2048 pixels wide) share a few sets and evict one another between the strip's columns:
// such strips are copied into a dense stage and turned from it, 256 bytes of 32 rows at a time
// (measured against 64 x 128 and 128 x 64: fewer rows a stage touch fewer pages at 2048 pixels).
constexpr LONG kStageLine = 256;
constexpr LONG kStageRows = 32;
bool rows_conflict(LONG delta, LONG rows) {
    constexpr ULONG kSetSpan = 64 * 64, kWays = 8;
    ULONG offset = ULONG(delta < 0 ? -delta : delta) % kSetSpan;
    if (offset == 0) offset = kSetSpan;
    // Rows land on kSetSpan / gcd(offset, kSetSpan) line positions, kWays lines each.
    const ULONG positions = kSetSpan >> __builtin_ctz(offset | kSetSpan);
    return positions * kWays < ULONG(rows);
}

// Quarter turns of whole-element pixels in strips of source rows. A strip of 256 bytes' worth of
// rows fills four whole cache lines of each destination row it crosses, and its source lines
// (16 KB at most) stay in the first-level cache while its columns are walked; shorter strips
// measured slower at 8 and 16 bits.
template <class Element, LONG Angle>
void rotate_tiled(const CLXVideoDriver& driver, SURFOBJ* destination, const SURFOBJ* frame_buffer,
                  const RECTL& rect) {
    constexpr LONG kRows = kLXTileRows<Element>;
    constexpr LONG kStrip = 256 / LONG(sizeof(Element));
    constexpr ptrdiff_t kSize = sizeof(Element);
    static_assert(kStrip % kRows == 0);
    const LONG L = driver.ViewRect.left, T = driver.ViewRect.top;
    const LONG PW = LONG(driver.Config.PhysicalMode.Width), PH = LONG(driver.Config.PhysicalMode.Height);
    // One source column further is one destination row up (90) or down (270).
    const ptrdiff_t row_step = Angle == 90 ? -ptrdiff_t(destination->lDelta) : destination->lDelta;
    // The next source row in the order of rising destination column.
    const ptrdiff_t source_step = Angle == 90 ? frame_buffer->lDelta : -ptrdiff_t(frame_buffer->lDelta);
    const LONG x0 = rect.left, x1 = rect.right;

    const bool staged = rows_conflict(frame_buffer->lDelta, kStrip);
    // The tiles of the processor's widest registers, fetching the strip's source lines ahead.
    const LXTransposeBlockRoutine turn =
        LXTransposeBlockOf<Element, kLXTurnAhead<Element>>(driver.ScaleTables.Kernels);
    const LXTransposeBlockRoutine turn_stage = LXTransposeBlockOf<Element>(driver.ScaleTables.Kernels);

    LONG y = rect.top;
    // Whole strips, then one of the whole blocks left; the last few rows one pixel at a time.
    for (LONG strip; (strip = std::min(kStrip, (rect.bottom - y) / kRows * kRows)) != 0; y += strip) {
        // The strip's source rows in the order of rising destination column.
        const BYTE* source = LXSurfaceRow(frame_buffer, Angle == 90 ? y : y + strip - 1) + x0 * kSize;
        BYTE* first = Angle == 90 ? LXSurfaceRow(destination, PH - 1 - (x0 - L)) + (y - T) * kSize
                                  : LXSurfaceRow(destination, x0 - L) + (PW - strip - (y - T)) * kSize;
        if (!staged) {
            turn(source, source_step, strip, x1 - x0, first, row_step);
            continue;
        }
        // A stage of source rows at a time, copied side by side and turned from there.
        constexpr LONG kColumns = kStageLine / LONG(kSize);
        alignas(64) BYTE stage[kStageRows * kStageLine];
        for (LONG c = 0; c < x1 - x0; c += kColumns) {
            const LONG columns = std::min(kColumns, x1 - x0 - c);
            for (LONG g = 0; g < strip; g += kStageRows) {
                const LONG rows = std::min(kStageRows, strip - g);
                const BYTE* from = source + c * kSize + g * source_step;
                if (columns == kColumns)
                    for (LONG j = 0; j < rows; ++j, from += source_step)
                        __builtin_memcpy(stage + j * kStageLine, from, kStageLine);
                else
                    for (LONG j = 0; j < rows; ++j, from += source_step)
                        __builtin_memcpy(stage + j * kStageLine, from, size_t(columns) * kSize);
                turn_stage(stage, kStageLine, rows, columns, first + c * row_step + g * kSize, row_step);
            }
        }
    }
    if (y < rect.bottom)
        rotate_pixels<kSize * 8, Angle>(driver, destination, frame_buffer, {x0, y, x1, rect.bottom});
}

// Half turn of whole-element pixels: each source row reversed into one destination row, a
// register at a time. Bytes and words in the processor's fastest byte shuffle; double words,
// bound by memory, inline (measured faster than through the routine).
template <class Element>
void rotate_half(const CLXVideoDriver& driver, SURFOBJ* destination, const SURFOBJ* frame_buffer,
                 const RECTL& rect) {
    constexpr ptrdiff_t kSize = sizeof(Element);
    const LONG L = driver.ViewRect.left, T = driver.ViewRect.top;
    const LONG PW = LONG(driver.Config.PhysicalMode.Width), PH = LONG(driver.Config.PhysicalMode.Height);
    const BYTE* source = LXSurfaceRow(frame_buffer, rect.top) + rect.left * kSize;
    // One past the destination of the first row's first pixel; it walks down as the source walks up.
    BYTE* end = LXSurfaceRow(destination, PH - 1 - (rect.top - T)) + (PW - (rect.left - L)) * kSize;
    const LONG width = rect.right - rect.left, rows = rect.bottom - rect.top;
    if constexpr (kSize != 4) {
        LXFastestReverseRows<Element>()(source, frame_buffer->lDelta, width, rows, end,
                                        -ptrdiff_t(destination->lDelta));
    } else {
        for (LONG j = 0; j < rows; ++j, source += frame_buffer->lDelta, end -= destination->lDelta) {
            const bool later = j + 2 < rows;
            LXReverseRow<Element>(source, width, end, later ? 2 * frame_buffer->lDelta : 0,
                                  later ? -2 * ptrdiff_t(destination->lDelta) : 0);
        }
    }
}

template <ULONG Bpp> struct WholeElement { using Type = void; };
template <> struct WholeElement<8> { using Type = BYTE; };
template <> struct WholeElement<16> { using Type = WORD; };
template <> struct WholeElement<32> { using Type = DWORD; };

template <ULONG Bpp, LONG Angle>
void rotate(const CLXVideoDriver& driver, SURFOBJ* destination, const SURFOBJ* frame_buffer,
            const RECTL* rect) {
    using Element = typename WholeElement<Bpp>::Type;
    if constexpr (std::is_void_v<Element>)
        rotate_pixels<Bpp, Angle>(driver, destination, frame_buffer, *rect);
    else if constexpr (Angle == 180)
        rotate_half<Element>(driver, destination, frame_buffer, *rect);
    else
        rotate_tiled<Element, Angle>(driver, destination, frame_buffer, *rect);
}

} // namespace

template <ULONG Bpp>
void CLXVideoDriver::Rotate90(CLXVideoDriver* driver, SURFOBJ* destination, SURFOBJ* frame_buffer,
                              const RECTL* rect) {
    rotate<Bpp, 90>(*driver, destination, frame_buffer, rect);
}

template <ULONG Bpp>
void CLXVideoDriver::Rotate180(CLXVideoDriver* driver, SURFOBJ* destination, SURFOBJ* frame_buffer,
                               const RECTL* rect) {
    rotate<Bpp, 180>(*driver, destination, frame_buffer, rect);
}

template <ULONG Bpp>
void CLXVideoDriver::Rotate270(CLXVideoDriver* driver, SURFOBJ* destination, SURFOBJ* frame_buffer,
                               const RECTL* rect) {
    rotate<Bpp, 270>(*driver, destination, frame_buffer, rect);
}

// Every depth the fast-path table names.
template void CLXVideoDriver::Rotate90<1>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<1>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<1>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<2>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<2>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<2>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<4>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<4>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<4>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<8>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<8>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<8>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<16>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<16>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<16>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<24>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<24>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<24>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate90<32>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate180<32>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);
template void CLXVideoDriver::Rotate270<32>(CLXVideoDriver*, SURFOBJ*, SURFOBJ*, const RECTL*);

SURFOBJ* CLXVideoDriver::RotateSurface(const SURFOBJ* surface, LONG angle) {
    if (!surface || !surface->pvScan0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const LXPlainPixels* pixels = LXPlainPixelsOf(surface->iBitmapFormat);
    if (!pixels) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const LONG W = surface->sizlBitmap.cx, H = surface->sizlBitmap.cy;
    bool upright = angle == 0 || angle == 180;
    SURFOBJ* turned = LXCreateSurface(nullptr, surface->dhpdev, surface->hdev, upright ? W : H,
                                      upright ? H : W, surface->iBitmapFormat, LXSurfaceMemory::Heap);
    if (!turned) return nullptr;
    if (angle != 0 && angle != 90 && angle != 180 && angle != 270) return turned;

    for (LONG y = 0; y < H; ++y) {
        const BYTE* row = LXSurfaceRow(surface, y);
        for (LONG x = 0; x < W; ++x) {
            POINT to = angle == 0     ? POINT{x, y}
                       : angle == 90  ? POINT{y, W - 1 - x}
                       : angle == 180 ? POINT{W - 1 - x, H - 1 - y}
                                      : POINT{H - 1 - y, x};
            pixels->Put(LXSurfaceRow(turned, to.y), to.x, pixels->Get(row, x));
        }
    }
    return turned;
}
