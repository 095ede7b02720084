// The input panel's window: a keyboard of a digit row, three rows of letters, space and
// backspace, whose keys type into the focus window.
#pragma once

#include <ce/window.h>

namespace shell {

LRESULT CALLBACK input_panel_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace shell
