// The menu calls: loading, building, inspecting and changing menus.
#include "../kernel/faults.h"
#include "menu_object.h"
#include "menu_template.h"

#include <ce/errors.h>
#include <ce/menus.h>
#include <ce/resources.h>
#include <ce/sync.h>

#include <algorithm>
#include <cstring>

using namespace gwes;

namespace {

// The answer for an item that cannot be had: GetMenuItemID, GetMenuState and CheckMenuItem return
// it as it is, EnableMenuItem as a BOOL, where it reads as -1.
constexpr UINT kNoItem = 0xFFFFFFFFu;
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;
// Flags AppendMenuW takes.
constexpr UINT kAppendFlags = kStateFlags | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK | MF_SEPARATOR;
// What SetMenuItemInfoW changes.
constexpr UINT kSetMask = MIIM_TYPE | MIIM_STATE | MIIM_ID;

// Makes an empty menu for CreateMenu and CreatePopupMenu. When the Menu fault fires, the call
// fails as if memory had run out, before anything enters the table.
HMENU create(bool popup) {
    if (ce::kernel::fault_fires(cehost::FaultPoint::Menu)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto menu = std::make_unique<Menu>();
    menu->popup = popup;
    return menus().add(std::move(menu));
}

// Under the menu lock: ITEM of MENU as FLAGS name it, or null with the last error set.
MenuItem* item_of(HMENU handle, UINT item, UINT flags) {
    Menu* menu = menus().find(handle);
    // find() has set the last error for an unknown handle, so only a missing item needs one here.
    // The pointer returned leads into the menu's item list: use it before the lock goes and before
    // items are added or removed.
    if (!menu) return nullptr;
    MenuItem* found = find_item(*menu, item, (flags & MF_BYPOSITION) != 0);
    if (!found) SetLastError(ERROR_INVALID_PARAMETER);
    return found;
}

// Under the menu lock: the item AppendMenuW or InsertMenuW adds to the menu HANDLE, or false with
// the last error set.
bool new_item(HMENU handle, UINT flags, UINT_PTR id, LPCWSTR text, MenuItem& item) {
    if (flags & ~(kAppendFlags | MF_BYPOSITION)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // MF_POPUP and MF_BYPOSITION pass the check above but are not kept: a non-null popup handle
    // marks a pop-up item, and the position flag matters only to this one call.
    item.flags = flags & (kAppendFlags & ~MF_POPUP);
    if (flags & MF_POPUP) {
        HMENU popup = reinterpret_cast<HMENU>(id);
        // A menu cannot be its own item, and the pop-up must already be in the table.
        if (popup == handle || !menus().find(popup)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return false;
        }
        item.popup = popup;
    } else {
        item.id = UINT(id);
    }
    // A separator keeps no text even when the caller passes some; a null text leaves the caption
    // empty.
    if (text && !(flags & MF_SEPARATOR)) item.text = text;
    return true;
}

// The item's flags, and for a pop-up also MF_POPUP and its item count in bits 8 to 15: a plain
// pop-up of 3 items gives 0x310. The count stops at 255 so that it cannot spill into higher bits.
UINT state_of(const MenuItem& item) {
    UINT state = item.flags;
    if (item.popup) {
        state |= MF_POPUP;
        if (Menu* sub = menus().find(item.popup))
            state |= UINT(std::min<size_t>(sub->items.size(), 0xFF)) << 8;
    }
    return state;
}

} // namespace

CEAPI HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HRSRC found = FindResourceW(instance, name, RT_MENU);
    if (!found) return nullptr;
    auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
    return menu_from_template(data, SizeofResource(instance, found));
}

CEAPI HMENU CreateMenu() {
    return create(false);
}

CEAPI HMENU CreatePopupMenu() {
    return create(true);
}

CEAPI BOOL DestroyMenu(HMENU menu) {
    // destroy() reports an unknown handle only by its result, so the last error is set here.
    if (!menus().destroy(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    return TRUE;
}

CEAPI BOOL AppendMenuW(HMENU handle, UINT flags, UINT_PTR id, LPCWSTR text) {
    std::lock_guard g(menus().lock());
    Menu* menu = menus().find(handle);
    MenuItem item;
    // The item is complete before the list changes, so a bad flag or pop-up handle leaves the menu
    // as it was.
    if (!menu || !new_item(handle, flags, id, text, item)) return FALSE;
    menu->items.push_back(std::move(item));
    return TRUE;
}

CEAPI BOOL InsertMenuW(HMENU handle, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
    std::lock_guard g(menus().lock());
    Menu* menu = menus().find(handle);
    MenuItem item;
    if (!menu || !new_item(handle, flags, id, text, item)) return FALSE;
    Menu* owner = menu;
    size_t at = menu->items.size(); // a position past the last item appends
    if (flags & MF_BYPOSITION) {
        // With 3 items, position 1 inserts before the second and position 9 becomes 3, the end.
        at = std::min<size_t>(position, at);
    } else {
        // The id may belong to an item inside a pop-up. OWNER then points to that pop-up, and the
        // new item goes there, before the one found.
        MenuItem* before = find_item(*menu, position, false, &owner);
        if (!before) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // The index is taken before the insertion, which may move the items and leave BEFORE
        // dangling.
        at = size_t(before - owner->items.data());
    }
    owner->items.insert(owner->items.begin() + std::ptrdiff_t(at), std::move(item));
    return TRUE;
}

CEAPI int GetMenuItemCount(HMENU handle) {
    std::lock_guard g(menus().lock());
    Menu* menu = menus().find(handle);
    return menu ? int(menu->items.size()) : -1;
}

CEAPI HMENU GetSubMenu(HMENU handle, int position) {
    std::lock_guard g(menus().lock());
    Menu* menu = menus().find(handle);
    if (!menu || position < 0 || size_t(position) >= menu->items.size()) return nullptr;
    return menu->items[size_t(position)].popup;
}

CEAPI UINT GetMenuItemID(HMENU handle, int position) {
    std::lock_guard g(menus().lock());
    Menu* menu = menus().find(handle);
    if (!menu || position < 0 || size_t(position) >= menu->items.size()) return kNoItem;
    const MenuItem& item = menu->items[size_t(position)];
    return item.popup ? kNoItem : item.id;
}

CEAPI int GetMenuStringW(HMENU handle, UINT item, LPWSTR buffer, int size, UINT flags) {
    std::lock_guard g(menus().lock());
    MenuItem* found = item_of(handle, item, flags);
    if (!found) return 0;
    int length = int(found->text.size());
    // A null buffer asks for the length alone, whatever SIZE is.
    if (!buffer) return length;
    if (size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // SIZE counts the terminator: "Cancel" into a buffer of 5 copies "Canc", ends it with a zero
    // and returns 4.
    int copied = std::min(length, size - 1);
    std::memcpy(buffer, found->text.data(), size_t(copied) * sizeof(WCHAR));
    buffer[copied] = 0;
    return copied;
}

CEAPI BOOL GetMenuItemInfoW(HMENU handle, UINT item, BOOL by_position, MENUITEMINFOW* info) {
    if (!info || info->cbSize != sizeof(MENUITEMINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard g(menus().lock());
    MenuItem* found = item_of(handle, item, by_position ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!found) return FALSE;
    if (info->fMask & MIIM_STATE) info->fState = found->flags & kStateFlags;
    if (info->fMask & MIIM_ID) info->wID = found->id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = found->popup;
    // Items hold neither check mark bitmaps nor caller data, so both are answered empty.
    if (info->fMask & MIIM_CHECKMARKS) info->hbmpChecked = info->hbmpUnchecked = nullptr;
    if (info->fMask & MIIM_DATA) info->dwItemData = 0;
    if (info->fMask & MIIM_TYPE) {
        info->fType = found->flags & (MFT_SEPARATOR | MFT_MENUBARBREAK | MFT_MENUBREAK);
        if (!(found->flags & MF_SEPARATOR)) {
            // The text's length goes back in CCH; a buffer gets as much as fits.
            UINT length = UINT(found->text.size());
            // CCH is the buffer's size going in and the full length coming out, so it is read
            // before it is overwritten: "Cancel" with CCH 5 stores "Canc" and answers 6, which
            // tells the caller that the text was cut.
            if (info->dwTypeData && info->cch > 0) {
                UINT copied = std::min(length, info->cch - 1);
                std::memcpy(info->dwTypeData, found->text.data(), size_t(copied) * sizeof(WCHAR));
                info->dwTypeData[copied] = 0;
            }
            info->cch = length;
        }
    }
    return TRUE;
}

CEAPI BOOL SetMenuItemInfoW(HMENU handle, UINT item, BOOL by_position, const MENUITEMINFOW* info) {
    if (!info || info->cbSize != sizeof(MENUITEMINFOW) || (info->fMask & ~kSetMask) ||
        (info->fType & ~(MFT_SEPARATOR | MFT_MENUBARBREAK | MFT_MENUBREAK))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard g(menus().lock());
    MenuItem* found = item_of(handle, item, by_position ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!found) return FALSE;
    if (info->fMask & MIIM_TYPE) {
        constexpr UINT kTypes = MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK;
        // The separator and break bits and the text change together, while the state bits stay. A
        // separator or a null dwTypeData empties the text.
        found->flags = (found->flags & ~kTypes) | info->fType;
        found->text = (info->fType & MFT_SEPARATOR) || !info->dwTypeData ? u"" : info->dwTypeData;
    }
    if (info->fMask & MIIM_STATE) found->flags = (found->flags & ~kStateFlags) | (info->fState & kStateFlags);
    // A pop-up item keeps no id, so a new one is passed over and the call still succeeds.
    if ((info->fMask & MIIM_ID) && !found->popup) found->id = info->wID;
    return TRUE;
}

CEAPI UINT GetMenuState(HMENU handle, UINT item, UINT flags) {
    std::lock_guard g(menus().lock());
    MenuItem* found = item_of(handle, item, flags);
    return found ? state_of(*found) : kNoItem;
}

// FLAGS does two jobs: MF_BYPOSITION says how to read ITEM, and MF_CHECKED is the new mark,
// cleared when absent. The result is the old mark, MF_CHECKED or 0.
CEAPI DWORD CheckMenuItem(HMENU handle, UINT item, UINT flags) {
    std::lock_guard g(menus().lock());
    MenuItem* found = item_of(handle, item, flags);
    if (!found) return kNoItem;
    DWORD previous = found->flags & MF_CHECKED;
    found->flags = (found->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

CEAPI BOOL EnableMenuItem(HMENU handle, UINT item, UINT flags) {
    std::lock_guard g(menus().lock());
    MenuItem* found = item_of(handle, item, flags);
    if (!found) return BOOL(kNoItem);
    // Both bits are replaced by those in FLAGS, so passing neither enables the item; the old pair
    // goes back, 0 if it was enabled.
    UINT previous = found->flags & (MF_GRAYED | MF_DISABLED);
    found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return BOOL(previous);
}
