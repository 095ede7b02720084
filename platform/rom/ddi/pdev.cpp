// The PDEV, the primary surface over the panel and device bitmaps.
#include "chip.h"
#include "color.h"
#include "driver.h"
#include "entries.h"
#include "modes.h"
#include "rotation.h"
#include "surface.h"

#include <cehost/hardware.h>

#include <algorithm>
#include <cstring>

namespace ddi {
namespace {

// Brings a display device up and down for GDI: it matches the requested mode, reports what the
// device can do, and hands out surfaces over the panel's memory or over memory of their own.
// DrvEnablePDEV comes first, because the other entries work on the Pdev it returns.
// DrvEnableSurface then makes that Pdev's single primary surface, which DrvDisableSurface takes
// away again. The Pdev and the driver's list of primaries both point to it, so both change
// together under the lock.
constexpr ULONG kGdiVersion = 0x5000;
constexpr ULONG kRasterDisplay = 1; // the technology of a raster display
constexpr ULONG kLogPixels = 96;
// Raster capabilities besides RC_PALETTE: blits, stretching, bitmaps of any size.
constexpr ULONG kRasterCaps = 0x0001 | 0x0800 | 0x0008;
// Shading capabilities: pixel alpha, constant alpha, premultiplied alpha, rectangle gradients.
constexpr ULONG kShadeAlpha = 0x01 | 0x02 | 0x04;
// Kept apart from the alpha bits because the traits can switch off either group alone.
constexpr ULONG kShadeGradientRect = 0x10;

// Palette depths have zero masks, since their pixels are indexes and not colour fields.
struct DacRow {
    int bpp;
    ULONG red, green, blue; // bits of each gun
    ULONG masks[3];
};
constexpr DacRow kDacs[] = {
    {1, 8, 8, 8, {0, 0, 0}},
    {2, 8, 8, 8, {0, 0, 0}},
    {4, 8, 8, 8, {0, 0, 0}},
    {8, 8, 8, 8, {0, 0, 0}},
    {16, 5, 6, 5, {0xF800, 0x07E0, 0x001F}},
    {24, 8, 8, 8, {0xFF0000, 0x00FF00, 0x0000FF}},
    {32, 8, 8, 8, {0xFF0000, 0x00FF00, 0x0000FF}},
};

// An unlisted depth falls back to the first row, so the reference is valid for any argument.
const DacRow& dac_of(int bpp) {
    for (const DacRow& r : kDacs)
        if (r.bpp == bpp) return r;
    return kDacs[0];
}

// The memory is zero-filled and no constructor runs, so T must be usable as all zeros. Null on
// failure; release it with LocalFree.
template <class T> T* allocate() {
    return static_cast<T*>(LocalAlloc(LPTR, sizeof(T)));
}

// The mode of the list that MODE names: by width, height, depth (0: any) and, where the record
// has one, orientation.
const DEVMODEW* find_mode(const std::vector<DEVMODEW>& modes, const DEVMODEW& mode) {
    // Orientation counts only if the record is long enough to hold it and flags it as set.
    // Otherwise the first mode of the right size wins, and as panel_modes lists the current
    // rotation first, the panel stays as it is when that one fits.
    bool oriented = mode.dmSize >= DEVMODEW_SIZE_4 && (mode.dmFields & DM_DISPLAYORIENTATION) != 0;
    for (const DEVMODEW& m : modes) {
        if (m.dmPelsWidth != mode.dmPelsWidth || m.dmPelsHeight != mode.dmPelsHeight) continue;
        if (mode.dmBitsPerPel != 0 && mode.dmBitsPerPel != m.dmBitsPerPel) continue;
        if (oriented && m.dmSize >= DEVMODEW_SIZE_4 && m.dmDisplayOrientation != mode.dmDisplayOrientation)
            continue;
        return &m;
    }
    return nullptr;
}

GDIINFO gdi_info_of(const Pdev& p, SIZEL size) {
    const Traits& t = driver().traits;
    const DacRow& dac = dac_of(p.bpp);
    GDIINFO g{};
    g.ulVersion = kGdiVersion;
    g.ulTechnology = kRasterDisplay;
    // Pixels times 25.4 over 96, kept in integers and rounded down: 240 pixels give 60960 / 960 =
    // 63.
    g.ulHorzSize = ULONG(size.cx * 254 / (kLogPixels * 10)); // millimetres
    g.ulVertSize = ULONG(size.cy * 254 / (kLogPixels * 10));
    g.ulHorzRes = ULONG(size.cx);
    g.ulVertRes = ULONG(size.cy);
    g.cBitsPixel = ULONG(p.bpp);
    g.cPlanes = 1;
    // 32 bpp shares the 24-bit count because its colours use 24 bits, and shifting a 32-bit 1 by
    // 32 is undefined. 16 bpp gives 65536.
    g.ulNumColors = p.bpp >= 24 ? 1u << 24 : 1u << p.bpp;
    g.flRaster = kRasterCaps | (p.bpp <= 8 ? RC_PALETTE : 0);
    g.ulLogPixelsX = kLogPixels;
    g.ulLogPixelsY = kLogPixels;
    g.ulDACRed = dac.red;
    g.ulDACGreen = dac.green;
    g.ulDACBlue = dac.blue;
    g.ulAspectX = 36;
    g.ulAspectY = 36;
    // The diagonal of the 36 by 36 aspect: 36 times the square root of 2 is about 50.9.
    g.ulAspectXY = 51;
    g.xStyleStep = 1;
    g.yStyleStep = 1;
    g.denStyleStep = 3;
    g.szlPhysSize = size;
    g.ulNumPalReg = p.bpp <= 8 ? 1u << p.bpp : 0;
    g.ulDevicePelsDPI = kLogPixels;
    g.ulVRefresh = 60;
    g.ulPanningHorzRes = ULONG(size.cx);
    g.ulPanningVertRes = ULONG(size.cy);
    g.flShadeBlend = (t.no_alpha_blend ? 0 : kShadeAlpha) | (t.no_gradient_fill ? 0 : kShadeGradientRect);
    return g;
}

void set_font(LOGFONTW& f, LONG height, LONG weight, BYTE pitch, const char16_t* face) {
    f.lfHeight = height;
    f.lfWeight = weight;
    f.lfPitchAndFamily = pitch;
    // Cuts the name to leave room for a terminator. The terminator itself is not written, so F
    // must arrive zeroed, as dev_info_of provides.
    size_t n = std::min<size_t>(std::char_traits<char16_t>::length(face), LF_FACESIZE - 1);
    std::memcpy(f.lfFaceName, face, n * sizeof(char16_t));
}

DEVINFO dev_info_of(const Pdev& p) {
    DEVINFO d{};
    if (driver().traits.rotation_codes() != 0) d.flGraphicsCaps |= GCAPS_CAN_ROTATE;
    set_font(d.lfDefaultFont, -12, 700, 0x22, u"DejaVu Sans");
    set_font(d.lfAnsiVarFont, -12, 400, 0x22, u"DejaVu Sans");
    set_font(d.lfAnsiFixFont, -12, 400, 0x31, u"DejaVu Sans Mono");
    d.iDitherFormat = p.format;
    d.cxDither = 8;
    d.cyDither = 8;
    const ENGCALLBACKS& e = engine();
    // Without this engine callback the default palette handle stays null.
    if (e.EngCreatePalette) {
        if (p.bpp <= 8) {
            auto rgb = cehost::panel_palette();
            // All 256 entries are converted, but only the first 1 << bpp are passed on: 16 of them
            // at 4 bpp.
            ULONG entries[256];
            for (size_t i = 0; i < 256; ++i)
                entries[i] = colorref_of_rgb(rgb[i]);
            d.hpalDefault = e.EngCreatePalette(PAL_INDEXED, 1u << p.bpp, entries, 0, 0, 0);
        } else {
            d.hpalDefault = e.EngCreatePalette(PAL_BITFIELDS, 0, nullptr, p.masks[0], p.masks[1], p.masks[2]);
        }
    }
    return d;
}

// Needs s.pdev to be set already. Sizes and stride are those of the frame memory, before any
// rotation, so the caller runs apply_rotation afterwards.
void describe_panel(DeviceSurface& s) {
    const cehost::PanelGlass& g = cehost::panel_glass();
    s.so.dhsurf = &s;
    // The handle is the address of the SURFOBJ itself, which is why the entries can return &so as
    // an HSURF or HBITMAP.
    s.so.hsurf = &s.so;
    s.so.dhpdev = s.pdev;
    s.so.hdev = s.pdev->hdev;
    s.so.sizlBitmap = {g.memory_width, g.memory_height};
    s.so.cjBits = ULONG(g.stride) * ULONG(g.memory_height);
    s.so.pvBits = g.pixels;
    s.so.pvScan0 = g.pixels;
    s.so.lDelta = g.stride;
    s.so.iBitmapFormat = s.pdev->format;
    s.so.iType = STYPE_DEVICE;
    s.so.fjBitmap = BMF_TOPDOWN;
    // Keeps DrvDeleteDeviceBitmap from freeing this surface.
    s.primary = true;
}

} // namespace

DHPDEV DrvEnablePDEV(DEVMODEW* mode, LPWSTR, ULONG, HSURF*, ULONG caps_size, ULONG* gdi_info,
                     ULONG dev_info_size, DEVINFO* dev_info, HDEV device, LPWSTR, HANDLE) {
    Locked lock;
    Driver& d = driver();
    if (d.traits.fail_enable_pdev) {
        SetLastError(ERROR_NOT_READY);
        return nullptr;
    }
    const cehost::PanelGlass& g = cehost::panel_glass();
    if (!mode || !gdi_info || caps_size < GDIINFO_SIZE_4 || (dev_info_size > 0 && !dev_info) || !g.pixels) {
        // Missing panel memory takes precedence over bad arguments in the error reported.
        SetLastError(g.pixels ? ERROR_INVALID_PARAMETER : ERROR_NOT_READY);
        return nullptr;
    }
    const auto modes = panel_modes(); // kept: CHOSEN points into it
    const DEVMODEW* chosen = find_mode(modes, *mode);
    if (!chosen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* p = allocate<Pdev>();
    if (!p) return nullptr;
    p->bpp = g.bpp;
    p->format = format_of_bpp(g.bpp);
    p->hdev = device;
    std::copy(std::begin(dac_of(g.bpp).masks), std::end(dac_of(g.bpp).masks), p->masks);
    p->descriptor.hsurf = &p->descriptor;
    // Registered only after the last check that can fail, so the early returns have nothing to
    // undo.
    add_descriptor(&p->descriptor);
    // A mode of another rotation turns the panel when the surface is enabled.
    if (chosen->dmSize >= DEVMODEW_SIZE_4) d.rotation = angle_of_code(chosen->dmDisplayOrientation);
    SIZEL size{LONG(chosen->dmPelsWidth), LONG(chosen->dmPelsHeight)};
    GDIINFO gi = gdi_info_of(*p, size);
    // Built in full and then cut to the caller's size, so a caller with a shorter record gets the
    // leading fields and no write goes past its buffer.
    std::memcpy(gdi_info, &gi, std::min<size_t>(caps_size, sizeof(gi)));
    if (dev_info) {
        // Reads the Pdev's depth, format and masks, so these must be filled in by now.
        DEVINFO di = dev_info_of(*p);
        std::memcpy(dev_info, &di, std::min<size_t>(dev_info_size, sizeof(di)));
    }
    return p;
}

void DrvDisablePDEV(DHPDEV dhpdev) {
    auto* p = static_cast<Pdev*>(dhpdev);
    if (!p) return;
    // The surface goes first, while the Pdev it points to still exists; the descriptor is then
    // unlisted before the memory holding it is freed.
    if (p->primary) DrvDisableSurface(p);
    remove_descriptor(&p->descriptor);
    LocalFree(p);
}

HSURF DrvEnableSurface(DHPDEV dhpdev) {
    Locked lock;
    Driver& d = driver();
    auto* p = static_cast<Pdev*>(dhpdev);
    if (!p) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (d.traits.fail_enable_surface || !cehost::panel_glass().pixels) {
        SetLastError(ERROR_NOT_READY);
        return nullptr;
    }
    // A second call returns the existing surface instead of making another.
    if (p->primary) return &p->primary->so;
    auto* s = allocate<DeviceSurface>();
    if (!s) return nullptr;
    s->pdev = p;
    // The surface is listed, linked and described before apply_rotation runs, so the turn finds it
    // complete.
    d.primaries.push_back(s);
    p->primary = s;
    describe_panel(*s);
    apply_rotation();
    return &s->so;
}

void DrvDisableSurface(DHPDEV dhpdev) {
    Locked lock;
    auto* p = static_cast<Pdev*>(dhpdev);
    if (!p || !p->primary) return;
    auto& list = driver().primaries;
    // Unlisted before it is freed, so the list never holds a dangling pointer.
    list.erase(std::remove(list.begin(), list.end(), p->primary), list.end());
    LocalFree(p->primary);
    p->primary = nullptr;
}

// Fills in a record the caller has allocated. PIXELS is the top row and STRIDE the distance down
// to the next.
void describe_bitmap(DeviceSurface& s, Pdev* p, SIZEL size, ULONG format, BYTE* pixels, LONG stride) {
    s.pdev = p;
    s.so.dhsurf = &s;
    s.so.hsurf = &s.so;
    s.so.dhpdev = p;
    s.so.hdev = p->hdev;
    s.so.sizlBitmap = size;
    s.so.cjBits = ULONG(stride) * ULONG(size.cy);
    s.so.pvBits = pixels;
    s.so.pvScan0 = pixels;
    s.so.lDelta = stride;
    s.so.iBitmapFormat = format;
    s.so.iType = STYPE_DEVBITMAP;
    s.so.fjBitmap = BMF_TOPDOWN;
}

HBITMAP DrvCreateDeviceBitmap(DHPDEV dhpdev, SIZEL size, ULONG format) {
    auto* p = static_cast<Pdev*>(dhpdev);
    // Format 0 asks for the device's own format.
    if (format == 0 && p) format = p->format;
    int bpp = bpp_of_format(format);
    if (!p || bpp == 0 || size.cx <= 0 || size.cy <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The chip may supply the bitmap itself; null means ordinary memory is used.
    if (DeviceSurface* output = chip_bitmap(p, size, format)) return reinterpret_cast<HBITMAP>(&output->so);
    LONG stride = cehw::row_bytes(size.cx, bpp);
    // Multiplied in 64 bits so that a large bitmap cannot wrap round to a small size. The limit
    // below leaves room for the record, keeping the sum within the UINT that LocalAlloc takes.
    uint64_t bytes = uint64_t(stride) * uint64_t(size.cy);
    if (bytes > 0x7FFFFFFFu - sizeof(DeviceSurface)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The pixels follow the record in one block.
    auto* s = static_cast<DeviceSurface*>(LocalAlloc(LPTR, UINT(sizeof(DeviceSurface) + bytes)));
    if (!s) return nullptr;
    describe_bitmap(*s, p, size, format, reinterpret_cast<BYTE*>(s + 1), stride);
    return reinterpret_cast<HBITMAP>(&s->so);
}

void DrvDeleteDeviceBitmap(DHSURF dhsurf) {
    auto* s = static_cast<DeviceSurface*>(dhsurf);
    // Ignores null and the primary, which DrvDisableSurface frees. A bitmap that
    // forget_chip_bitmap claims is not freed here either.
    if (s && !s->primary && !forget_chip_bitmap(s)) LocalFree(s);
}

} // namespace ddi
