// The vendor driver's mode, PDEV and surface over the external monitor its adapter drives.
#include "screen.h"

#include "color.h"
#include "driver.h"
#include "modes.h"
#include "surface.h"

#include <ce/escape.h>
#include <ce/kernel.h>
#include <cehost/monitor.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace vendor {
namespace {

constexpr ULONG kGdiVersion = 0x5000;
constexpr ULONG kRasterDisplay = 1;
// Used both as the reported resolution and to work out the physical size, so the two agree.
constexpr ULONG kLogPixels = 96;
// Blits, stretching, bitmaps of any size; RC_PALETTE is added at palette depths.
constexpr ULONG kRasterCaps = 0x0001 | 0x0800 | 0x0008;
// Pixel, constant and premultiplied alpha, rectangle gradients: the panel driver's drawing does them.
constexpr ULONG kShadeBlend = 0x01 | 0x02 | 0x04 | 0x10;

// The panel driver's PDEV first, so that its drawing and bitmap entries take this one as theirs.
struct Pdev {
    ddi::Pdev base;
    // The number monitor_of_adapter gave, never negative in a live PDEV; the monitor calls take
    // it.
    int monitor;
    Mode mode;
};

// PDEVs enabled on the monitor: the last one to go darkens it.
int g_live_pdevs = 0;

// Red, green and blue masks of a direct-colour depth. Palette depths have no row.
struct MaskRow {
    int bpp;
    ULONG masks[3];
};
constexpr MaskRow kMasks[] = {
    {16, {0xF800, 0x07E0, 0x001F}},
    {24, {0xFF0000, 0x00FF00, 0x0000FF}},
    {32, {0xFF0000, 0x00FF00, 0x0000FF}},
};

// Null for a depth without masks; the caller then leaves the PDEV's masks at zero.
const MaskRow* masks_of(int bpp) {
    for (const MaskRow& r : kMasks)
        if (r.bpp == bpp) return &r;
    return nullptr;
}

// Sets the error and hands back the failure value, so a caller can refuse in one statement. The
// default is T's zero value, a null for handles.
template <class T> T fail(DWORD error, T result = T()) {
    SetLastError(error);
    return result;
}

// Cuts the name to leave room for a terminator but does not write one, so TO must be zeroed
// beforehand, as devmode_of does.
void copy_name(WCHAR (&to)[CCHDEVICENAME], const WCHAR* from) {
    size_t n = std::min<size_t>(ce_wcslen(from), CCHDEVICENAME - 1);
    std::memcpy(to, from, n * sizeof(WCHAR));
}

DEVMODEW devmode_of(const Mode& m) {
    DEVMODEW d{};
    copy_name(d.dmDeviceName, current()->file);
    d.dmSpecVersion = 0x0400;
    // This size also decides how many bytes DrvGetModes copies out and whether the orientation
    // below is filled in.
    d.dmSize = ddi::devmode_size();
    d.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY | DM_LOGPIXELS;
    d.dmLogPixels = kLogPixels;
    d.dmBitsPerPel = m.bpp;
    d.dmPelsWidth = m.width;
    d.dmPelsHeight = m.height;
    d.dmDisplayFrequency = m.refresh;
    if (d.dmSize >= DEVMODEW_SIZE_4) {
        d.dmFields |= DM_DISPLAYORIENTATION;
        d.dmDisplayOrientation = DMDO_0; // a monitor does not turn
    }
    return d;
}

GDIINFO gdi_info_of(const Mode& m) {
    int bpp = int(m.bpp);
    GDIINFO g{};
    g.ulVersion = kGdiVersion;
    g.ulTechnology = kRasterDisplay;
    // 25.4 mm to the inch, kept in integers by scaling both sides by ten: 1024 pixels give 1024 *
    // 254 / 960, which is 270 mm.
    g.ulHorzSize = ULONG(m.width * 254 / (kLogPixels * 10)); // millimetres
    g.ulVertSize = ULONG(m.height * 254 / (kLogPixels * 10));
    g.ulHorzRes = m.width;
    g.ulVertRes = m.height;
    g.cBitsPixel = m.bpp;
    g.cPlanes = 1;
    // 8 bits give 256 colours and 16 give 65536. 32 bits count as 24, as the rest is not colour
    // and a shift by 32 would be undefined.
    g.ulNumColors = bpp >= 24 ? 1u << 24 : 1u << bpp;
    g.flRaster = kRasterCaps | (bpp <= 8 ? RC_PALETTE : 0);
    g.ulLogPixelsX = kLogPixels;
    g.ulLogPixelsY = kLogPixels;
    g.ulDACRed = g.ulDACBlue = bpp == 16 ? 5 : 8;
    g.ulDACGreen = bpp == 16 ? 6 : 8;
    g.ulAspectX = g.ulAspectY = 36;
    // The diagonal of the 36 by 36 aspect: the root of 2592 is about 50.9.
    g.ulAspectXY = 51;
    g.xStyleStep = g.yStyleStep = 1;
    g.denStyleStep = 3;
    g.szlPhysSize = {LONG(m.width), LONG(m.height)};
    g.ulNumPalReg = bpp <= 8 ? 1u << bpp : 0;
    g.ulDevicePelsDPI = kLogPixels;
    g.ulVRefresh = m.refresh;
    g.ulPanningHorzRes = m.width;
    g.ulPanningVertRes = m.height;
    g.flShadeBlend = kShadeBlend;
    return g;
}

// Reads the depth, format and masks from the PDEV, so those must be filled in before this is
// called.
DEVINFO dev_info_of(const Pdev& p) {
    DEVINFO d{};
    d.iDitherFormat = p.base.format;
    d.cxDither = d.cyDither = 8;
    const ENGCALLBACKS& e = ddi::engine();
    // Without the engine's palette call the default palette handle stays null and the rest is
    // still reported.
    if (!e.EngCreatePalette) return d;
    if (p.base.bpp <= 8) {
        auto rgb = cehw::default_palette(p.base.bpp);
        ULONG entries[256];
        for (size_t i = 0; i < 256; ++i)
            entries[i] = ddi::colorref_of_rgb(rgb[i]);
        // All 256 entries are converted, but the count passed limits the palette to the depth: 16
        // entries at 4 bits.
        d.hpalDefault = e.EngCreatePalette(PAL_INDEXED, 1u << p.base.bpp, entries, 0, 0, 0);
    } else {
        d.hpalDefault =
            e.EngCreatePalette(PAL_BITFIELDS, 0, nullptr, p.base.masks[0], p.base.masks[1], p.base.masks[2]);
    }
    return d;
}

// Makes the monitor's own pixels the surface, so drawing lands on the screen without a copy. The
// surface's pdev must be set first, since the handles and format are read through it.
void describe(ddi::DeviceSurface& s, const cehost::MonitorScreen& screen) {
    s.so.dhsurf = &s;
    s.so.hsurf = &s.so;
    s.so.dhpdev = s.pdev;
    s.so.hdev = s.pdev->hdev;
    s.so.sizlBitmap = {screen.width, screen.height};
    s.so.cjBits = ULONG(screen.stride) * ULONG(screen.height);
    s.so.pvBits = screen.pixels;
    // Rows run from the top down, so the first scan line starts where the bits do.
    s.so.pvScan0 = screen.pixels;
    s.so.lDelta = screen.stride;
    s.so.iBitmapFormat = s.pdev->format;
    s.so.iType = STYPE_DEVICE;
    s.so.fjBitmap = BMF_TOPDOWN;
    s.primary = true;
}

// Escapes: the support query, the rotation (always upright) and the device power states.
struct Call {
    // May be null: DrvEscape passes on whatever handle it was given, and a handler that needs the
    // PDEV checks it.
    Pdev* pdev;
    ULONG in_size;
    PVOID in;
    ULONG out_size;
    PVOID out;
};

// Declared ahead because the table below names it while its body searches that table.
ULONG query_support(const Call& c);

ULONG get_rotation(const Call& c) {
    // This escape answers with a display-change code, so a bad buffer returns that code instead of
    // 0.
    if (!c.out || c.out_size < 4) return fail(ERROR_INVALID_PARAMETER, ULONG(DISP_CHANGE_BADPARAM));
    ULONG word = DMDO_0; // and no other rotation it could take
    std::memcpy(c.out, &word, 4);
    return DISP_CHANGE_SUCCESSFUL;
}

// One state for the whole module, not one per PDEV. The power escapes, DrvPowerHandler and
// DrvEnablePDEV share it.
ULONG g_power = DEVICE_POWER_D0;

ULONG power_get(const Call& c) {
    if (!c.out || c.out_size < 4) return fail(ERROR_INVALID_PARAMETER, 0u);
    std::memcpy(c.out, &g_power, 4);
    return 1;
}

ULONG power_set(const Call& c) {
    ULONG state = 0;
    if (!c.in || c.in_size < 4) return fail(ERROR_INVALID_PARAMETER, 0u);
    std::memcpy(&state, c.in, 4);
    // The check comes before the store, so a refused request leaves the old state.
    if (state > DEVICE_POWER_D4) return fail(ERROR_INVALID_PARAMETER, 0u);
    g_power = state;
    // Only D0 lights the monitor, but the exact state is kept: after D2 the screen is dark and
    // power_get still answers D2. Without a PDEV the state changes and no monitor is touched.
    if (c.pdev) cehost::set_monitor_power(c.pdev->monitor, state == DEVICE_POWER_D0);
    return 1;
}

struct EscapeRow {
    ULONG code;
    ULONG (*handle)(const Call& c);
};
// A row added here is also reported by the support query.
constexpr EscapeRow kEscapes[] = {
    {QUERYESCSUPPORT, query_support},
    {DRVESC_GETSCREENROTATION, get_rotation},
    {IOCTL_POWER_GET, power_get},
    {IOCTL_POWER_SET, power_set},
};

const EscapeRow* find_escape(ULONG code) {
    for (const EscapeRow& r : kEscapes)
        if (r.code == code) return &r;
    return nullptr;
}

ULONG query_support(const Call& c) {
    if (!c.in || c.in_size < 4) return fail(ERROR_INVALID_PARAMETER, 0u);
    ULONG code = 0;
    std::memcpy(&code, c.in, 4);
    // An unknown code is a valid question with the answer 0, so no error is set.
    return find_escape(code) ? 1 : 0;
}

} // namespace

