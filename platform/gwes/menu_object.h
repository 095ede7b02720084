// Menus behind their handles: a list of items, each a command (id), a separator or a pop-up that
// the menu owns.
#pragma once

#include <ce/menus.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gwes {

struct Menu;

struct MenuItem {
    UINT flags = MF_STRING; // MF_* without MF_POPUP, MF_END or MF_BYPOSITION
    UINT id = 0;
    std::u16string text;
    HMENU popup = nullptr; // owned
};

struct Menu {
    bool popup = false; // from CreatePopupMenu or a template's pop-up
    std::vector<MenuItem> items;
};

// Handles of menus. The lock is held only while a call reads or changes them.
class MenuTable {
  public:
    HMENU add(std::unique_ptr<Menu> menu);
    // Under the lock: the menu of a handle, or null with ERROR_INVALID_MENU_HANDLE.
    Menu* find(HMENU handle);
    // Removes the menu and its pop-ups; false for an unknown handle.
    bool destroy(HMENU handle);
    std::recursive_mutex& lock() { return lock_; }

  private:
    std::recursive_mutex lock_;
    std::vector<std::pair<HMENU, std::unique_ptr<Menu>>> menus_;
    uintptr_t next_ = 0x00A00000; // away from GDI's handles, so that one is never taken for the other
};

MenuTable& menus();

// ITEM of MENU by id (searching its pop-ups, depth first) or by position; null when there is none.
// The menu that holds the item is put in *OWNER.
MenuItem* find_item(Menu& menu, UINT item, bool by_position, Menu** owner = nullptr);

} // namespace gwes
