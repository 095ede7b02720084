/*
 * Builds the one GDI state and gives access to it. The constructor sets up the lock, then puts the
 * stock brushes, pens and font and the default bitmap into the object table, each marked as stock.
 * gdi() runs it on first use and returns the same instance from then on. The display pointer
 * starts out null, and current_display fails while it is.
 */
#include "gdi_state.h"

#include "font_raster.h"

#include <ce/errors.h>

namespace gwes {
namespace {

struct StockBrush {
    int index;
    UINT style;
    COLORREF colour;
};
constexpr StockBrush kStockBrushes[] = {
    {WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255)}, {LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192)},
    {GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128)},  {DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64)},
    {BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0)},       {NULL_BRUSH, BS_NULL, 0},
};

struct StockPen {
    int index;
    UINT style;
    COLORREF colour;
};
constexpr StockPen kStockPens[] = {
    {WHITE_PEN, PS_SOLID, RGB(255, 255, 255)},
    {BLACK_PEN, PS_SOLID, RGB(0, 0, 0)},
    {NULL_PEN, PS_NULL, 0},
};

template <class T> std::shared_ptr<T> stock_object() {
    auto object = std::make_shared<T>();
    object->stock = true;
    return object;
}

} // namespace

// Runs inside the initialiser of gdi()'s static, so nothing called from here may use gdi() or
// GdiLock: entering that initialiser again is undefined.
GdiState::GdiState() {
    InitializeCriticalSection(&lock);
    // The table's indexes are used directly as places in stock, so each must stay at or below
    // SYSTEM_FONT, the last one.
    for (const StockBrush& s : kStockBrushes) {
        auto brush = stock_object<Brush>();
        brush->style = s.style;
        brush->colour = s.colour;
        stock[s.index] = objects.add(brush);
    }
    for (const StockPen& s : kStockPens) {
        auto pen = stock_object<Pen>();
        pen->style = s.style;
        pen->colour = s.colour;
        stock[s.index] = objects.add(pen);
    }
    auto font = stock_object<Font>();
    font->logfont = system_logfont();
    stock[SYSTEM_FONT] = objects.add(font);

    auto bitmap = stock_object<Bitmap>();
    bitmap->surface = EngineSurface::create(1, 1, PixelFormat::standard(1), true, 2);
    default_bitmap = objects.add(bitmap);
}

GdiState& gdi() {
    static auto* state = new GdiState; // never destroyed: device threads may draw until the host exits
    return *state;
}

Display* current_display() {
    Display* display = gdi().display.get();
    if (!display) SetLastError(ERROR_NOT_READY);
    return display;
}

} // namespace gwes