// Returns a reference so that DllMain can set the vendor on attach and clear it on detach. The
// entries below dereference it and need it set.
const Vendor*& current() {
    static const Vendor* v = nullptr;
    return v;
}

ULONG DrvGetModes(HANDLE, ULONG size, DEVMODEW* out) {
    ddi::Locked lock;
    std::optional<Mode> mode = read_mode(*current());
    if (!mode) return fail(ERROR_INVALID_DATA, 0u);
    DEVMODEW d = devmode_of(*mode);
    // A null buffer asks for the size alone. There is a single mode, so that is also the size of
    // the whole list.
    if (!out) return d.dmSize;
    if (size < d.dmSize) return fail(ERROR_INSUFFICIENT_BUFFER, 0u);
    std::memcpy(out, &d, d.dmSize);
    return d.dmSize;
}

DHPDEV DrvEnablePDEV(DEVMODEW* requested, LPWSTR, ULONG, HSURF*, ULONG caps_size, ULONG* gdi_info,
                     ULONG dev_info_size, DEVINFO* dev_info, HDEV device, LPWSTR, HANDLE) {
    ddi::Locked lock;
    if (!requested || !gdi_info || caps_size < GDIINFO_SIZE_4 || (dev_info_size > 0 && !dev_info))
        return fail<DHPDEV>(ERROR_INVALID_PARAMETER);
    std::optional<Mode> mode = read_mode(*current());
    if (!mode) return fail<DHPDEV>(ERROR_INVALID_DATA);
    // The request must match the configured mode exactly; a depth of 0 accepts the configured one,
    // and the refresh rate is not compared.
    if (requested->dmPelsWidth != mode->width || requested->dmPelsHeight != mode->height ||
        (requested->dmBitsPerPel != 0 && requested->dmBitsPerPel != mode->bpp))
        return fail<DHPDEV>(ERROR_INVALID_PARAMETER);
    int monitor = cehost::monitor_of_adapter(current()->file);
    if (monitor < 0) return fail<DHPDEV>(ERROR_NOT_READY); // no adapter plugged in
    int bpp = int(mode->bpp);
    // Setting the mode comes last in the chain because it changes the monitor; the size and depth
    // tests stop it from being reached with values it should not get.
    if (mode->width > 0x7FFF || mode->height > 0x7FFF || ddi::format_of_bpp(bpp) == 0 ||
        !cehost::set_monitor_mode(monitor, int(mode->width), int(mode->height), bpp))
        return fail<DHPDEV>(ERROR_NOT_SUPPORTED); // a mode the monitor cannot show
    // LPTR zero-fills the memory and no constructor runs, so the members must be usable as zeros:
    // no primary surface, no masks.
    auto* p = static_cast<Pdev*>(LocalAlloc(LPTR, sizeof(Pdev)));
    if (!p) {
        // The mode was already set, so it is undone, unless another PDEV still shows on the
        // monitor.
        if (g_live_pdevs == 0) cehost::clear_monitor_mode(monitor);
        return fail<DHPDEV>(ERROR_NOT_ENOUGH_MEMORY);
    }
    // Counted once nothing further can fail, so each count is matched by one DrvDisablePDEV.
    ++g_live_pdevs;
    p->base.bpp = bpp;
    p->base.format = ddi::format_of_bpp(bpp);
    p->base.hdev = device;
    if (const MaskRow* m = masks_of(bpp)) std::copy(std::begin(m->masks), std::end(m->masks), p->base.masks);
    p->monitor = monitor;
    p->mode = *mode;
    GDIINFO gi = gdi_info_of(*mode);
    // A caller with a shorter structure gets the leading part that fits; the check above
    // guarantees at least GDIINFO_SIZE_4 bytes.
    std::memcpy(gdi_info, &gi, std::min<size_t>(caps_size, sizeof gi));
    if (dev_info) {
        DEVINFO di = dev_info_of(*p);
        std::memcpy(dev_info, &di, std::min<size_t>(dev_info_size, sizeof di));
    }
    g_power = DEVICE_POWER_D0;
    return p;
}

