// The menu bars as the host sees them: where each bar last laid out its captions and buttons, so
// that a scenario can tap them as a person would.
#pragma once

#include <ce/types.h>

#include <optional>
#include <string>
#include <vector>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

struct MenuBarCaption {
    std::u16string text; // as the menu holds it, '&' marks and all
    RECT client{};       // in the bar's client coordinates
};

struct MenuBarView {
    HWND bar = nullptr;
    HWND window = nullptr; // the window whose commands the bar sends
    std::vector<MenuBarCaption> captions;
    std::optional<RECT> ok, help, close; // a command bar's buttons, in client coordinates
};

// For the bars: BAR as it has just laid itself out (replacing what it published before), and
// BAR gone.
CEHOST_API void publish_menu_bar(MenuBarView view);
CEHOST_API void forget_menu_bar(HWND bar);
// The bars of this boot that still exist, most recently published first.
CEHOST_API std::vector<MenuBarView> menu_bars();

} // namespace cehost
