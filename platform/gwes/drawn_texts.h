// What each window drew as text in its last painting, for cesim and the tests to read back.
#pragma once

#include <ce/gdi.h>
#include <ce/window.h>

#include <string>

namespace gwes {

// A window's painting begins: what it drew before is forgotten.
void forget_drawn_texts(HWND window);
void note_drawn_text(HWND window, const std::u16string& text, const LOGFONTW& font, COLORREF colour);

} // namespace gwes