void DrvDisablePDEV(DHPDEV dhpdev) {
    auto* p = static_cast<Pdev*>(dhpdev);
    if (!p) return;
    // The surface goes first, while the PDEV that points to it still exists.
    DrvDisableSurface(p);
    ddi::Locked lock;
    if (--g_live_pdevs == 0) cehost::clear_monitor_mode(p->monitor);
    LocalFree(p);
}

HSURF DrvEnableSurface(DHPDEV dhpdev) {
    ddi::Locked lock;
    auto* p = static_cast<Pdev*>(dhpdev);
    if (!p) return fail<HSURF>(ERROR_INVALID_PARAMETER);
    // A repeated call gets the surface already made, not a second one.
    if (p->base.primary) return &p->base.primary->so;
    cehost::MonitorScreen screen = cehost::monitor_screen(p->monitor);
    if (!screen.pixels) return fail<HSURF>(ERROR_NOT_READY);
    auto* s = static_cast<ddi::DeviceSurface*>(LocalAlloc(LPTR, sizeof(ddi::DeviceSurface)));
    if (!s) return fail<HSURF>(ERROR_NOT_ENOUGH_MEMORY);
    s->pdev = &p->base;
    p->base.primary = s;
    describe(*s, screen);
    return &s->so;
}

void DrvDisableSurface(DHPDEV dhpdev) {
    ddi::Locked lock;
    auto* p = static_cast<Pdev*>(dhpdev);
    if (!p || !p->base.primary) return;
    LocalFree(p->base.primary);
    // Cleared so that a second call does nothing; DrvDisablePDEV calls this even after the surface
    // was disabled separately.
    p->base.primary = nullptr;
}

