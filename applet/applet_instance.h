// The module the applet's window classes and icons belong to, for the pages: HLXControlPanel.cpl
// by its name, wherever a page's code is linked; where it is not loaded (a page hosted on its own),
// the module the page was made from.
#pragma once

#include <ce/modules.h>
#include <ce/window.h>

namespace applet {

constexpr LPCWSTR kAppletFile = u"HLXControlPanel.cpl";

inline HINSTANCE applet_instance(HWND page) {
    if (HMODULE applet = GetModuleHandleW(kAppletFile)) return applet;
    return page ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(page, GWL_HINSTANCE)) : nullptr;
}

} // namespace applet
