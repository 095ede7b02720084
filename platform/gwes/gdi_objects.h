// GDI's objects behind their handles: bitmaps, brushes, pens, fonts, regions and device contexts.
#pragma once

#include "engine_surface.h"
#include "region.h"

#include <ce/gdi.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace gwes {

class DeviceContext;

enum class Kind { Bitmap, Brush, Pen, Font, Region, Dc, Icon, CursorState };

struct GdiObject {
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    Kind kind;
    bool stock = false;
    int selections = 0; // DCs that have it selected
};

struct Bitmap : GdiObject {
    Bitmap() : GdiObject(Kind::Bitmap) {}
    ~Bitmap() override;
    std::unique_ptr<EngineSurface> surface;
    bool dib = false;
    BITMAPINFOHEADER header{}; // a DIB section's, as GetObject reports it
    HANDLE section = nullptr;  // the mapping a DIB section's bits are a view of
    void* view = nullptr;
    DWORD offset = 0;
    DeviceContext* selected_into = nullptr;
};

struct Brush : GdiObject {
    Brush() : GdiObject(Kind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF colour = 0;
    std::unique_ptr<EngineSurface> pattern; // a copy of the pattern bitmap
};

struct Pen : GdiObject {
    Pen() : GdiObject(Kind::Pen) {}
    UINT style = PS_SOLID;
    LONG width = 1;
    COLORREF colour = 0;
};

struct Font : GdiObject {
    Font() : GdiObject(Kind::Font) {}
    LOGFONTW logfont{};
};

struct RegionObject : GdiObject {
    RegionObject() : GdiObject(Kind::Region) {}
    Region region;
};

// Handles of GDI objects. Stock objects are made once and outlive every boot; the others go when
// the display does (the processes that made them end with it).
class ObjectTable {
  public:
    HGDIOBJ add(std::shared_ptr<GdiObject> object);
    std::shared_ptr<GdiObject> find(HGDIOBJ handle) const;
    template <class T> std::shared_ptr<T> find_as(HGDIOBJ handle, Kind kind) const {
        auto object = find(handle);
        return object && object->kind == kind ? std::static_pointer_cast<T>(object) : nullptr;
    }
    bool remove(HGDIOBJ handle);
    void clear_all_but_stock();

  private:
    std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects_;
    uintptr_t next_ = 0x10000;
};

} // namespace gwes