BOOL DrvSetPalette(DHPDEV dhpdev, PALOBJ* palette, FLONG, ULONG start, ULONG colors) {
    auto* p = static_cast<Pdev*>(dhpdev);
    if (!p || !palette) return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (p->base.bpp > 8 || !ddi::engine().PALOBJ_cGetColors) return fail(ERROR_NOT_SUPPORTED, FALSE);
    ULONG size = 1u << p->base.bpp;
    if (start >= size) return fail(ERROR_INVALID_PARAMETER, FALSE);
    // START is below SIZE here, so the subtraction cannot wrap. At 8 bits, 20 colours from 250 are
    // cut to 6.
    colors = std::min(colors, size - start);
    std::vector<ULONG> entries(colors, 0);
    // The engine may deliver fewer colours than asked for; just those are passed to the monitor.
    ULONG got = std::min(ddi::engine().PALOBJ_cGetColors(palette, start, colors, entries.data()), colors);
    std::vector<uint32_t> rgb(got);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = ddi::rgb_of_colorref(entries[i]);
    cehost::set_monitor_palette(p->monitor, int(start), int(rgb.size()), rgb.data());
    return TRUE;
}

void DrvPowerHandler(DHPDEV dhpdev, BOOL off) {
    ddi::Locked lock;
    g_power = off ? DEVICE_POWER_D4 : DEVICE_POWER_D0;
    // Without a PDEV the state is still recorded for power_get, but no monitor is switched.
    if (auto* p = static_cast<Pdev*>(dhpdev)) cehost::set_monitor_power(p->monitor, !off);
}

ULONG DrvEscape(DHPDEV dhpdev, SURFOBJ*, ULONG escape, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
    ddi::Locked lock;
    const EscapeRow* row = find_escape(escape);
    if (!row) return fail(ERROR_NOT_SUPPORTED, 0u);
    return row->handle(Call{static_cast<Pdev*>(dhpdev), in_size, in, out_size, out});
}

} // namespace vendor
