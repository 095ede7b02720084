#include "start_menu.h"

#include "shortcut.h"

#include <ce/menus.h>
#include <ce/shell.h>
#include <ce/wstring.h>

#include <algorithm>
#include <string>
#include <vector>

namespace shell {
namespace {

constexpr UINT kSettings = 1;
constexpr UINT kFirstProgram = 100; // then one id per shortcut
constexpr const WCHAR* kControlPanel = u"ctlpnl.exe";
constexpr const WCHAR* kShortcutEnd = u".lnk";

struct Program {
    std::u16string caption; // the file's name without ".lnk"
    std::u16string path;
};

std::vector<Program> programs() {
    std::vector<Program> out;
    for (const std::u16string& path : shortcuts_in(special_folder(CSIDL_PROGRAMS))) {
        size_t slash = path.rfind(u'\\');
        std::u16string name = path.substr(slash == std::u16string::npos ? 0 : slash + 1);
        name.resize(name.size() - ce_wcslen(kShortcutEnd));
        out.push_back({name, path});
    }
    std::sort(out.begin(), out.end(), [](const Program& a, const Program& b) {
        return lstrcmpiW(a.caption.c_str(), b.caption.c_str()) < 0;
    });
    return out;
}

HMENU build(const std::vector<Program>& list) {
    HMENU menu = CreatePopupMenu(), folder = CreatePopupMenu();
    if (!menu || !folder) {
        if (menu) DestroyMenu(menu);
        if (folder) DestroyMenu(folder);
        return nullptr;
    }
    for (size_t i = 0; i < list.size(); ++i)
        AppendMenuW(folder, MF_STRING, kFirstProgram + i, list[i].caption.c_str());
    if (list.empty()) AppendMenuW(folder, MF_STRING | MF_GRAYED, 0, u"(empty)");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(folder), u"&Programs");
    AppendMenuW(menu, MF_STRING, kSettings, u"&Settings");
    return menu;
}

} // namespace

void track_start_menu(HWND task_bar) {
    std::vector<Program> list = programs();
    HMENU menu = build(list);
    if (!menu) return;
    RECT bar{};
    GetWindowRect(task_bar, &bar);
    bool at_top = bar.top == 0;
    UINT flags = TPM_RETURNCMD | TPM_LEFTALIGN | (at_top ? TPM_TOPALIGN : TPM_BOTTOMALIGN);
    UINT chosen =
        UINT(TrackPopupMenuEx(menu, flags, bar.left, at_top ? bar.bottom : bar.top, task_bar, nullptr));
    DestroyMenu(menu);
    if (chosen == kSettings)
        start_shortcut({kControlPanel, u""});
    else if (chosen >= kFirstProgram && chosen - kFirstProgram < list.size())
        run_shortcut(list[chosen - kFirstProgram].path);
}

} // namespace shell
