// LoadImageW for icons and cursors: the group's nearest image, stretched to the asked size.
#include "icon_load.h"

#include "cursor_system.h"
#include "gdi_state.h"
#include "icon_group.h"
#include "icon_object.h"

#include <ce/errors.h>
#include <ce/icons.h>
#include <ce/resources.h>
#include <ce/sync.h>

#include <cstring>
#include <map>
#include <tuple>

using namespace gwes;

namespace {

constexpr LONG kDefaultSizeAt96 = 32;
constexpr ULONG kBaseDpi = 96;
constexpr std::size_t kHotSpotBytes = 4; // a cursor image starts with its hot spot, two words

// What an LR_SHARED image is known by: its group (however it was named) and size.
using SharedKey = std::tuple<HRSRC, LONG, LONG>;

// Under the GDI lock; handles whose icon is gone (the display went) are loaded again.
std::map<SharedKey, HICON>& shared_icons() {
    // Allocated once and not deleted, so the map lasts as long as the process.
    static auto* icons = new std::map<SharedKey, HICON>;
    return *icons;
}

// The bytes of RESOURCE of INSTANCE; null with the last error set.
const BYTE* resource_bytes(HINSTANCE instance, HRSRC resource, DWORD& size) {
    size = SizeofResource(instance, resource);
    return static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
}

// The icon or cursor of GROUP at CX by CY.
HICON load_icon(HINSTANCE instance, HRSRC group, bool cursor, LONG cx, LONG cy) {
    DWORD group_size = 0;
    const BYTE* directory = resource_bytes(instance, group, group_size);
    if (!directory) return nullptr;
    auto entries = parse_group(directory, group_size, cursor);
    if (!entries) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // The directory holds no pixels; its entry gives the id under which the image itself is found.
    // The reference points into entries, which lives to the end of the function.
    const GroupEntry& entry = nearest_entry(*entries, cx, cy);
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(entry.id), cursor ? RT_CURSOR : RT_ICON);
    if (!found) return nullptr;
    DWORD size = 0;
    const BYTE* image = resource_bytes(instance, found, size);
    if (!image) return nullptr;
    POINT hot{};
    if (cursor) {
        // Checked first, because the size is unsigned and taking four bytes from less would wrap
        // to a huge number.
        if (size < kHotSpotBytes) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        hot.x = image[0] | image[1] << 8;
        hot.y = image[2] | image[3] << 8;
        // The decoder expects the bitmap header at the start, so the hot spot is stepped over.
        image += kHotSpotBytes;
        size -= kHotSpotBytes;
    }
    auto pixels = decode_icon_image(image, size);
    if (!pixels) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // The hot spot moves with the stretch; an icon's is its centre.
    POINT scaled =
        cursor ? POINT{LONG(int64_t(hot.x) * cx / pixels->width), LONG(int64_t(hot.y) * cy / pixels->height)}
               : POINT{cx / 2, cy / 2};
    // A hot spot at 10 in a cursor 32 wide moves to 20 when that is stretched to 64. An icon 32 by
    // 32 gets 16, 16.
    auto icon = make_icon(stretch_nearest(*pixels, cx, cy), !cursor, scaled);
    if (!icon) return nullptr;
    // The lock is taken only to add the finished icon; finding and decoding the resource need none
    // of GDI's state.
    GdiLock lock;
    return static_cast<HICON>(gdi().objects.add(icon));
}

} // namespace

