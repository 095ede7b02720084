// A menu's top-level items as a bar shows them: one caption each, left to right, in the menu
// bar's font. A tap on a pop-up's caption tracks the pop-up from the bar; one on a plain item
// posts its command.
#pragma once

#include <ce/gdi.h>
#include <ce/menus.h>
#include <ce/window.h>
#include <cehost/menu_bars.h>

#include <string>
#include <vector>

namespace rom {

struct BarCaption {
    std::u16string text; // with its '&' marks
    RECT box{};          // in the bar's client coordinates
    HMENU popup = nullptr;
    UINT id = 0;
    bool grey = false;
};

// The menu bar font selected into a DC for as long as it lives.
class BarFont {
  public:
    explicit BarFont(HDC dc);
    ~BarFont();
    BarFont(const BarFont&) = delete;
    BarFont& operator=(const BarFont&) = delete;

  private:
    HDC dc_;
    HFONT font_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// MENU's captions laid out in AREA (client coordinates of BAR) from its left edge; those that do
// not fit are left out.
std::vector<BarCaption> lay_out_captions(HWND bar, HMENU menu, const RECT& area);
// Draws them on DC (which has the bar font) in the menu's text colours, grey ones greyed.
void paint_captions(HDC dc, const std::vector<BarCaption>& captions);
const BarCaption* caption_at(const std::vector<BarCaption>& captions, POINT client);
// A tap on CAPTION of BAR: its pop-up tracked at the caption's left edge, standing on the bar
// (ABOVE) or hanging from it, the choice posted to OWNER; a plain item's command posted to
// OWNER; a grey one does nothing.
void choose_caption(HWND bar, HWND owner, const BarCaption& caption, bool above);
// The client point of a stylus message's LPARAM.
POINT point_of(LPARAM lparam);
// A tap at P of BAR: the caption there chosen as choose_caption() does.
void tap_captions(HWND bar, HWND owner, const std::vector<BarCaption>& captions, POINT p, bool above);
// What a bar's WM_DESTROY does besides: the host forgets it, and its menu (if any) goes.
void bar_gone(HWND bar, HMENU menu);
// Tells the host where the captions are (BUTTONS' fields are kept).
void publish_captions(HWND bar, HWND owner, const std::vector<BarCaption>& captions,
                      cehost::MenuBarView buttons = {});

} // namespace rom
