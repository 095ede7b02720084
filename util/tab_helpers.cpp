#include "util/tab_helpers.h"

#include "util/platform_helpers.h"

#include <ce/commctrl.h>
#include <ce/gdi.h>
#include <ce/resources.h>

namespace {

constexpr int kStringChars = 1024;
// The page covers the display area's frame at the sides and the top, by this at 96 pixels per
// inch.
constexpr int kPageOverlap = 2;
constexpr int kBaseLogicalPixels = 96;
// Bottom tabs, flat, never focused, bordered and visible; elsewhere visible and never focused.
constexpr DWORD kPocketPcStyle = 0x1080800A;
constexpr DWORD kOtherStyle = 0x10008000;
constexpr WPARAM kPocketPcVersion = 0x20C;

// The overlap in screen pixels along X (LOGPIXELSX) or Y (LOGPIXELSY).
int scaled_overlap(int axis) {
    HDC screen = GetDC(nullptr);
    int logical = screen ? GetDeviceCaps(screen, axis) : kBaseLogicalPixels;
    if (screen) ReleaseDC(nullptr, screen);
    return kPageOverlap * logical / kBaseLogicalPixels;
}

} // namespace

CEAPI HWND AddTabDialogItemFromResource(HWND tab, int index, HMODULE dialog_module, UINT template_id,
                                        DLGPROC proc, HMODULE string_module, UINT string_id, int image) {
    HWND page = CreateDialogParamW(dialog_module, MAKEINTRESOURCEW(template_id), tab, proc, 0);
    if (!page) return nullptr;
    WCHAR text[kStringChars] = {};
    TCITEMW item{TCIF_PARAM, 0, 0, nullptr, 0, -1, reinterpret_cast<LPARAM>(page)};
    if (string_id) {
        LoadStringW(string_module, string_id, text, kStringChars);
        item.mask |= TCIF_TEXT;
        item.pszText = text;
    }
    if (image >= 0) {
        item.mask |= TCIF_IMAGE;
        item.iImage = image;
    }
    SendMessageW(tab, TCM_INSERTITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    return page;
}

CEAPI BOOL SelectTabItem(HWND tab, int index) {
    if (index < 0 || index >= int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0))) return FALSE;
    SendMessageW(tab, TCM_SETCURSEL, WPARAM(index), 0);
    RECT area{};
    GetClientRect(tab, &area);
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    int across = scaled_overlap(LOGPIXELSX);
    area.left -= across;
    area.right += across;
    area.top -= scaled_overlap(LOGPIXELSY);
    TCITEMW item{TCIF_PARAM, 0, 0, nullptr, 0, -1, 0};
    SendMessageW(tab, TCM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    SetWindowPos(reinterpret_cast<HWND>(item.lParam), HWND_TOP, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_SHOWWINDOW);
    return TRUE;
}

CEAPI HWND PWCreateTabControl(int x, int y, int width, int height, HWND parent, HINSTANCE instance) {
    bool pocket_pc = PWIsPocketPC() != FALSE;
    // The styles name no WS_CHILD; the control is its parent's child all the same.
    DWORD style = WS_CHILD | (pocket_pc ? kPocketPcStyle : kOtherStyle);
    HWND tab = CreateWindowExW(0, WC_TABCONTROL, u"", style, x, y, width, height, parent, nullptr, instance,
                               nullptr);
    if (tab && pocket_pc) SendMessageW(tab, CCM_SETVERSION, kPocketPcVersion, 0);
    return tab;
}
