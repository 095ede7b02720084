#include "panel_window.h"

#include "applet_command.h"
#include "applet_library.h"
#include "platform_type.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/kernel.h>
#include <ce/gdi.h>
#include <ce/message_box.h>
#include <ce/process.h>
#include <ce/system.h>
#include <ce/wstring.h>

#include <algorithm>

namespace ctlpnl {
namespace {

constexpr const WCHAR* kLibraries = u"\\Windows\\*.cpl";
constexpr LONG kTextMargin = 8;
constexpr const WCHAR* kNoApplets = u"(no applets)";

std::vector<PanelEntry> g_entries; // the panel's rows; one panel per process

std::vector<std::u16string> library_files() {
    std::vector<std::u16string> files;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(kLibraries, &found);
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return files;
}

void add_applets(const std::u16string& file, HWND window, std::vector<PanelEntry>& out) {
    DWORD error = 0;
    auto library = AppletLibrary::open(file, window, error);
    if (!library) return; // not an applet library: the panel leaves it out
    for (int i = 0; i < library->count(); ++i) {
        NEWCPLINFO info;
        if (!library->inquire(i, info)) continue;
        out.push_back({file, i, info.szName[0] ? info.szName : file, info.hIcon});
    }
}

int row_at(LONG y) {
    if (y < 0) return -1;
    size_t row = size_t(y / kRowHeight);
    return row < g_entries.size() ? int(row) : -1;
}

void start(const PanelEntry& entry) {
    std::u16string line = command_for(entry.file, entry.index);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(u"ctlpnl.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                        &started))
        return;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc) {
        RECT client{};
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        if (g_entries.empty()) {
            RECT line{kIconMargin, 0, client.right, kRowHeight};
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            DrawTextW(dc, kNoApplets, -1, &line, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        for (size_t i = 0; i < g_entries.size(); ++i) {
            LONG top = LONG(i) * kRowHeight;
            if (g_entries[i].icon)
                DrawIconEx(dc, kIconMargin, top + (kRowHeight - kIconSize) / 2, g_entries[i].icon, kIconSize,
                           kIconSize, 0, nullptr, DI_NORMAL);
            RECT line{kIconMargin + kIconSize + kTextMargin, top, client.right, top + kRowHeight};
            DrawTextW(dc, g_entries[i].name.c_str(), -1, &line,
                      DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
    }
    EndPaint(window, &ps);
}

LRESULT CALLBACK panel_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_LBUTTONUP:
        if (int row = row_at(LONG(SHORT(HIWORD(lparam)))); row >= 0) start(g_entries[size_t(row)]);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace

std::vector<PanelEntry> find_applets(HWND window) {
    std::vector<PanelEntry> entries;
    for (const std::u16string& file : library_files())
        add_applets(file, window, entries);
    std::stable_sort(entries.begin(), entries.end(), [](const PanelEntry& a, const PanelEntry& b) {
        return lstrcmpiW(a.name.c_str(), b.name.c_str()) < 0;
    });
    return entries;
}

int run_panel(HINSTANCE instance) {
    if (HWND open = FindWindowW(kPanelClass, nullptr)) {
        SetForegroundWindow(open);
        return 0;
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = panel_proc;
    wc.hInstance = instance;
    wc.lpszClassName = kPanelClass;
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return int(GetLastError());
    // A Pocket PC's window has no caption: the task bar shows its title and "ok".
    bool pocket_pc = is_pocket_pc();
    DWORD style = WS_VISIBLE | (pocket_pc ? 0 : WS_CAPTION | WS_SYSMENU);
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    HWND window = CreateWindowExW(pocket_pc ? WS_EX_CAPTIONOKBTN : 0, kPanelClass, kPanelTitle, style,
                                  area.left, area.top, area.right - area.left, area.bottom - area.top,
                                  nullptr, nullptr, instance, nullptr);
    if (!window) return int(GetLastError());
    g_entries = find_applets(window);
    InvalidateRect(window, nullptr, TRUE);
    SetForegroundWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    g_entries.clear();
    return 0;
}

} // namespace ctlpnl
