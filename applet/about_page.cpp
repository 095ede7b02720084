/*
 * Shows the product's name, version, notice and two resource texts, and opens a message box when
 * the notice is tapped twice in quick succession. One file-level record holds the page's state:
 * WM_INITDIALOG replaces it before fill() runs, and WM_DESTROY resets its string library. The
 * version data read by fill() stays in that record because the tap handler takes the box's text
 * and title from it.
 */
#include "applet/about_page.h"

#include "applet/applet_messages.h"
#include "applet/double_tap.h"
#include "applet/page_answer.h"
#include "config/options.h"
#include "util/dialog_helpers.h"
#include "applet/language_module.h"

#include <ce/controls.h>
#include <ce/dialog.h>
#include <ce/kernel.h>
#include <ce/message_box.h>
#include <ce/modules.h>
#include <ce/window.h>
#include <ce/wstring.h>

namespace {

constexpr int kNameAndVersion = 18100, kNotice = 18101, kCopyright = 18106, kDescription = 18107;
constexpr UINT kCopyrightText = 61442, kDescriptionText = 61441;
constexpr DWORD kCreditsTapMs = 1000; // the second tap on the notice within this shows the credits
constexpr UINT kCreditsStyle = MB_OK | MB_ICONINFORMATION | MB_TOPMOST;

struct AboutPage {
    applet::LanguageModule strings;
    LXVersionInformation version{};
    bool have_version = false;
    applet::DoubleTap credits_tap{kCreditsTapMs};
};
AboutPage g_page;

void fill(HWND page) {
    g_page.have_version = LXGetVersionInformation(&g_page.version) != FALSE;
    if (g_page.have_version) {
        // Room for the whole ProductName array plus 32 characters, which have to cover the space,
        // the version and the terminator, since wsprintfW is given no length.
        WCHAR line[sizeof g_page.version.ProductName / sizeof(WCHAR) + 32];
        wsprintfW(line, u"%s %s", g_page.version.ProductName, g_page.version.Version);
        SetDlgItemTextW(page, kNameAndVersion, line);
        SetDlgItemTextW(page, kNotice, g_page.version.LegalNotice);
    }
    SetDlgItemTextFromResource(page, kDescription, g_page.strings.get(), kDescriptionText);
    SetDlgItemTextFromResource(page, kCopyright, g_page.strings.get(), kCopyrightText);
}

} // namespace

INT_PTR CALLBACK AboutPageProc(HWND page, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        g_page = AboutPage{};
        g_page.strings = applet::LanguageModule(applet::kStringLibrary);
        fill(page);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) != kNotice || HIWORD(wparam) != STN_CLICKED) return FALSE;
        // The tap is counted before have_version is tested, so the detector sees each click even
        // when there is nothing to show.
        if (g_page.credits_tap.tap(GetTickCount()) && g_page.have_version)
            MessageBoxW(page, g_page.version.About, g_page.version.ProductName, kCreditsStyle);
        return TRUE;
    case LXM_APPLIED:
        return applet::page_answer(page, 1);
    case WM_DESTROY:
        g_page.strings.reset();
        return TRUE;
    default:
        return FALSE;
    }
}
