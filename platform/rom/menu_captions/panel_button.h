// The input panel's button in the middle of a Pocket PC's bottom bars (the shell's menu bar and a
// program's): a tap shows the panel, or hides it when it shows.
#pragma once

#include <ce/gdi.h>

#include <optional>

namespace rom {

// Where the button stands in a bar's client area; none where the system has no input panel.
std::optional<RECT> panel_button(const RECT& client);
// A small keyboard in the menu's text colour.
void paint_panel_button(HDC dc, const RECT& button);
// A tap at P: true when it was on the button, which then showed or hid the panel.
bool tap_panel_button(const RECT& client, POINT p);

} // namespace rom
