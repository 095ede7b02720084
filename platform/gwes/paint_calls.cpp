// Painting: update regions, WM_PAINT with BeginPaint and EndPaint, and the DCs of windows.
#include "device_context.h"
#include "drawn_texts.h"
#include "gdi_state.h"
#include "message_queue.h"
#include "window_frame.h"
#include "window_layout.h"
#include "window_paint.h"

#include <ce/errors.h>
#include <ce/window.h>

using namespace gwes;

namespace {

// Rebuilds the region by joining each moved rectangle through combine, which keeps the result in
// bands; an empty region stays empty.
Region shifted(const Region& region, LONG dx, LONG dy) {
    Region out;
    for (const RECTL& r : region.rects())
        out = Region::combine(out, Region(RECTL{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}),
                              Region::Op::Or);
    return out;
}

} // namespace

namespace gwes {

bool window_exists(HWND window) {
    WmLock wm;
    return wm->find(window) != nullptr;
}

// An unknown window or one with redrawing off yields an empty region, so nothing shows through its
// DC. WHOLE takes in the frame; otherwise the visible part is cut to the client area.
Region window_dc_region(HWND window, bool whole) {
    WmLock wm;
    const Window* w = wm->find(window);
    if (!w || w->redraw_off) return Region();
    Region shows = visible_region(*wm, *w);
    return whole ? shows : shows.intersected(to_rectl(client_screen_rect(*w)));
}

bool window_dc_origin(HWND window, bool whole, POINT& origin) {
    WmLock wm;
    const Window* w = wm->find(window);
    if (!w) return false;
    origin = whole ? POINT{w->rect.left, w->rect.top} : client_origin(w);
    return true;
}

void screen_changed() {
    RECT screen = screen_rect();
    WmLock wm;
    const RECT& area = wm->work_area;
    // A work area is kept only while it lies wholly on the new screen: one of 240 by 320 is
    // dropped after a turn to 320 by 240, as its bottom edge is past 240.
    if (wm->work_area_set && (area.left < screen.left || area.top < screen.top || area.right > screen.right ||
                              area.bottom > screen.bottom))
        wm->work_area_set = false;
    invalidate_all(*wm);
}

} // namespace gwes

CEAPI BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    WmLock wm;
    if (!window) {
        for (auto& [key, w] : wm->windows)
            if (shown(*wm, *w)) invalidate_window(*wm, *w, rect, erase != FALSE);
        return TRUE;
    }
    Window* w = window_of(*wm, window);
    if (!w) return FALSE;
    invalidate_window(*wm, *w, rect, erase != FALSE);
    return TRUE;
}

CEAPI BOOL ValidateRect(HWND window, const RECT* rect) {
    WmLock wm;
    Window* w = window_of(*wm, window);
    if (!w) return FALSE;
    if (!rect) {
        w->update = Region();
        w->erase = false;
    } else {
        // The rectangle is in client coordinates, like the update region. A pending erase lasts
        // until nothing is left to paint.
        w->update = Region::combine(w->update, Region(to_rectl(*rect)), Region::Op::Diff);
        if (w->update.empty()) w->erase = false;
    }
    return TRUE;
}

CEAPI BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL) {
    WmLock wm;
    Window* w = window_of(*wm, window);
    if (!w) return FALSE;
    if (rect) *rect = w->update.empty() ? RECT{} : to_rect(w->update.bounds());
    return w->update.empty() ? FALSE : TRUE;
}

CEAPI BOOL UpdateWindow(HWND window) {
    {
        // The lock ends before WM_PAINT is sent: the handler may run in another thread while this
        // one waits, and its BeginPaint takes the same lock.
        WmLock wm;
        Window* w = window_of(*wm, window);
        if (!w) return FALSE;
        if (w->update.empty()) return TRUE;
    }
    SendMessageW(window, WM_PAINT, 0, 0);
    return TRUE;
}

CEAPI HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Region update;
    bool erase;
    LONG left, top;
    {
        WmLock wm;
        Window* w = window_of(*wm, window);
        if (!w) return nullptr;
        // The region and erase flag are taken and cleared under one lock, so an invalidation made
        // while the handler paints starts a new region and survives EndPaint.
        update = w->update;
        erase = w->erase;
        POINT origin = client_origin(w);
        left = origin.x;
        top = origin.y;
        w->update = Region();
        w->erase = false;
    }
    forget_drawn_texts(window);
    HDC dc = GetDC(window);
    if (!dc) return nullptr;
    {
        GdiLock lock;
        // The update region is in client coordinates, so it is moved by the client origin: with
        // the origin at 10,40, a rectangle 0,0,50,20 becomes 10,40,60,60.
        if (auto object = find_dc(dc)) object->painting = shifted(update, left, top);
    }
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->rcPaint = update.empty() ? RECT{} : to_rect(update.bounds());
    // Sent outside both locks, as it runs the window's procedure. fErase stays TRUE only if an
    // erase was pending and the handler returned 0, leaving the background to the painter.
    paint->fErase =
        erase ? (SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE) : FALSE;
    return dc;
}

CEAPI BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only the DC is given back; BeginPaint has already emptied the update region.
    return ReleaseDC(window, paint->hdc) ? TRUE : FALSE;
}
