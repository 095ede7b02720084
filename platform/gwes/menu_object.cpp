/*
 * Keeps menus in one table behind numeric handles and finds items in them. Pop-ups are linked by
 * handle, so each step down a menu tree is another table lookup. The recursive lock lets callers
 * hold it across lookups that take it again.
 */
#include "menu_object.h"

#include <ce/errors.h>
#include <ce/sync.h>

#include <algorithm>

namespace gwes {

MenuTable& menus() {
    static auto* table = new MenuTable; // never destroyed: device threads may use menus until the host exits
    return *table;
}

HMENU MenuTable::add(std::unique_ptr<Menu> menu) {
    std::lock_guard g(lock_);
    HMENU handle = reinterpret_cast<HMENU>(next_);
    // Handles only count up, so a destroyed menu's handle is not soon given to another.
    next_ += 4;
    menus_.emplace_back(handle, std::move(menu));
    return handle;
}

Menu* MenuTable::find(HMENU handle) {
    std::lock_guard g(lock_);
    for (auto& [h, menu] : menus_)
        if (h == handle) return menu.get();
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
}

bool MenuTable::destroy(HMENU handle) {
    std::lock_guard g(lock_);
    auto it =
        std::find_if(menus_.begin(), menus_.end(), [&](const auto& entry) { return entry.first == handle; });
    if (it == menus_.end()) return false;
    std::unique_ptr<Menu> menu = std::move(it->second);
    menus_.erase(it);
    // A pop-up still attached leaves its parent first, so that the parent never names it again.
    for (auto& [h, parent] : menus_)
        std::erase_if(parent->items, [&](const MenuItem& item) { return item.popup == handle; });
    // The menu has already left the table, so the nested destroy(), which edits the items of menus
    // in the table, cannot change the list walked here.
    for (const MenuItem& item : menu->items)
        if (item.popup) destroy(item.popup);
    return true;
}

MenuItem* find_item(Menu& menu, UINT item, bool by_position, Menu** owner) {
    if (by_position) {
        if (item >= menu.items.size()) return nullptr;
        if (owner) *owner = &menu;
        return &menu.items[item];
    }
    for (MenuItem& candidate : menu.items) {
        // A pop-up item never matches by id; only its contents are searched.
        if (!candidate.popup && candidate.id == item) {
            if (owner) *owner = &menu;
            return &candidate;
        }
        if (candidate.popup)
            if (Menu* sub = menus().find(candidate.popup))
                if (MenuItem* found = find_item(*sub, item, false, owner)) return found;
    }
    return nullptr;
}

} // namespace gwes
