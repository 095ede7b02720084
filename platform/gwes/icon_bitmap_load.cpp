// LoadImageW's dispatch and LoadBitmapW: an RT_BITMAP resource (a DIB without its file header)
// becomes a bitmap of the resource's own depth and colours.
#include "icon_load.h"

#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/icons.h>
#include <ce/resources.h>
#include <ce/sync.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace gwes;

namespace {

constexpr LONG kMaxSide = 16384;

// Rows are padded to four bytes: 10 pixels of 4 bits are 40 bits, which take 8 bytes.
std::size_t row_bytes(LONG width, int bpp) {
    return (std::size_t(width) * std::size_t(bpp) + 31) / 32 * 4;
}

// Pixel X of a row of BPP, and setting it.
ULONG read_pixel(const BYTE* row, LONG x, int bpp) {
    // Pixels smaller than a byte are packed from the high bit down: pixel 3 at 4 bits starts at
    // bit 12, the low half of byte 1.
    std::size_t bit = std::size_t(x) * std::size_t(bpp);
    if (bpp < 8) return (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
    // Deeper pixels are whole bytes, lowest first. write_pixel stores them in the same order, so a
    // value passes through unchanged whatever its colour layout.
    ULONG v = 0;
    for (int i = 0; i < bpp / 8; ++i)
        v |= ULONG(row[bit / 8 + std::size_t(i)]) << (8 * i);
    return v;
}

void write_pixel(BYTE* row, LONG x, int bpp, ULONG v) {
    std::size_t bit = std::size_t(x) * std::size_t(bpp);
    if (bpp < 8) {
        int shift = int(8 - bpp - bit % 8);
        // The mask covers just this pixel, so the others sharing its byte keep their values.
        BYTE mask = BYTE(((1u << bpp) - 1) << shift);
        row[bit / 8] = BYTE((row[bit / 8] & ~mask) | ((v << shift) & mask));
        return;
    }
    for (int i = 0; i < bpp / 8; ++i)
        row[bit / 8 + std::size_t(i)] = BYTE(v >> (8 * i));
}

HBITMAP load_bitmap(HINSTANCE instance, LPCWSTR name, int cx, int cy) {
    if (!name || cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HRSRC found = FindResourceW(instance, name, RT_BITMAP);
    if (!found) return nullptr;
    DWORD size = SizeofResource(instance, found);
    auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
    BITMAPINFOHEADER h;
    if (!data || size < sizeof h) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    std::memcpy(&h, data, sizeof h);
    // Sizes in 64 bits: a header's fields may add up past what 32 bits hold.
    LONG width = h.biWidth, height = h.biHeight == LONG(0x80000000) ? 0 : std::labs(h.biHeight);
    int bpp = h.biBitCount;
    // A biClrUsed of 0 means a full table: at 4 bits that is 16 colours or 64 bytes, so after a
    // 40-byte header the pixels start at byte 104.
    uint64_t colours = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : uint64_t(1) << bpp) : 0;
    // With BI_BITFIELDS three colour masks take the place of the table.
    uint64_t table = h.biCompression == BI_BITFIELDS ? 3 * sizeof(DWORD) : colours * sizeof(RGBQUAD);
    uint64_t bits_at = uint64_t(h.biSize) + table;
    // The row loop below has no bounds checks of its own; it relies on this test that header,
    // table and all rows lie within the resource. A height of 0 also stands for 0x80000000, which
    // has no positive counterpart.
    if (h.biSize < sizeof h || width <= 0 || width > kMaxSide || height == 0 || height > kMaxSide ||
        colours > 256 || bits_at + uint64_t(row_bytes(width, bpp)) * uint64_t(height) > size) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // A size of 0 keeps the resource's own, separately for each direction.
    LONG to_width = cx ? cx : width, to_height = cy ? cy : height;
    // The resource's header and colour table describe the new bitmap, at its new size.
    std::vector<BYTE> info(data, data + std::size_t(bits_at));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    header->biWidth = to_width;
    // The sign gives the row order. Keeping it lets the loop below copy row for row, without
    // turning the picture over.
    header->biHeight = h.biHeight < 0 ? -to_height : to_height;
    // The old value would describe the image at its old size.
    header->biSizeImage = 0;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    // Rows are in the same order in both; a stretch takes the nearest source pixel.
    const BYTE* from = data + bits_at;
    std::size_t from_row = row_bytes(width, bpp), to_row = row_bytes(to_width, bpp);
    for (LONG y = 0; y < to_height; ++y) {
        // Takes the source row under the middle of the target row. From 2 rows to 4, rows 0 and 1
        // read row 0, and rows 2 and 3 read row 1.
        LONG sy = LONG((int64_t(y) * 2 + 1) * height / (int64_t(to_height) * 2));
        BYTE* out = static_cast<BYTE*>(bits) + to_row * std::size_t(y);
        const BYTE* in = from + from_row * std::size_t(sy);
        // At equal width both rows have the same length, so a whole row is copied, even when the
        // height is stretched.
        if (to_width == width) {
            std::memcpy(out, in, from_row);
            continue;
        }
        for (LONG x = 0; x < to_width; ++x)
            write_pixel(out, x, bpp,
                        read_pixel(in, LONG((int64_t(x) * 2 + 1) * width / (int64_t(to_width) * 2)), bpp));
    }
    return bitmap;
}

} // namespace

CEAPI HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
    // Tested before the type, because NAME would then be a file's path and not a resource.
    if (flags & LR_LOADFROMFILE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    switch (type) {
    case IMAGE_BITMAP:
        // Bitmaps take no account of FLAGS; a size of 0 means the bitmap's own, whereas
        // load_icon_image puts the default icon size in its place.
        return load_bitmap(instance, name, cx, cy);
    case IMAGE_ICON:
        return load_icon_image(instance, name, false, cx, cy, flags);
    case IMAGE_CURSOR:
        return load_icon_image(instance, name, true, cx, cy, flags);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

CEAPI HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
    return load_bitmap(instance, name, 0, 0);
}
