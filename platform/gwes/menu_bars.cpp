// The menu bars' captions as they last laid them out, kept for the host. A bar of an earlier
// boot is gone even when a window of this one has its handle.
#include <ce/window.h>
#include <cehost/device.h>
#include <cehost/menu_bars.h>

#include <algorithm>
#include <mutex>

namespace cehost {
namespace {

struct Published {
    std::mutex lock;
    int boot = -1;
    std::vector<MenuBarView> bars; // most recent first
};

// Under the lock: the list, emptied when a new boot asks.
std::vector<MenuBarView>& bars_of_boot(Published& p) {
    if (int boot = device().current_boot(); p.boot != boot) {
        p.boot = boot;
        p.bars.clear();
    }
    return p.bars;
}

Published& published() {
    static Published p;
    return p;
}

void drop(std::vector<MenuBarView>& bars, HWND bar) {
    std::erase_if(bars, [bar](const MenuBarView& v) { return v.bar == bar; });
}

} // namespace

void publish_menu_bar(MenuBarView view) {
    Published& p = published();
    std::lock_guard guard(p.lock);
    auto& bars = bars_of_boot(p);
    drop(bars, view.bar);
    bars.insert(bars.begin(), std::move(view));
}

void forget_menu_bar(HWND bar) {
    Published& p = published();
    std::lock_guard guard(p.lock);
    drop(bars_of_boot(p), bar);
}

std::vector<MenuBarView> menu_bars() {
    std::vector<MenuBarView> out;
    {
        Published& p = published();
        std::lock_guard guard(p.lock);
        out = bars_of_boot(p);
    }
    std::erase_if(out, [](const MenuBarView& v) { return !IsWindow(v.bar); });
    return out;
}

} // namespace cehost
