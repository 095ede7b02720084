// Bitmaps: device-dependent bitmaps (top-down, rows aligned to words) and DIB sections (rows
// aligned to double words, bottom-up unless the height is negative) whose bits the caller gets.
#include "device_context.h"
#include "gdi_state.h"

#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/mapping.h>
#include <ce/sync.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace gwes;

namespace {

constexpr int kBitmapRowAlign = 2;
constexpr int kDibRowAlign = 4;
// BI_RGB at 16 bits is 5-5-5.
constexpr ULONG kRgb16Masks[3] = {0x7C00, 0x03E0, 0x001F};

// format_of_bpp gives 0 for a depth that has no bitmap format.
bool valid_depth(UINT bpp) {
    return format_of_bpp(int(bpp)) != 0;
}

// The surface must exist by now, as it is dereferenced here; both callers return early when making
// it failed. With no display the bitmap stays unbound.
HBITMAP add_bitmap(std::shared_ptr<Bitmap> bitmap) {
    if (Display* display = gdi().display.get()) bitmap->surface->bind(display->pdev(), display->handle());
    return gdi().objects.add(std::move(bitmap));
}

// A device-dependent bitmap of FORMAT; 0 by 0 gives a 1-by-1 black and white one.
HBITMAP make_bitmap(int width, int height, PixelFormat format, const void* bits) {
    if (width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (width == 0 || height == 0) {
        // The caller's bits are dropped because they were laid out for another size and perhaps
        // another depth.
        width = height = 1;
        format = PixelFormat::standard(1);
        bits = nullptr;
    }
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->surface = EngineSurface::create(width, height, format, true, kBitmapRowAlign);
    if (!bitmap->surface) return nullptr;
    // This reads cjBits bytes, so the caller's rows must be top-down and padded to 2 bytes like
    // the surface's. 17 pixels of 1 bit take 4 bytes a row.
    if (bits) std::memcpy(bitmap->surface->get()->pvBits, bits, bitmap->surface->get()->cjBits);
    return add_bitmap(std::move(bitmap));
}

// The format a DIB's header and colour table describe; invalid for one GDI does not take.
PixelFormat dib_format(const BITMAPINFO& info) {
    const BITMAPINFOHEADER& h = info.bmiHeader;
    const BYTE* after_header = reinterpret_cast<const BYTE*>(&info) + h.biSize;
    int bpp = h.biBitCount;
    if (h.biCompression == BI_BITFIELDS) {
        if (bpp != 16 && bpp != 32) return {};
        ULONG masks[3];
        std::memcpy(masks, after_header, sizeof masks);
        // Masks that are all zero describe no channel, so the format stays invalid and
        // CreateDIBSection refuses it.
        if ((masks[0] | masks[1] | masks[2]) == 0) return {};
        return PixelFormat::bitfields(bpp, masks[0], masks[1], masks[2]);
    }
    if (h.biCompression != BI_RGB) return {};
    if (bpp == 16) return PixelFormat::bitfields(16, kRgb16Masks[0], kRgb16Masks[1], kRgb16Masks[2]);
    if (bpp == 24 || bpp == 32) return PixelFormat::standard(bpp);
    if (!valid_depth(UINT(bpp))) return {};
    // Indexed: the table's colours, padded with black so that every pixel value has one.
    size_t full = size_t(1) << bpp;
    // A biClrUsed of 0 means a full table, and a larger count is cut to what the depth can index,
    // which keeps the loop inside entries. At 4 bits with biClrUsed 5, entries 5 to 15 stay black.
    size_t used = h.biClrUsed ? std::min<size_t>(h.biClrUsed, full) : full;
    std::vector<ULONG> entries(full, 0);
    for (size_t i = 0; i < used; ++i) {
        RGBQUAD q;
        // Copied bytewise, so the table needs no alignment. RGBQUAD stores blue first while RGB
        // puts red in the low byte, so the channels are moved by name.
        std::memcpy(&q, after_header + i * sizeof(RGBQUAD), sizeof q);
        entries[i] = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    return PixelFormat::with_palette(bpp, std::move(entries));
}

} // namespace

CEAPI HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
    GdiLock lock;
    if (planes != 1 || !valid_depth(bits_per_pixel)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A bitmap of the screen's depth has the screen's colours.
    Display* display = gdi().display.get();
    PixelFormat format = display && display->bpp() == int(bits_per_pixel)
                             ? display->screen_format()
                             : PixelFormat::standard(int(bits_per_pixel));
    return make_bitmap(width, height, std::move(format), bits);
}

CEAPI HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    GdiLock lock;
    auto d = begin_drawing(hdc);
    if (!d) return nullptr;
    // The format is that of the surface the DC draws on now, not the screen's: a DC with a 1-bit
    // bitmap selected gives another 1-bit bitmap.
    return make_bitmap(width, height, *d->canvas.format, nullptr);
}

CEAPI HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                               DWORD offset) {
    GdiLock lock;
    // Cleared first, so that the failure returns below leave the caller a null pointer.
    if (bits) *bits = nullptr;
    // A null DC is accepted, but any other must exist. Its colours are not used, since only
    // DIB_RGB_COLORS passes the next check and the table then holds the colours itself.
    if (hdc && !find_dc(hdc)) return nullptr;
    if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || info->bmiHeader.biWidth <= 0 ||
        info->bmiHeader.biHeight == 0 || info->bmiHeader.biPlanes != 1 || usage != DIB_RGB_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    PixelFormat format = dib_format(*info);
    if (!format.valid()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // The sign of the height only tells the row order; from here on it is kept in top_down and the
    // height is positive.
    LONG width = h.biWidth, height = std::abs(h.biHeight);
    bool top_down = h.biHeight < 0;
    auto bitmap = std::make_shared<Bitmap>();
    if (section) {
        LONG stride = EngineSurface::row_bytes(width, format.bpp, kDibRowAlign);
        SIZE_T bytes = SIZE_T(stride) * SIZE_T(height);
        // The mapping covers just the bitmap's rows, starting at OFFSET.
        bitmap->view = MapViewOfFile(section, FILE_MAP_WRITE, 0, offset, bytes);
        if (!bitmap->view) return nullptr; // MapViewOfFile said why
        // over takes no ownership, so the surface's destructor leaves the mapped bits alone; the
        // bitmap keeps the view.
        bitmap->surface = EngineSurface::over(width, height, format, top_down, kDibRowAlign,
                                              static_cast<BYTE*>(bitmap->view));
        bitmap->section = section;
        bitmap->offset = offset;
    } else {
        bitmap->surface = EngineSurface::create(width, height, format, top_down, kDibRowAlign);
    }
    if (!bitmap->surface) return nullptr;
    bitmap->dib = true;
    bitmap->header = h;
    // Only the plain header was copied, so a longer caller's biSize is cut to match. The image
    // size is likewise set from the surface, whatever the caller put there.
    bitmap->header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->header.biSizeImage = bitmap->surface->get()->cjBits;
    // Read before the move below empties bitmap. pvBits is the lowest address even for a bottom-up
    // bitmap, whose pvScan0 is the last row in memory.
    void* pixels = bitmap->surface->get()->pvBits;
    HBITMAP handle = add_bitmap(std::move(bitmap));
    if (bits) *bits = pixels;
    return handle;
}
