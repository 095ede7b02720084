// DrawIconEx: the mask with SRCAND, then the colour image with SRCINVERT, each one DrvAnyBlt.
// Whoever captures an icon through the driver relies on that order.
#include "driver_calls.h"
#include "gdi_state.h"
#include "icon_load.h"
#include "icon_object.h"
#include "xlate_object.h"

#include <ce/errors.h>
#include <ce/icons.h>
#include <ce/sync.h>

using namespace gwes;

namespace {

// The mask's 0 is black (the picture's place is cleared), its 1 white (the screen stays).
constexpr MonoColours kMaskColours{RGB(0, 0, 0), RGB(255, 255, 255)};

struct Part {
    UINT flag;
    std::unique_ptr<EngineSurface> Icon::*surface;
    DWORD rop;
};
// The rows are in drawing order. Where the mask is 0, SRCAND leaves black and SRCINVERT then puts
// the picture's colour there. Where it is 1 the screen stays, and a colour other than black
// inverts it.
constexpr Part kParts[] = {
    {DI_MASK, &Icon::mask, SRCAND},
    {DI_IMAGE, &Icon::colour, SRCINVERT},
};

} // namespace

CEAPI BOOL DrawIconEx(HDC hdc, int x, int y, HICON handle, int cx, int cy, UINT, HBRUSH, UINT flags) {
    GdiLock lock;
    auto d = begin_drawing(hdc);
    if (!d) return FALSE;
    auto icon = find_icon(handle);
    if (!icon) return FALSE;
    // DI_NORMAL is DI_MASK and DI_IMAGE together, so either one alone is enough; with neither
    // there is nothing to draw.
    if ((flags & DI_NORMAL) == 0 || cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A size of 0 means the system's default with DI_DEFAULTSIZE, else the icon's own.
    // default_icon_size enters the GDI lock again, which the thread owning a critical section may
    // do.
    if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? default_icon_size(false) : icon->width();
    if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? default_icon_size(true) : icon->height();
    RECTL target = d->canvas.on_surface(RECTL{x, y, x + cx, y + cy});
    bool stretched = cx != icon->width() || cy != icon->height();
    Display& display = *d->canvas.display;
    for (const Part& part : kParts) {
        if (!(flags & part.flag)) continue;
        EngineSurface& source = *(icon.get()->*part.surface);
        // The icon's surfaces are bound to the display being drawn on before the driver gets them.
        source.bind(display.pdev(), display.handle());
        XlateObject xlate(display, source.format(), *d->canvas.format, &kMaskColours);
        Blit blit;
        blit.source = source.get();
        blit.xlate = xlate.get();
        blit.target = target;
        blit.source_rect = RECTL{0, 0, icon->width(), icon->height()};
        blit.rop4 = rop4_of(rop3_of(part.rop));
        blit.mode = stretched ? COLORONCOLOR : 0;
        // If the second part fails, the first has already been drawn and stays.
        if (!any_blt(*d, blit)) return FALSE;
    }
    return TRUE;
}

CEAPI BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    // Size 0 without DI_DEFAULTSIZE draws the icon at its own size.
    return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}
