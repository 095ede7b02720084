// A device context: the surface it draws on (the screen, or a memory DC's bitmap), the objects
// selected into it and its drawing attributes.
#pragma once

#include "display.h"
#include "gdi_objects.h"
#include "region.h"

#include <ce/gdi.h>

#include <memory>
#include <optional>

namespace gwes {

// One selected object of a kind; the object counts its selections.
template <class T> class Selected {
  public:
    ~Selected() { replace(nullptr, nullptr); }
    // Puts OBJECT in and returns the handle of the one it replaces.
    HGDIOBJ replace(HGDIOBJ handle, std::shared_ptr<T> object) {
        HGDIOBJ old = handle_;
        if (object_) --object_->selections;
        handle_ = handle;
        object_ = std::move(object);
        if (object_) ++object_->selections;
        return old;
    }
    HGDIOBJ handle() const { return handle_; }
    T* get() const { return object_.get(); }
    T* operator->() const { return object_.get(); }

  private:
    HGDIOBJ handle_ = nullptr;
    std::shared_ptr<T> object_;
};

class DeviceContext : public GdiObject {
  public:
    explicit DeviceContext(bool memory_dc) : GdiObject(Kind::Dc), memory(memory_dc) {}
    ~DeviceContext() override;

    const bool memory;              // a memory DC (else the screen)
    bool common = false;            // from GetDC, given back with ReleaseDC
    HWND window = nullptr;          // a window's DC: it draws only where the window shows
    bool whole_window = false;      // GetWindowDC: the frame too, from the window's corner
    std::optional<Region> painting; // BeginPaint's update region, screen coordinates
    Selected<Bitmap> bitmap;
    Selected<Brush> brush;
    Selected<Pen> pen;
    Selected<Font> font;
    std::optional<Region> clip; // in the DC's coordinates; none: the whole surface
    COLORREF text_colour = RGB(0, 0, 0);
    COLORREF back_colour = RGB(255, 255, 255);
    int bk_mode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int fill_mode = ALTERNATE;
    int stretch_mode = COLORONCOLOR;
    POINT position{};
    POINT brush_origin{};
    // A DC on a second display driver (CreateDC): that display, which goes with the DC.
    std::unique_ptr<Display> display;
};

// What a drawing call on a DC draws on.
struct Canvas {
    Display* display = nullptr;
    SURFOBJ* surface = nullptr;
    const PixelFormat* format = nullptr;
    EngineSurface* bitmap = nullptr; // a memory DC's bitmap; null for the screen
    RECTL bounds{};                  // the whole surface
    Region visible;                  // the clip within the bounds, surface coordinates
    // Where the DC's (0, 0) lies on the surface: a window DC draws in the window's coordinates.
    POINTL origin{};

    RECTL on_surface(const RECTL& r) const {
        return RECTL{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
    }
    POINTL on_surface(LONG x, LONG y) const { return POINTL{x + origin.x, y + origin.y}; }
    RECTL in_dc(const RECTL& r) const {
        return RECTL{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
    }
};

// REGION moved by (DX, DY).
Region translated(const Region& region, LONG dx, LONG dy);

// Under the GDI lock: the DC of a handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<DeviceContext> find_dc(HDC handle);
// What DC draws on, or nothing with the last error set (no display).
std::optional<Canvas> canvas_of(DeviceContext& dc);

// A DC and its canvas for one drawing call.
struct Drawing {
    std::shared_ptr<DeviceContext> dc;
    Canvas canvas;
};
std::optional<Drawing> begin_drawing(HDC handle);

} // namespace gwes
