// The driver object's pixel access for the transfers: ReadPixel gives a colour (the palette entry
// on palette depths), WritePixel stores one (the device's index for it on palette depths), and
// the plain pairs without any palette for surfaces of every format.
#include "engine/pixel_access.h"
#include "engine/video_driver.h"

namespace {

template <ULONG Bpp> ULONG read_raw(CLXVideoDriver*, const BYTE* row, LONG x) {
    return LXPixelAccess<Bpp>::Get(row, x);
}

// An index beyond the device's colour count has no entry; it reads as black.
template <ULONG Bpp> ULONG read_palette(CLXVideoDriver* driver, const BYTE* row, LONG x) {
    ULONG index = LXPixelAccess<Bpp>::Get(row, x);
    return index < driver->PaletteSize ? driver->PaletteCopy[index] : 0;
}

template <ULONG Bpp> void write_raw(CLXVideoDriver*, BYTE* row, LONG x, ULONG colour) {
    LXPixelAccess<Bpp>::Put(row, x, colour);
}

void write_mono(CLXVideoDriver*, BYTE* row, LONG x, ULONG colour) {
    LXPixelAccess<1>::Put(row, x, colour != 0);
}

// Neighbouring destination pixels mostly share a colour, so the last lookup is kept.
ULONG realized_index(CLXVideoDriver& driver, ULONG colour) {
    if (driver.RealizedColorValid && driver.RealizedColor == colour) return driver.RealizedIndex;
    auto realize = driver.DeviceTable.Table.DrvRealizeColor;
    ULONG index = realize ? realize(1, driver.PaletteSize, driver.PaletteCopy, colour) : 0;
    driver.RealizedColor = colour;
    driver.RealizedIndex = index;
    driver.RealizedColorValid = TRUE;
    return index;
}

template <ULONG Bpp> void write_palette(CLXVideoDriver* driver, BYTE* row, LONG x, ULONG colour) {
    LXPixelAccess<Bpp>::Put(row, x, realized_index(*driver, colour));
}

struct PixelRoutines {
    ULONG bpp;
    LXReadPixelRoutine read, read_with_palette;
    LXWritePixelRoutine write, write_with_palette;
};
constexpr PixelRoutines kPixelRoutines[] = {
    {1, read_raw<1>, read_raw<1>, write_mono, write_mono},
    {2, read_raw<2>, read_raw<2>, write_raw<2>, write_palette<2>},
    {4, read_raw<4>, read_palette<4>, write_raw<4>, write_palette<4>},
    {8, read_raw<8>, read_palette<8>, write_raw<8>, write_palette<8>},
    {16, read_raw<16>, read_raw<16>, write_raw<16>, write_raw<16>},
    {24, read_raw<24>, read_raw<24>, write_raw<24>, write_raw<24>},
    {32, read_raw<32>, read_raw<32>, write_raw<32>, write_raw<32>},
};

template <ULONG Bpp> ULONG plain_get(const BYTE* row, LONG x) {
    return LXPixelAccess<Bpp>::Get(row, x);
}
template <ULONG Bpp> void plain_put(BYTE* row, LONG x, ULONG value) {
    LXPixelAccess<Bpp>::Put(row, x, value);
}

constexpr LXPlainPixels kPlainPixels[] = {
    {BMF_1BPP, plain_get<1>, plain_put<1>},    {BMF_2BPP, plain_get<2>, plain_put<2>},
    {BMF_4BPP, plain_get<4>, plain_put<4>},    {BMF_8BPP, plain_get<8>, plain_put<8>},
    {BMF_16BPP, plain_get<16>, plain_put<16>}, {BMF_24BPP, plain_get<24>, plain_put<24>},
    {BMF_32BPP, plain_get<32>, plain_put<32>},
};

} // namespace

const LXPlainPixels* LXPlainPixelsOf(ULONG format) {
    for (const LXPlainPixels& pair : kPlainPixels)
        if (pair.Format == format) return &pair;
    return nullptr;
}

bool LXChoosePixelRoutines(CLXVideoDriver& driver, ULONG depth) {
    bool palette = driver.PaletteCopy != nullptr;
    for (const PixelRoutines& row : kPixelRoutines) {
        if (row.bpp != depth) continue;
        driver.ReadPixel = palette ? row.read_with_palette : row.read;
        driver.WritePixel = palette ? row.write_with_palette : row.write;
        return true;
    }
    return false;
}
