// menuprobe.exe X Y [post]: tracks the menu of its resources at (X, Y) for a window of its own and
// writes the chosen id (0 when dismissed) into HKCU\Software\Probe "MenuChoice", where scenarios
// read it. With "post" the choice comes as the posted WM_COMMAND instead of the returned id.
// Exit code 0, or the Win32 error of what failed (nothing is written then).
#include "command_words.h"

#include <ce/errors.h>
#include <ce/kernel.h>
#include <ce/menus.h>
#include <ce/registry.h>
#include <ce/window.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const WCHAR* kClass = u"MenuProbe";
constexpr const WCHAR* kKey = u"Software\\Probe";
constexpr const WCHAR* kValue = u"MenuChoice";
constexpr UINT kMenuId = 1;

struct Request {
    int x = 0, y = 0;
    bool post = false;
};

std::optional<int> number(const std::u16string& word) {
    if (word.empty() || word.size() > 6) return std::nullopt;
    size_t i = word[0] == u'-' ? 1 : 0;
    if (i == word.size()) return std::nullopt;
    int value = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < u'0' || word[i] > u'9') return std::nullopt;
        value = value * 10 + (word[i] - u'0');
    }
    return word[0] == u'-' ? -value : value;
}

std::optional<Request> parse(const WCHAR* line) {
    std::vector<std::u16string> words = rom::command_words(line);
    if (words.size() < 2 || words.size() > 3) return std::nullopt;
    auto x = number(words[0]), y = number(words[1]);
    if (!x || !y || (words.size() == 3 && words[2] != u"post")) return std::nullopt;
    return Request{*x, *y, words.size() == 3};
}

// The id posted to the owner, if any, taking every message waiting for it.
UINT posted_command(HWND owner) {
    UINT id = 0;
    MSG msg;
    while (PeekMessageW(&msg, owner, 0, 0, PM_REMOVE))
        if (msg.message == WM_COMMAND) id = LOWORD(msg.wParam);
    return id;
}

DWORD write_choice(UINT id) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, 0, nullptr, &key, &disposition);
    if (result != ERROR_SUCCESS) return DWORD(result);
    DWORD value = id;
    result = RegSetValueExW(key, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return DWORD(result);
}

DWORD track(HINSTANCE instance, const Request& request) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = kClass;
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return GetLastError();
    HWND owner = CreateWindowExW(0, kClass, u"", 0, -100, -100, 10, 10, nullptr, nullptr, instance, nullptr);
    if (!owner) return GetLastError();
    HMENU menu = LoadMenuW(instance, MAKEINTRESOURCEW(kMenuId));
    DWORD error = menu ? ERROR_SUCCESS : GetLastError();
    if (menu) {
        UINT flags = request.post ? 0 : TPM_RETURNCMD;
        BOOL result = TrackPopupMenuEx(menu, flags, request.x, request.y, owner, nullptr);
        UINT id = request.post ? (result ? posted_command(owner) : 0) : UINT(result);
        error = write_choice(id);
        DestroyMenu(menu);
    }
    DestroyWindow(owner);
    return error;
}

} // namespace

CEAPI int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int) {
    std::optional<Request> request = parse(command_line);
    if (!request) return ERROR_INVALID_PARAMETER;
    return int(track(instance, *request));
}
