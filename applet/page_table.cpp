/*
 * Ties the caption and template ids of the tabs to their dialog procedures.
 */
#include "applet/page_table.h"

#include "applet/about_page.h"
#include "applet/appearance_page.h"
#include "applet/configurations_page.h"
#include "applet/options_page.h"

namespace applet {
namespace {

using PageProc = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Taking a PageProc first lets the compiler check a procedure's parameters before the cast drops
// that check.
DLGPROC dialog_proc(PageProc proc) {
    return reinterpret_cast<DLGPROC>(proc);
}

} // namespace

std::span<const PageRow> page_table() {
    // Static, because the returned span points into this array and would dangle with a local one.
    static const PageRow rows[] = {
        {40960, 10001, dialog_proc(ConfigurationsPageProc)},
        {49152, 10005, dialog_proc(AppearancePageProc)},
        {57344, 223, dialog_proc(OptionsPageProc)},
        {61440, 10011, dialog_proc(AboutPageProc)},
    };
    return rows;
}

} // namespace applet
