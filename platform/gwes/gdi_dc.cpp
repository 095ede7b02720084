// Device contexts: the screen's, memory DCs, their attributes, capabilities and escapes.
#include "device_context.h"
#include "gdi_state.h"
#include "window_paint.h"

#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/sync.h>
#include <ce/window.h>
#include <cehost/gwes.h>

using namespace gwes;

namespace {

// Makes device contexts, keeps their attributes and passes queries on to the display driver.
// GetDC, GetWindowDC and CreateCompatibleDC all end in add_dc(), which selects the stock defaults
// and then enters the DC in the handle table. Every later call takes the GDI lock and starts again
// from the handle. The attribute calls share templates that take a pointer to the DeviceContext
// member, while GetDeviceCaps and ExtEscape go through to the display.
void select_defaults(DeviceContext& dc) {
    GdiState& s = gdi();
    dc.brush.replace(s.stock[WHITE_BRUSH], s.objects.find_as<Brush>(s.stock[WHITE_BRUSH], Kind::Brush));
    dc.pen.replace(s.stock[BLACK_PEN], s.objects.find_as<Pen>(s.stock[BLACK_PEN], Kind::Pen));
    dc.font.replace(s.stock[SYSTEM_FONT], s.objects.find_as<Font>(s.stock[SYSTEM_FONT], Kind::Font));
    if (dc.memory) {
        auto bitmap = s.objects.find_as<Bitmap>(s.default_bitmap, Kind::Bitmap);
        dc.bitmap.replace(s.default_bitmap, bitmap);
    }
}

// Call with the GDI lock held: this reads the stock objects and changes the handle table. The
// defaults are selected first, so a handle never names a DC without its brush, pen and font.
HDC add_dc(std::shared_ptr<DeviceContext> dc) {
    select_defaults(*dc);
    return static_cast<HDC>(gdi().objects.add(std::move(dc)));
}

// GetDeviceCaps answers from the driver's GDIINFO, by index.
struct DeviceCap {
    int index;
    ULONG GDIINFO::*field;
};
// An index that is neither here nor in the switch of GetDeviceCaps is answered with 0.
constexpr DeviceCap kDeviceCaps[] = {
    {TECHNOLOGY, &GDIINFO::ulTechnology}, {HORZSIZE, &GDIINFO::ulHorzSize},
    {VERTSIZE, &GDIINFO::ulVertSize},     {PLANES, &GDIINFO::cPlanes},
    {NUMCOLORS, &GDIINFO::ulNumColors},   {RASTERCAPS, &GDIINFO::flRaster},
    {LOGPIXELSX, &GDIINFO::ulLogPixelsX}, {LOGPIXELSY, &GDIINFO::ulLogPixelsY},
    {SIZEPALETTE, &GDIINFO::ulNumPalReg},
};

// T is deduced from FIELD, VALUE and FAILED alike, so the three must agree exactly; hence the
// colour callers cast CLR_INVALID to COLORREF. When the handle is not found, FAILED comes back and
// nothing is stored.
template <class T> T set_attribute(HDC hdc, T DeviceContext::*field, T value, T failed) {
    GdiLock lock;
    auto dc = find_dc(hdc);
    if (!dc) return failed;
    T old = (*dc).*field;
    (*dc).*field = value;
    return old;
}

template <class T> T get_attribute(HDC hdc, T DeviceContext::*field, T failed) {
    GdiLock lock;
    auto dc = find_dc(hdc);
    return dc ? (*dc).*field : failed;
}

// An attribute whose values run from LOW to HIGH; 0 with ERROR_INVALID_PARAMETER for others.
int set_mode(HDC hdc, int DeviceContext::*field, int value, int low, int high) {
    // 0 can stand for failure because the ranges passed in start at 1: SetROP2 takes 1 to 16, so 0
    // and 17 are refused. The value is checked before the handle is looked up.
    if (value < low || value > high) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return set_attribute(hdc, field, value, 0);
}

// The screen's DC (null), or a window's: it draws where the window shows.
HDC common_dc(HWND window, bool whole) {
    GdiLock lock;
    if (window && !window_exists(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (!current_display()) return nullptr;
    auto dc = std::make_shared<DeviceContext>(false);
    dc->common = true;
    dc->window = window;
    // Without a window there is no frame to include, so GetWindowDC(null) gives the same kind of
    // DC as GetDC(null).
    dc->whole_window = whole && window;
    return add_dc(std::move(dc));
}

} // namespace

CEAPI HDC GetDC(HWND window) {
    return common_dc(window, false);
}

// The whole window with its frame, from its top-left corner.
CEAPI HDC GetWindowDC(HWND window) {
    return common_dc(window, true);
}

CEAPI int ReleaseDC(HWND window, HDC hdc) {
    GdiLock lock;
    auto dc = find_dc(hdc);
    // Memory DCs are refused here and need DeleteDC. A window's DC must come back with the window
    // it was made for; the screen's DC has none, so WINDOW is not compared.
    if (!dc || !dc->common || (dc->window && dc->window != window)) return 0;
    gdi().objects.remove(hdc);
    return 1;
}

CEAPI HDC CreateCompatibleDC(HDC hdc) {
    GdiLock lock;
    // HDC is only checked, and null is accepted. None of its attributes are copied: the new DC
    // starts from the defaults, with the 1-by-1 bitmap selected.
    if (hdc && !find_dc(hdc)) return nullptr;
    if (!current_display()) return nullptr;
    return add_dc(std::make_shared<DeviceContext>(true));
}

CEAPI BOOL DeleteDC(HDC hdc) {
    GdiLock lock;
    if (!find_dc(hdc)) return FALSE;
    gdi().objects.remove(hdc);
    return TRUE;
}

CEAPI int GetDeviceCaps(HDC hdc, int index) {
    GdiLock lock;
    auto d = begin_drawing(hdc);
    if (!d) return 0;
    const Canvas& c = d->canvas;
    switch (index) {
    case HORZRES:
        // The size comes from the canvas rather than GDIINFO; the right and bottom edges equal
        // width and height as long as the bounds start at 0.
        return int(c.bounds.right);
    case VERTRES:
        return int(c.bounds.bottom);
    case BITSPIXEL:
        return c.format->bpp;
    }
    for (const DeviceCap& cap : kDeviceCaps)
        if (cap.index == index) return int(c.display->gdi_info().*cap.field);
    return 0;
}

CEAPI int ExtEscape(HDC hdc, int escape, int in_size, LPCSTR in, int out_size, LPSTR out) {
    GdiLock lock;
    auto dc = find_dc(hdc);
    if (!dc) return 0;
    // A DC that holds its own display uses that one; otherwise the running display answers, and
    // without one the call returns 0.
    Display* display = dc->display ? dc->display.get() : current_display();
    if (!display) return 0;
    PFN_DrvEscape entry = display->table().DrvEscape;
    if (!entry) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    int result = int(entry(display->pdev(), display->screen(), ULONG(escape), ULONG(in_size),
                           const_cast<char*>(in), ULONG(out_size), out));
    cehost::record_escape(ULONG(escape), in_size, in, result);
    return result;
}

CEAPI COLORREF SetTextColor(HDC hdc, COLORREF colour) {
    return set_attribute(hdc, &DeviceContext::text_colour, colour, COLORREF(CLR_INVALID));
}
CEAPI COLORREF GetTextColor(HDC hdc) {
    return get_attribute(hdc, &DeviceContext::text_colour, COLORREF(CLR_INVALID));
}
CEAPI COLORREF SetBkColor(HDC hdc, COLORREF colour) {
    return set_attribute(hdc, &DeviceContext::back_colour, colour, COLORREF(CLR_INVALID));
}
CEAPI COLORREF GetBkColor(HDC hdc) {
    return get_attribute(hdc, &DeviceContext::back_colour, COLORREF(CLR_INVALID));
}
CEAPI int SetBkMode(HDC hdc, int mode) {
    return set_mode(hdc, &DeviceContext::bk_mode, mode, TRANSPARENT, OPAQUE);
}
CEAPI int GetBkMode(HDC hdc) {
    return get_attribute(hdc, &DeviceContext::bk_mode, 0);
}
CEAPI int SetROP2(HDC hdc, int mode) {
    return set_mode(hdc, &DeviceContext::rop2, mode, R2_BLACK, R2_WHITE);
}
CEAPI int GetROP2(HDC hdc) {
    return get_attribute(hdc, &DeviceContext::rop2, 0);
}
CEAPI int SetPolyFillMode(HDC hdc, int mode) {
    return set_mode(hdc, &DeviceContext::fill_mode, mode, ALTERNATE, WINDING);
}
CEAPI int SetStretchBltMode(HDC hdc, int mode) {
    return set_mode(hdc, &DeviceContext::stretch_mode, mode, BLACKONWHITE, HALFTONE);
}

CEAPI BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    GdiLock lock;
    auto dc = find_dc(hdc);
    if (!dc) return FALSE;
    // The old origin is written only once the DC is found, so on failure PREVIOUS keeps what it
    // had.
    if (previous) *previous = dc->brush_origin;
    dc->brush_origin = POINT{x, y};
    return TRUE;
}
