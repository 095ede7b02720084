#include "applet/page_table.h"

#include "applet/about_page.h"
#include "applet/options_page.h"

// The configurations and appearance pages live in files of their own; weak, so that a build
// without one of them still links and leaves that tab out.
INT_PTR CALLBACK ConfigurationsPageProc(HWND, UINT, WPARAM, LPARAM) __attribute__((weak));
INT_PTR CALLBACK AppearancePageProc(HWND, UINT, WPARAM, LPARAM) __attribute__((weak));

namespace applet {
namespace {

using PageProc = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

DLGPROC dialog_proc(PageProc proc) {
    return reinterpret_cast<DLGPROC>(proc);
}

} // namespace

std::span<const PageRow> page_table() {
    static const PageRow rows[] = {
        {40960, 10001, dialog_proc(ConfigurationsPageProc)},
        {49152, 10005, dialog_proc(AppearancePageProc)},
        {57344, 223, dialog_proc(OptionsPageProc)},
        {61440, 10011, dialog_proc(AboutPageProc)},
    };
    return rows;
}

} // namespace applet
