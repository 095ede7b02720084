// HLXToday.dll: one line on the Today screen with the product's icon and the virtual screen's
// size (or that the product is off); a tap on it opens the settings.
#include "config/activation.h"
#include "config/client.h"
#include "util/icon_helpers.h"
#include "util/platform_helpers.h"

#include <ce/gdi.h>
#include <ce/message_box.h>
#include <ce/metrics.h>
#include <ce/modules.h>
#include <ce/resources.h>
#include <ce/system.h>
#include <ce/today.h>
#include <ce/window.h>
#include <ce/wstring.h>

namespace {

constexpr LPCWSTR kClass = u"LXToday";
constexpr UINT kIcon = 102;
// In units of 96 per inch.
constexpr LONG kItemHeight = 20, kIconX = 2, kIconY = 1, kIconSize = 16;
constexpr LONG kTextIndent = 28, kOldTextIndent = 30; // the latter before 4.0
constexpr LONG kBaseDpi = 96, kPointsPerInch = 72;
constexpr LONG kFontPoints = 8, kWideScriptFontPoints = 9;
constexpr WORD kWideScriptLanguages[] = {0x04, 0x11, 0x12}; // Chinese, Japanese, Korean
constexpr LPCWSTR kSizeText = u"Lumaxis Size: %dx%d";
constexpr LPCWSTR kDisabledText = u"Lumaxis is Disabled";
constexpr DWORD kInternalDisplay = 1;

HINSTANCE g_instance = nullptr;
// The screen's size when the item last reported its height.
LONG g_last_width = 0, g_last_height = 0;

LONG logical_pixels() {
    HDC screen = GetDC(nullptr);
    LONG dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kBaseDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kBaseDpi;
}

LONG scaled(LONG units) {
    return units * logical_pixels() / kBaseDpi;
}

LONG font_points() {
    WORD primary = GetUserDefaultLangID() & 0x3FF;
    for (WORD language : kWideScriptLanguages)
        if (primary == language) return kWideScriptFontPoints;
    return kFontPoints;
}

LRESULT refresh(TodayItemRecord* record) {
    LONG width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    if (!record) return 0;
    if (record->height && width == g_last_width && height == g_last_height) return 0;
    record->height = DWORD(scaled(kItemHeight));
    g_last_width = width;
    g_last_height = height;
    return 1;
}

LRESULT erase(HWND window, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    TodayWatermark mark{dc, client, window};
    SendMessageW(GetParent(window), TODAY_DRAW_WATERMARK, 0, reinterpret_cast<LPARAM>(&mark));
    return 1;
}

void paint(HWND window, HDC dc) {
    LONG size = scaled(kIconSize);
    DrawIconFromResource(window, g_instance, kIcon, size, size, scaled(kIconX), scaled(kIconY));
    LOGFONTW face{};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof face, &face);
    face.lfWeight = FW_NORMAL;
    face.lfHeight = -((font_points() * logical_pixels() * 2 + kPointsPerInch) / (2 * kPointsPerInch));
    HFONT font = CreateFontIndirectW(&face);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, COLORREF(SendMessageW(GetParent(window), TODAY_GET_COLOR, TODAY_COLOR_TEXT, 0)));
    WCHAR text[64];
    if (LXIsDriverPresent(kInternalDisplay))
        wsprintfW(text, kSizeText, int(GetSystemMetrics(SM_CXSCREEN)), int(GetSystemMetrics(SM_CYSCREEN)));
    else
        lstrcpynW(text, kDisabledText, int(sizeof text / sizeof text[0]));
    RECT box{};
    GetClientRect(window, &box);
    box.left += scaled(PWGetOSVersion() < 4.0 ? kOldTextIndent : kTextIndent);
    DrawTextW(dc, text, -1, &box, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (font) DeleteObject(SelectObject(dc, old));
}

LRESULT CALLBACK item_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case TODAY_QUERY_REFRESH:
        return refresh(reinterpret_cast<TodayItemRecord*>(lparam));
    case WM_ERASEBKGND:
        return erase(window, reinterpret_cast<HDC>(wparam));
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (dc) paint(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONUP:
        LXOpenSettingsDialog();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

bool register_class(HINSTANCE instance) {
    UnregisterClassW(kClass, instance);
    WNDCLASSW wc{};
    wc.lpfnWndProc = item_proc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClass;
    return RegisterClassW(&wc) != 0;
}

// The shell's item set-up: the item's window, or none when the item is switched off.
HWND InitializeCustomItem(TodayItemRecord* record, HWND parent) {
    if (!record || !record->enabled) return nullptr;
    HWND window = CreateWindowExW(0, kClass, kClass, WS_CHILD | WS_VISIBLE, 0, 0, 0, scaled(kItemHeight),
                                  parent, nullptr, g_instance, nullptr);
    if (window) ShowWindow(window, SW_SHOW);
    return window;
}

// The item has no options dialog; should the shell open one all the same, OK ends it. The
// dialog manager's EndDialog is asked for by name, as the system may not have it.
BOOL CustomItemOptionsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    using EndDialogCall = BOOL (*)(HWND, int);
    if (message == WM_COMMAND && LOWORD(wparam) == IDOK && GetWindowLongW(dialog, GWL_USERDATA))
        if (auto end = reinterpret_cast<EndDialogCall>(
                GetProcAddressW(GetModuleHandleW(u"coredll.dll"), u"EndDialog")))
            end(dialog, IDOK);
    return 0;
}

} // namespace

CEAPI BOOL DllMain(HANDLE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = static_cast<HINSTANCE>(module);
        g_last_width = g_last_height = 0;
        return register_class(g_instance);
    }
    if (reason == DLL_PROCESS_DETACH) UnregisterClassW(kClass, g_instance);
    return TRUE;
}

CEAPI const CeExport ce_export_table[] = {
    ce_export(TODAY_ORDINAL_INIT, InitializeCustomItem),
    ce_export(TODAY_ORDINAL_OPTIONS, CustomItemOptionsDlgProc),
    ce_export_end,
};
