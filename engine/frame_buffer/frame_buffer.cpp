#include "engine/frame_buffer.h"

#include "engine/pixel_access.h"
#include "engine/video_driver.h"

#include <ce/kernel.h>

namespace {

struct MasksOfDepth {
    ULONG bpp;
    LXColourMasks masks;
};
// Depths not listed, and palette colours at every depth, have kTrueColourMasks.
constexpr MasksOfDepth kMasks[] = {
    {1, {0x1, 0x1, 0, 0}},
    {2, {0x3, 0x3, 0, 0}},
    {4, {0xF, 0xF, 0, 0}},
    {16, {0xFFFF, 0xF800, 0x7E0, 0x1F}},
};
constexpr LXColourMasks kTrueColourMasks{0xFFFFFF, 0xFF0000, 0xFF00, 0xFF};

// A surface's sides and stride are signed 32-bit fields.
constexpr ULONGLONG kLongestSide = 0x7FFFFFFF;
constexpr ULONGLONG kLargestSurface = 0xFFFFFFFF;

// Committed read-write pages of the paging file.
constexpr DWORD kMappingProtection = SEC_COMMIT | PAGE_READWRITE;

ULONGLONG row_bytes(ULONG width, ULONG bpp) {
    return (ULONGLONG(width) * bpp + 7) / 8;
}

void unmap(CLXVideoDriver& driver) {
    SURFOBJ* surface = driver.VirtualFrameBuffer;
    if (surface && surface->pvBits) UnmapViewOfFile(surface->pvBits);
    if (driver.FrameBufferMapping) CloseHandle(driver.FrameBufferMapping);
    driver.FrameBufferMapping = nullptr;
    if (!surface) return;
    surface->pvBits = surface->pvScan0 = nullptr;
    surface->cjBits = 0;
    surface->lDelta = 0;
}

bool map(CLXVideoDriver& driver, ULONG bytes) {
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, kMappingProtection, 0, bytes,
                                        LXFrameBufferName(driver.DeviceType));
    if (!mapping) return false;
    // A mapping of this name that another process still holds open is reached instead of a new one;
    // it serves only if it is large enough.
    PVOID view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, bytes);
    if (!view) {
        CloseHandle(mapping);
        return false;
    }
    driver.FrameBufferMapping = mapping;
    driver.VirtualFrameBuffer->pvBits = driver.VirtualFrameBuffer->pvScan0 = view;
    return true;
}

} // namespace

LPCWSTR LXFrameBufferName(DWORD device_type) {
    return device_type == LX_DEVICE_INTERNAL ? LX_FRAME_BUFFER_NAME : LX_FRAME_BUFFER_NAME_EXTERNAL;
}

ULONG LXFormatOfBpp(ULONG bpp) {
    return DdiFormatOfBpp(bpp);
}

ULONG LXBppOfFormat(ULONG format) {
    return DdiBppOfFormat(format);
}

ULONG LXRowSize(ULONG width, ULONG bpp) {
    ULONGLONG bytes = row_bytes(width, bpp);
    return bytes <= kLongestSide ? ULONG(bytes) : 0;
}

ULONG LXSurfaceSize(ULONG width, ULONG height, ULONG bpp) {
    if (width > kLongestSide || height > kLongestSide) return 0;
    ULONGLONG bytes = ULONGLONG(LXRowSize(width, bpp)) * height;
    return bytes <= kLargestSurface ? ULONG(bytes) : 0;
}

const LXColourMasks& LXColourMasksOf(ULONG bpp, bool palette) {
    if (!palette) {
        for (const MasksOfDepth& row : kMasks)
            if (row.bpp == bpp) return row.masks;
    }
    return kTrueColourMasks;
}

void LXSetColourMasks(CLXVideoDriver& driver, bool palette) {
    const LXColourMasks& masks = LXColourMasksOf(driver.Config.Bpp, palette);
    driver.ColorMask = masks.Colour;
    driver.RedMask = masks.Red;
    driver.GreenMask = masks.Green;
    driver.BlueMask = masks.Blue;
}

bool LXScreenUsesDevicePalette(const CLXVideoDriver& driver) {
    const ULONG bpp = driver.Config.Bpp;
    return driver.PaletteCopy && bpp <= 8 && driver.PaletteSize == 1u << bpp;
}

bool LXTakeDevicePalette(CLXVideoDriver& driver, const GDIINFO& device_info) {
    driver.PaletteSize = device_info.ulNumColors;
    LXFreePaletteCopy(driver);
    LXForgetRealizedColours(driver);
    if (!(device_info.flRaster & RC_PALETTE)) return true;
    ULONGLONG bytes = ULONGLONG(driver.PaletteSize) * sizeof(ULONG);
    if (bytes > kLargestSurface) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    driver.PaletteCopy = static_cast<ULONG*>(LocalAlloc(LPTR, UINT(bytes)));
    return driver.PaletteCopy != nullptr;
}

void LXFreePaletteCopy(CLXVideoDriver& driver) {
    LocalFree(driver.PaletteCopy);
    driver.PaletteCopy = nullptr;
}

bool LXFitFrameBuffer(CLXVideoDriver& driver) {
    const LXConfiguration& config = driver.Config;
    SURFOBJ*& surface = driver.VirtualFrameBuffer;
    ULONGLONG old_bytes = 0;
    if (surface) {
        // The format stays the one the object was made with.
        LONG stride = surface->lDelta < 0 ? -surface->lDelta : surface->lDelta;
        old_bytes = surface->pvBits ? ULONGLONG(stride) * ULONG(surface->sizlBitmap.cy) : 0;
        surface->sizlBitmap = {LONG(config.Width), LONG(config.Height)};
    } else {
        surface =
            LXCreateSurface(nullptr, static_cast<DHPDEV>(&driver), driver.GwesDevice, LONG(config.Width),
                            LONG(config.Height), LXFormatOfBpp(config.Bpp), LXSurfaceMemory::None);
        if (!surface) return false;
    }

    // A depth without a format code (12 or 15 bits) would hand GWES a screen it cannot draw on, after
    // the chain had succeeded; refused here, the chain's failure puts the device's own drivers back.
    const bool drawable = LXFormatOfBpp(config.Bpp) != 0;
    ULONG bytes = drawable ? LXSurfaceSize(config.Width, config.Height, config.Bpp) : 0;
    if (bytes == 0) {
        // A size of nothing is no frame buffer; one past 32 bits cannot be mapped at all.
        bool refused = !drawable || config.Width == 0 || config.Height == 0;
        SetLastError(refused ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    if (!surface->pvBits || old_bytes != bytes) {
        unmap(driver);
        if (!map(driver, bytes)) return false;
    }
    surface->cjBits = bytes;
    surface->lDelta = LONG(LXRowSize(config.Width, config.Bpp));
    return true;
}

void LXFreeFrameBuffer(CLXVideoDriver& driver) {
    unmap(driver);
    // The pixels were the mapping's: only the record is the heap's.
    LocalFree(driver.VirtualFrameBuffer);
    driver.VirtualFrameBuffer = nullptr;
}
