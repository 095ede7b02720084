#include "applet/options_page.h"

#include "applet/applet_messages.h"
#include "applet/page_answer.h"
#include "config/options.h"
#include "util/dialog_helpers.h"
#include "util/language_library.h"

#include <ce/controls.h>
#include <ce/dialog.h>
#include <ce/modules.h>
#include <ce/window.h>

namespace {

constexpr int kShowToday = 2275, kShowStatusBarIcon = 2276;
constexpr UINT kShowTodayText = 57347, kShowStatusBarIconText = 57348;

// The page's copy of the options; the fields it does not show pass through unchanged.
struct OptionsPage {
    HMODULE strings = nullptr;
    LXGlobalOptions working{};
};
OptionsPage g_page;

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
        g_page.strings = LoadLibraryForLanguageAndAspectRatio(u"HLXString.dll");
        if (!g_page.strings) return TRUE;
        SetDlgItemTextFromResource(page, kShowToday, g_page.strings, kShowTodayText);
        SetDlgItemTextFromResource(page, kShowStatusBarIcon, g_page.strings, kShowStatusBarIconText);
        LXGetGlobalOptions(&g_page.working);
        tick(page, kShowToday, g_page.working.ShowTodayItem);
        tick(page, kShowStatusBarIcon, g_page.working.ShowStatusBarIcon);
        return TRUE;
    case LXM_APPLIED:
        g_page.working.ShowTodayItem = ticked(page, kShowToday);
        g_page.working.ShowStatusBarIcon = ticked(page, kShowStatusBarIcon);
        return applet::page_answer(page, LXSetGlobalOptions(&g_page.working));
    case WM_DESTROY:
        if (g_page.strings) FreeLibrary(g_page.strings);
        g_page.strings = nullptr;
        return TRUE;
    default:
        return FALSE;
    }
}
