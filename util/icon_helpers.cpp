#include "util/icon_helpers.h"

#include <ce/icons.h>
#include <ce/resources.h>

namespace {

HWND control_of(HWND dialog, int item_id) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindowLongW(child, GWL_ID) == item_id) return child;
    return nullptr;
}

} // namespace

CEAPI BOOL DrawIconFromResource(HWND window, HMODULE module, UINT icon_id, int width, int height, int x,
                                int y) {
    HDC dc = GetDC(window);
    if (!dc) return FALSE;
    auto icon = static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(icon_id), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
    if (icon) {
        DrawIconEx(dc, x, y, icon, width, height, 0, nullptr, DI_NORMAL);
        DestroyIcon(icon);
    }
    ReleaseDC(window, dc);
    return TRUE;
}

CEAPI BOOL DrawDlgItemIconFromResource(HWND dialog, int item_id, HMODULE module, UINT icon_id, int width,
                                       int height, int x, int y) {
    HWND control = control_of(dialog, item_id);
    return control && DrawIconFromResource(control, module, icon_id, width, height, x, y);
}
