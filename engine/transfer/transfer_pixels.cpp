// The driver object's pixel access for the transfers: ReadPixel gives a colour (the palette entry
// where the pixels index the device's palette), WritePixel stores one (the device's index for it
// there), and the plain pairs without any palette for surfaces of every format.
#include "engine/frame_buffer.h"
#include "engine/pixel_access.h"
#include "engine/transfer/transfer_colours.h"
#include "engine/video_driver.h"

namespace {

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

void LXForgetRealizedColours(CLXVideoDriver& driver) {
    driver.RealizedColorValid = FALSE;
    driver.ScaleTables.PaletteSums.Valid = FALSE;
    if (driver.RealizedColours)
        __builtin_memset(driver.RealizedColours, 0, kLXRealizedColours * sizeof *driver.RealizedColours);
}

void LXFreeRealizedColours(CLXVideoDriver& driver) {
    LocalFree(driver.RealizedColours);
    driver.RealizedColours = nullptr;
}

bool LXChoosePixelRoutines(CLXVideoDriver& driver, ULONG depth) {
    bool palette = LXScreenUsesDevicePalette(driver);
    // Without the memory every colour not met just before goes to the device again.
    if (palette && !driver.RealizedColours)
        driver.RealizedColours =
            static_cast<ULONGLONG*>(LocalAlloc(LPTR, kLXRealizedColours * sizeof *driver.RealizedColours));
    for (const LXPixelRoutines& row : kLXPixelRoutines) {
        if (row.Bpp != depth) continue;
        driver.ReadPixel = palette ? row.ReadWithPalette : row.Read;
        driver.WritePixel = palette ? row.WriteWithPalette : row.Write;
        return true;
    }
    return false;
}
