// The input panel's window: a keyboard of a digit row, three rows of letters, space and
// backspace, whose keys type into the focus window.
#pragma once

#include <ce/window.h>

#include <optional>

namespace shell {

LRESULT CALLBACK input_panel_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The character of the key at (X, Y) of a panel's client area WIDTH x HEIGHT.
std::optional<char16_t> key_at(LONG width, LONG height, LONG x, LONG y);

} // namespace shell
