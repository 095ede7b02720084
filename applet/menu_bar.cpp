/*
 * Builds the menu bar through functions looked up by name at run time, so the program can start on
 * a device that lacks either library. The shell's bar is tried first, and the command bar only
 * when that yields no window. An attempt that fails releases the library it loaded, while a
 * successful one keeps its reference, because the code behind the bar's window lives in that
 * library.
 */
#include "applet/menu_bar.h"

#include <ce/aygshell.h>
#include <ce/modules.h>
#include <ce/window.h>

namespace applet {
namespace {

using CreateCommandBar = HWND (*)(HINSTANCE, HWND, int);
using InsertMenu = BOOL (*)(HWND, HINSTANCE, LPCWSTR, WORD);
using AddAdornments = BOOL (*)(HWND, DWORD, DWORD);
constexpr int kCommandBarId = 1;
constexpr DWORD kHelpButton = 0x0001;

// A null module gives a null function, so callers can look names up before checking the load. The
// cast checks nothing: F has to match the exported function's real signature.
template <typename F> F entry(HMODULE module, LPCWSTR name) {
    return module ? reinterpret_cast<F>(GetProcAddressW(module, name)) : nullptr;
}

HWND shell_menu_bar(HWND window, HINSTANCE resources, UINT menu_id) {
    HMODULE shell = LoadLibraryW(u"aygshell.dll");
    auto create = entry<PFN_SHCreateMenuBar>(shell, u"SHCreateMenuBar");
    SHMENUBARINFO request{sizeof request, window, SHCMBF_HMENU, menu_id, resources, 0, 0, nullptr, 0};
    if (create && create(&request) && request.hwndMB) return request.hwndMB; // the library stays loaded
    if (shell) FreeLibrary(shell);
    return nullptr;
}

HWND command_bar(HWND window, HINSTANCE instance, HINSTANCE resources, UINT menu_id) {
    HMODULE controls = LoadLibraryW(u"commctrl.dll");
    auto create = entry<CreateCommandBar>(controls, u"CommandBar_Create");
    auto insert = entry<InsertMenu>(controls, u"CommandBar_InsertMenubarEx");
    auto adorn = entry<AddAdornments>(controls, u"CommandBar_AddAdornments");
    HWND bar = create && insert && adorn ? create(instance, window, kCommandBarId) : nullptr;
    if (bar && insert(bar, resources, MAKEINTRESOURCEW(menu_id), 0) && adorn(bar, kHelpButton, 0)) return bar;
    // The window goes before its library, since destroying it still runs the library's window
    // procedure.
    if (bar) DestroyWindow(bar);
    if (controls) FreeLibrary(controls);
    return nullptr;
}

} // namespace

HWND create_menu_bar(HWND window, HINSTANCE instance, HINSTANCE resources, UINT menu_id) {
    if (HWND bar = shell_menu_bar(window, resources, menu_id)) return bar;
    return command_bar(window, instance, resources, menu_id);
}

} // namespace applet
