// commctrl.dll's classes, registered on a program's request and taken away when the module goes
// (their procedures live here).
#include "control_data.h"

#include <ce/commctrl.h>
#include <ce/errors.h>
#include <ce/kernel.h>
#include <ce/modules.h>

namespace {

// Registers the tab control and trackbar classes a program asks for and removes them when the
// module is unloaded. DllMain keeps the module handle, which register_class gives as the owner of
// each class, and InitCommonControlsEx registers the table's classes whose flag is set.
struct ControlClass {
    DWORD icc; // the InitCommonControlsEx flag that registers it
    const WCHAR* name;
    WNDPROC proc;
};
constexpr ControlClass kClasses[] = {
    {ICC_TAB_CLASSES, WC_TABCONTROL, commctrl::tab_control_proc},
    {ICC_BAR_CLASSES, TRACKBAR_CLASS, commctrl::trackbar_proc},
};

HINSTANCE g_module = nullptr;

bool register_class(const ControlClass& c) {
    WNDCLASSW wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = c.proc;
    // Room for the pointer that state_of keeps at offset 0 of each window.
    wc.cbWndExtra = commctrl::kStateBytes;
    wc.hInstance = g_module;
    wc.lpszClassName = c.name;
    return RegisterClassW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

CEAPI BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls) {
    if (!controls || controls->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool all = true;
    // register_class stands before the && so that one failure does not stop the next class from
    // being tried.
    for (const ControlClass& c : kClasses)
        if (controls->dwICC & c.icc) all = register_class(c) && all;
    return all ? TRUE : FALSE;
}

CEAPI BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = module;
    if (reason == DLL_PROCESS_DETACH)
        for (const ControlClass& c : kClasses)
            UnregisterClassW(c.name, module);
    return TRUE;
}
