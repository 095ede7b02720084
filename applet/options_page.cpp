/*
 * Runs the options page around one global record. WM_INITDIALOG resets the record, loads the
 * strings and sets the two boxes from the stored options; LXM_APPLIED reads the boxes back into
 * the same record and stores it whole; WM_DESTROY releases the strings. Because the record is
 * shared, two such pages cannot be open at once.
 */
#include "applet/options_page.h"

#include "applet/applet_messages.h"
#include "applet/page_answer.h"
#include "config/options.h"
#include "util/dialog_helpers.h"
#include "applet/language_module.h"

#include <ce/controls.h>
#include <ce/dialog.h>
#include <ce/modules.h>
#include <ce/window.h>

namespace {

constexpr int kShowToday = 2275, kShowStatusBarIcon = 2276;
constexpr UINT kShowTodayText = 57347, kShowStatusBarIconText = 57348;

// The page's copy of the options; the fields it does not show pass through unchanged.
struct OptionsPage {
    applet::LanguageModule strings;
    LXGlobalOptions working{};
};
OptionsPage g_page;

// A nonzero option ticks the box, so a stored 2 comes back from ticked() as 1.
void tick(HWND page, int id, DWORD on) {
    CheckDlgButton(page, id, on ? BST_CHECKED : 0);
}
DWORD ticked(HWND page, int id) {
    return IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0;
}

} // namespace

INT_PTR CALLBACK OptionsPageProc(HWND page, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        g_page = OptionsPage{};
        g_page.strings = applet::LanguageModule(applet::kStringLibrary);
        if (!g_page.strings) return TRUE;
        SetDlgItemTextFromResource(page, kShowToday, g_page.strings.get(), kShowTodayText);
        SetDlgItemTextFromResource(page, kShowStatusBarIcon, g_page.strings.get(), kShowStatusBarIconText);
        LXGetGlobalOptions(&g_page.working);
        tick(page, kShowToday, g_page.working.ShowTodayItem);
        tick(page, kShowStatusBarIcon, g_page.working.ShowStatusBarIcon);
        return TRUE;
    case LXM_APPLIED:
        g_page.working.ShowTodayItem = ticked(page, kShowToday);
        g_page.working.ShowStatusBarIcon = ticked(page, kShowStatusBarIcon);
        // The store's result has to travel through page_answer(): a dialog procedure's own return
        // value just says that the message was handled.
        return applet::page_answer(page, LXSetGlobalOptions(&g_page.working));
    case WM_DESTROY:
        g_page.strings.reset();
        return TRUE;
    default:
        return FALSE;
    }
}
