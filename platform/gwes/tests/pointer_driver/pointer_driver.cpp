// GwesPointer.dll: a 240-by-320 16-bit display driver for the system cursor's tests. It draws
// nothing and writes each pointer call it gets as a line of "\gwes-pointer.log":
//   DrvSetPointerShape mask=WxH@BPP colour=WxH@BPP hot=(x,y) at=(x,y) row2=<mask row 2 in hex>
//   DrvMovePointer (x,y)
#include <ce/ddi.h>
#include <ce/files.h>
#include <ce/kernel.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr ULONG kWidth = 240, kHeight = 320, kBpp = 16;
// SetPointerShape answers this to every call, even one with a null mask, so the engine never sees
// a shape refused here.
constexpr ULONG kShapeAccepted = 2;

// Set by DrvEnableDriver, which has to run first: EnablePDEV, EnableSurface and DisableSurface
// call through it without a check.
PENGCALLBACKS engine = nullptr;
HSURF screen = nullptr;
// Backs the screen surface, which holds a raw pointer into it, so it must not be resized while
// that surface is in use.
std::vector<BYTE> pixels;
// Only its address matters: a non-null value that serves as both the device handle and the surface
// handle.
int pdev_marker;

// Opens and closes the file for each line, so a test can read the log between calls. If the file
// can't be opened, the line is dropped silently.
void log(const std::string& line) {
    HANDLE file =
        CreateFileW(u"\\gwes-pointer.log", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    // OPEN_ALWAYS keeps the old content but starts at offset 0, so without this seek each line
    // would overwrite the start of the log.
    SetFilePointer(file, 0, nullptr, FILE_END);
    std::string text = line + "\n";
    DWORD written;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

std::string shape(const SURFOBJ* s) {
    if (!s) return "null";
    char t[48];
    std::snprintf(t, sizeof t, "%ldx%ld@%lu", long(s->sizlBitmap.cx), long(s->sizlBitmap.cy),
                  static_cast<unsigned long>(DdiBppOfFormat(s->iBitmapFormat)));
    return t;
}

std::string point(LONG x, LONG y) {
    return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

DHPDEV EnablePDEV(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG caps_size, ULONG* caps, ULONG info_size,
                  DEVINFO* info, HDEV, LPWSTR, HANDLE) {
    GDIINFO gi{};
    gi.ulVersion = 0x5000;
    gi.ulTechnology = 1;
    gi.ulHorzRes = kWidth;
    gi.ulVertRes = kHeight;
    gi.cBitsPixel = kBpp;
    gi.cPlanes = 1;
    gi.ulNumColors = 0xFFFFFFFFu;
    gi.ulLogPixelsX = gi.ulLogPixelsY = 96;
    // Copies no more than the caller has room for, and no more than the structure holds. The
    // DEVINFO below is treated likewise.
    std::memcpy(caps, &gi, caps_size < sizeof gi ? caps_size : sizeof gi);
    DEVINFO di{};
    // The masks describe 5-6-5 pixels: red in the top five bits, green in the middle six, blue in
    // the low five.
    di.hpalDefault = engine->EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0xF800, 0x07E0, 0x001F);
    std::memcpy(info, &di, info_size < sizeof di ? info_size : sizeof di);
    return reinterpret_cast<DHPDEV>(&pdev_marker);
}

void DisablePDEV(DHPDEV) {}

HSURF EnableSurface(DHPDEV pdev) {
    screen = engine->EngCreateDeviceSurface(reinterpret_cast<DHSURF>(&pdev_marker), SIZEL{kWidth, kHeight},
                                            DdiFormatOfBpp(kBpp));
    if (!screen) return nullptr;
    // Relies on this engine's surface handles being pointers to their SURFOBJ, which lets the
    // driver supply the pixel memory itself.
    auto* so = reinterpret_cast<SURFOBJ*>(screen);
    pixels.assign(kWidth * kHeight * 2, 0);
    so->pvBits = so->pvScan0 = pixels.data();
    // 480 bytes a row, positive, so pvScan0 is the top row and the whole screen takes 153600
    // bytes.
    so->lDelta = kWidth * 2;
    so->cjBits = ULONG(pixels.size());
    so->dhpdev = pdev;
    return screen;
}

void DisableSurface(DHPDEV) {
    engine->EngDeleteSurface(screen);
    screen = nullptr;
}

// A null buffer asks for the size needed. Otherwise the one mode is written, or 0 returned if the
// buffer can't hold it.
ULONG GetModes(HANDLE, ULONG size, DEVMODEW* modes) {
    if (!modes) return DEVMODEW_SIZE_4;
    if (size < DEVMODEW_SIZE_4) return 0;
    std::memset(modes, 0, DEVMODEW_SIZE_4);
    modes->dmSize = DEVMODEW_SIZE_4;
    modes->dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    modes->dmPelsWidth = kWidth;
    modes->dmPelsHeight = kHeight;
    modes->dmBitsPerPel = kBpp;
    return DEVMODEW_SIZE_4;
}

// Claims success without touching a pixel, so drawing requests pass and the screen memory stays
// zero.
BOOL AnyBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, POINTL*, RECTL*, RECTL*, POINTL*, BRUSHOBJ*,
            POINTL*, ROP4, ULONG, ULONG) {
    return TRUE;
}

ULONG SetPointerShape(SURFOBJ* target, SURFOBJ* mask, SURFOBJ* colour, XLATEOBJ* xlate, LONG hot_x,
                      LONG hot_y, LONG x, LONG y, RECTL*, FLONG) {
    std::string row2 = "none";
    // Row 2 is the third row, so a mask of two rows or fewer, or none at all, logs "none".
    if (mask && mask->sizlBitmap.cy > 2) {
        row2.clear();
        const BYTE* row = static_cast<const BYTE*>(mask->pvScan0) + 2 * mask->lDelta;
        // One bit a pixel, rounded up to whole bytes: a mask 32 wide gives 4 bytes, or 8 hex
        // digits.
        for (LONG i = 0; i < (mask->sizlBitmap.cx + 7) / 8; ++i) {
            char t[4];
            std::snprintf(t, sizeof t, "%02X", row[i]);
            row2 += t;
        }
    }
    log("DrvSetPointerShape target=" +
        std::string(reinterpret_cast<HSURF>(target) == screen ? "screen" : "other") + " mask=" + shape(mask) +
        " colour=" + shape(colour) + " xlate=" + (xlate ? "set" : "null") + " hot=" + point(hot_x, hot_y) +
        " at=" + point(x, y) + " row2=" + row2);
    return kShapeAccepted;
}

void MovePointer(SURFOBJ*, LONG x, LONG y, RECTL*) {
    log("DrvMovePointer " + point(x, y));
}

} // namespace

CEAPI BOOL DisplayInit(LPCWSTR, DWORD) {
    return TRUE;
}

CEAPI BOOL DrvEnableDriver(ULONG, ULONG size, DRVENABLEDATA* table, PENGCALLBACKS callbacks) {
    // Checked before the table is written, because the next step clears the whole structure.
    // Entries not set after that stay null.
    if (size < DRVENABLEDATA_SIZE_5 || !callbacks) return FALSE;
    engine = callbacks;
    *table = DRVENABLEDATA{};
    table->DrvEnablePDEV = EnablePDEV;
    table->DrvDisablePDEV = DisablePDEV;
    table->DrvEnableSurface = EnableSurface;
    table->DrvDisableSurface = DisableSurface;
    table->DrvGetModes = GetModes;
    table->DrvAnyBlt = AnyBlt;
    table->DrvSetPointerShape = SetPointerShape;
    table->DrvMovePointer = MovePointer;
    return TRUE;
}
