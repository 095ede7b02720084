// A page answers the settings window's messages through its dialog result.
#pragma once

#include <ce/dialog.h>
#include <ce/window.h>

namespace applet {

inline INT_PTR page_answer(HWND page, LRESULT result) {
    SetWindowLongPtrW(page, DWL_MSGRESULT, result);
    return TRUE;
}

} // namespace applet
