// GDI's objects: stock objects, creating brushes, pens and fonts, selecting, deleting and
// describing them.
#include "device_context.h"
#include "gdi_state.h"

#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/sync.h>

#include <algorithm>
#include <cstring>

using namespace gwes;

namespace {

// The object kinds as GetObjectType names them.
struct KindType {
    Kind kind;
    DWORD type;
};
// DCs are left out because their type depends on whether they are memory DCs; GetObjectType
// answers for them itself. Icons and the cursor's state have no row and give 0.
constexpr KindType kObjectTypes[] = {
    {Kind::Bitmap, OBJ_BITMAP}, {Kind::Brush, OBJ_BRUSH},   {Kind::Pen, OBJ_PEN},
    {Kind::Font, OBJ_FONT},     {Kind::Region, OBJ_REGION},
};

// Sets ERROR_INVALID_HANDLE itself, so callers just return on null. The shared pointer keeps the
// object alive while they use it, even if its handle is removed meanwhile.
std::shared_ptr<GdiObject> find_object(HGDIOBJ handle) {
    auto object = gdi().objects.find(handle);
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// Copies RECORD into BUFFER as GetObject does: its size without a buffer, 0 when it does not fit.
template <class T> int give(const T& record, int size, LPVOID buffer) {
    if (!buffer) return int(sizeof(T));
    // The size of T is cast to int so that the comparison is signed. Against a plain sizeof, a
    // negative SIZE would turn into a huge unsigned number and pass.
    if (size < int(sizeof(T))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, &record, sizeof(T));
    return int(sizeof(T));
}

BITMAP describe(const Bitmap& b) {
    const EngineSurface& s = *b.surface;
    BITMAP out{};
    out.bmWidth = s.width();
    out.bmHeight = s.height();
    out.bmWidthBytes = s.stride();
    out.bmPlanes = 1;
    out.bmBitsPixel = WORD(s.format().bpp);
    // Only a DIB section shows its pixels to the application; other bitmaps report a null pointer.
    out.bmBits = b.dib ? s.get()->pvBits : nullptr;
    return out;
}

int describe_bitmap(const Bitmap& b, int size, LPVOID buffer) {
    // The full DIBSECTION is given only to a buffer that can hold it. A null or smaller buffer
    // falls through to the plain BITMAP, so asking for the size of a DIB section gives
    // sizeof(BITMAP).
    if (b.dib && buffer && size >= int(sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = describe(b);
        ds.dsBmih = b.header;
        // The image size comes from the surface itself, not from the stored header.
        ds.dsBmih.biSizeImage = b.surface->get()->cjBits;
        // Without BI_BITFIELDS the masks stay zero from the initialiser.
        if (b.header.biCompression == BI_BITFIELDS)
            std::copy(std::begin(b.surface->format().masks), std::end(b.surface->format().masks),
                      ds.dsBitfields);
        ds.dshSection = b.section;
        ds.dsOffset = b.offset;
        return give(ds, size, buffer);
    }
    return give(describe(b), size, buffer);
}

} // namespace

CEAPI HGDIOBJ GetStockObject(int index) {
    GdiLock lock;
    // The table may have gaps, so an index within range can still hold no object.
    if (index < 0 || index >= int(std::size(gdi().stock)) || !gdi().stock[index]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return gdi().stock[index];
}

CEAPI HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
    GdiLock lock;
    auto dc = find_dc(hdc);
    if (!dc) return nullptr;
    auto object = find_object(handle);
    if (!object) return nullptr;
    switch (object->kind) {
    case Kind::Brush:
        return dc->brush.replace(handle, std::static_pointer_cast<Brush>(object));
    case Kind::Pen:
        return dc->pen.replace(handle, std::static_pointer_cast<Pen>(object));
    case Kind::Font:
        return dc->font.replace(handle, std::static_pointer_cast<Font>(object));
    case Kind::Region: {
        // A region is not held as a selection like the other kinds: SelectClipRgn applies it, and
        // its result code travels back as a handle. SIMPLEREGION, for example, comes back as the
        // handle value 2.
        int result = SelectClipRgn(hdc, handle);
        return result == ERROR ? HGDI_ERROR : reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(result));
    }
    case Kind::Bitmap: {
        auto bitmap = std::static_pointer_cast<Bitmap>(object);
        if (!dc->memory) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // A bitmap may be selected into one DC at a time, but selecting it again into the same DC
        // is allowed. This test comes before any change, so a refusal leaves the DC as it was.
        if (bitmap->selected_into && bitmap->selected_into != dc.get()) {
            SetLastError(ERROR_BUSY);
            return nullptr;
        }
        // The old bitmap is let go before the new one is marked. When both are the same bitmap,
        // the reverse order would leave it selected but with a null selected_into.
        if (Bitmap* old = dc->bitmap.get()) old->selected_into = nullptr;
        bitmap->selected_into = dc.get();
        return dc->bitmap.replace(handle, bitmap);
    }
    case Kind::Dc:
    case Kind::Icon:
    case Kind::CursorState:
        break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

CEAPI BOOL DeleteObject(HGDIOBJ handle) {
    GdiLock lock;
    auto object = find_object(handle);
    if (!object) return FALSE;
    // DCs, icons and the cursor's state have calls of their own to end them.
    if (object->kind == Kind::Dc || object->kind == Kind::Icon || object->kind == Kind::CursorState) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Tested before the selections, so deleting a stock object that some DC is using gives TRUE
    // instead of ERROR_BUSY.
    if (object->stock) return TRUE; // stock objects stay
    if (object->selections > 0) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    // Drops only the table's reference; OBJECT here still holds one until the function returns.
    gdi().objects.remove(handle);
    return TRUE;
}

CEAPI int GetObjectW(HGDIOBJ handle, int size, LPVOID buffer) {
    GdiLock lock;
    auto object = find_object(handle);
    if (!object) return 0;
    switch (object->kind) {
    case Kind::Bitmap:
        return describe_bitmap(static_cast<Bitmap&>(*object), size, buffer);
    case Kind::Pen: {
        auto& p = static_cast<Pen&>(*object);
        // LOGPEN keeps the width in the x of a POINT, and y is unused. The width is the one given
        // to CreatePen, even where drawing raises it to 1.
        return give(LOGPEN{p.style, POINT{p.width, 0}, p.colour}, size, buffer);
    }
    case Kind::Brush: {
        auto& b = static_cast<Brush&>(*object);
        // The last member is 0 for every brush, so a pattern brush does not reveal its bitmap.
        return give(LOGBRUSH{b.style, b.colour, 0}, size, buffer);
    }
    case Kind::Font:
        return give(static_cast<Font&>(*object).logfont, size, buffer);
    case Kind::Region:
    case Kind::Dc:
    case Kind::Icon:
    case Kind::CursorState:
        break;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

CEAPI DWORD GetObjectType(HGDIOBJ handle) {
    GdiLock lock;
    auto object = find_object(handle);
    if (!object) return 0;
    if (object->kind == Kind::Dc) return static_cast<DeviceContext&>(*object).memory ? OBJ_MEMDC : OBJ_DC;
    for (const KindType& row : kObjectTypes)
        if (row.kind == object->kind) return row.type;
    return 0;
}

CEAPI HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    GdiLock lock;
    auto dc = find_dc(hdc);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->pen.handle();
    case OBJ_BRUSH:
        return dc->brush.handle();
    case OBJ_FONT:
        return dc->font.handle();
    case OBJ_BITMAP:
        return dc->bitmap.handle();
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

CEAPI HBRUSH CreateSolidBrush(COLORREF colour) {
    GdiLock lock;
    auto brush = std::make_shared<Brush>();
    brush->style = BS_SOLID;
    // Keeps the three colour bytes and drops the high one: 0x02FF8040 is stored as 0x00FF8040.
    brush->colour = colour & 0xFFFFFF;
    return gdi().objects.add(brush);
}

CEAPI HBRUSH CreatePatternBrush(HBITMAP handle) {
    GdiLock lock;
    auto bitmap = gdi().objects.find_as<Bitmap>(handle, Kind::Bitmap);
    if (!bitmap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The brush keeps a copy: the bitmap may change or go afterwards.
    EngineSurface& from = *bitmap->surface;
    auto pattern = EngineSurface::create(from.width(), from.height(), from.format(), true, 4);
    if (!pattern) return nullptr;
    // Goes row by row because the copy's stride may differ from the bitmap's, so one block copy
    // could shift the rows.
    for (LONG y = 0; y < from.height(); ++y)
        std::memcpy(pattern->row(y), from.row(y),
                    size_t(EngineSurface::row_bytes(from.width(), from.format().bpp, 1)));
    // The copy is tied to the same device as the bitmap it came from.
    pattern->bind(from.get()->dhpdev, from.get()->hdev);
    auto brush = std::make_shared<Brush>();
    brush->style = BS_PATTERN;
    brush->pattern = std::move(pattern);
    return gdi().objects.add(brush);
}

CEAPI HPEN CreatePen(int style, int width, COLORREF colour) {
    GdiLock lock;
    if (style != PS_SOLID && style != PS_DASH && style != PS_NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto pen = std::make_shared<Pen>();
    pen->style = UINT(style);
    // Stored as given, even 0 or less; stroke and Rectangle raise it to 1 when they draw.
    pen->width = width;
    pen->colour = colour & 0xFFFFFF;
    return gdi().objects.add(pen);
}

CEAPI HFONT CreateFontIndirectW(const LOGFONTW* logfont) {
    GdiLock lock;
    if (!logfont) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    // Copied by value, so the caller's structure need not outlive the call.
    font->logfont = *logfont;
    return gdi().objects.add(font);
}
