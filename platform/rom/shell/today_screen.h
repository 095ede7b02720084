// The Today screen's own part of the shell: its heading at the Today density, and the custom
// items stacked under it in the inner worker, reloaded on request and asked every 2 s whether
// they changed.
#pragma once

#include <ce/today.h>
#include <ce/window.h>

#include <memory>
#include <vector>

namespace shell {

// The Today screen's texts are drawn at logical pixels / the shell's "DPI" setting (HKCU
// "Software\Microsoft\Today"), read at every painting; missing or 0 means the logical pixels.
struct TodayScale {
    LONG logical = 96, dpi = 96;
    LONG of(LONG units) const { return units * logical / dpi; }
};
TodayScale today_scale(HDC dc);

// Shells from 4.21 on keep the Today screen's workers sized to the desktop and paint their
// background; older ones leave both to whoever needs them.
bool workers_follow_desktop();

class TodayItems {
  public:
    TodayItems() = default;
    ~TodayItems() { unload(); }
    TodayItems(const TodayItems&) = delete;
    // A new boot's shell starts from an empty set (what the old one had is unloaded).
    TodayItems& operator=(TodayItems&& other) noexcept {
        if (this != &other) {
            unload();
            parent_ = other.parent_;
            items_ = std::move(other.items_);
        }
        return *this;
    }

    // Ends the items there are, then loads every registered one into PARENT and asks each once.
    void reload(HWND parent);
    // Asks every item whether it changed; those that did are laid out and painted again.
    void refresh();
    // Stacks the item windows under the heading at the parent's width and their heights.
    void lay_out();
    void unload();
    size_t loaded() const { return items_.size(); }

  private:
    HWND parent_ = nullptr;
    // Each record stays where it is: its item keeps its address.
    std::vector<std::unique_ptr<TodayItemRecord>> items_;
};

// The inner worker's messages of the Today screen (its painting, the items' queries, the refresh
// timer); false for what it leaves to the default.
bool today_message(TodayItems& items, HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                   LRESULT& result);
// Starts the refresh timer on the inner worker.
void start_today_refresh(HWND window);

} // namespace shell