namespace gwes {

LONG default_icon_size(bool vertical) {
    GdiLock lock;
    Display* display = gdi().display.get();
    ULONG dpi =
        display ? (vertical ? display->gdi_info().ulLogPixelsY : display->gdi_info().ulLogPixelsX) : 0;
    // 96 dots per inch give 32 pixels, 120 give 40 and 192 give 64. With no display, or a
    // resolution of 0, the size is 32.
    return dpi ? LONG(kDefaultSizeAt96 * dpi / kBaseDpi) : kDefaultSizeAt96;
}

HICON load_icon_image(HINSTANCE instance, LPCWSTR name, bool cursor, int cx, int cy, UINT flags) {
    if (!name || cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Zeros are replaced before the key is made, so a shared image asked for by default and one
    // asked for at that same size are one entry.
    LONG width = cx ? cx : default_icon_size(false);
    LONG height = cy ? cy : default_icon_size(true);
    // A null instance names GWES's own cursors.
    if (cursor && !instance && is_system_cursor(name)) return system_cursor(name, width, height);
    HRSRC group = FindResourceW(instance, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON);
    if (!group) return nullptr;
    // Without LR_SHARED each call makes a new icon, which the caller destroys.
    if (!(flags & LR_SHARED)) return load_icon(instance, group, cursor, width, height);
    SharedKey key{group, width, height};
    {
        // Held for the lookup only and released before the image is loaded.
        GdiLock lock;
        auto it = shared_icons().find(key);
        if (it != shared_icons().end()) {
            // The map keeps handles and not the icons, so each is checked against the object
            // table. A stale one is dropped and the image loaded anew.
            if (gdi().objects.find_as<Icon>(it->second, kIconKind)) return it->second;
            shared_icons().erase(it);
        }
    }
    HICON handle = load_icon(instance, group, cursor, width, height);
    if (!handle) return nullptr;
    GdiLock lock;
    // The mark makes DestroyIcon leave the icon alone, since the same handle goes to later callers
    // as well.
    if (auto icon = gdi().objects.find_as<Icon>(handle, kIconKind)) icon->shared = true;
    shared_icons()[key] = handle;
    return handle;
}

} // namespace gwes

CEAPI HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    // Repeated calls for one icon give the same handle while it exists, and the zero sizes become
    // the default ones.
    return load_icon_image(instance, name, false, 0, 0, LR_DEFAULTSIZE | LR_SHARED);
}

CEAPI HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    // A null instance goes to the system cursors whatever the name is; load_icon_image does so
    // only for names that is_system_cursor knows.
    if (!instance) {
        if (!name) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return system_cursor(name, default_icon_size(false), default_icon_size(true));
    }
    return load_icon_image(instance, name, true, 0, 0, LR_DEFAULTSIZE | LR_SHARED);
}

CEAPI BOOL DestroyIcon(HICON handle) {
    GdiLock lock;
    auto icon = find_icon(handle);
    if (!icon) return FALSE;
    // A shared icon stays, as others may hold its handle, and the call still succeeds.
    if (!icon->shared) gdi().objects.remove(handle);
    return TRUE;
}

CEAPI BOOL DestroyCursor(HCURSOR cursor) {
    // Cursors are the same kind of object as icons, so one function serves both.
    return DestroyIcon(cursor);
}

// Hands out new bitmaps with copies of the icon's pixels. They belong to the caller, who deletes
// them; the icon is not affected by what happens to them.
CEAPI BOOL GetIconInfo(HICON handle, ICONINFO* info) {
    GdiLock lock;
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto icon = find_icon(handle);
    if (!icon) return FALSE;
    auto mask = std::make_shared<Bitmap>(), colour = std::make_shared<Bitmap>();
    mask->surface = copy_surface(*icon->mask);
    colour->surface = copy_surface(*icon->colour);
    // Both copies must exist before INFO is written or a handle is made, so a failure leaves
    // neither a half-filled INFO nor a stray bitmap.
    if (!mask->surface || !colour->surface) return FALSE;
    // Without a display there is nothing to bind to, and the copies are handed out unbound.
    if (Display* display = gdi().display.get()) {
        mask->surface->bind(display->pdev(), display->handle());
        colour->surface->bind(display->pdev(), display->handle());
    }
    info->fIcon = icon->is_icon;
    info->xHotspot = DWORD(icon->hot_spot.x);
    info->yHotspot = DWORD(icon->hot_spot.y);
    info->hbmMask = gdi().objects.add(mask);
    info->hbmColor = gdi().objects.add(colour);
    return TRUE;
}
