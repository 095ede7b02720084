/*
 * Posts the UTF-16 units in order, each with repeat count 1, without awaiting their handling.
 */
#include "typing.h"

#include <ce/window.h>

namespace cesim {

bool type_as_input_panel(const std::u16string& text) {
    HWND focus = GetFocus();
    if (!focus) return false;
    for (char16_t c : text)
        PostMessageW(focus, WM_CHAR, WPARAM(c), 1);
    return true;
}

} // namespace cesim
