/*
 * Builds the Start menu afresh each time it is tracked, so it shows the programs folder as it is
 * at that moment. entries_of reads the folder tree into sorted entries, and fill turns them into
 * nested menus while collecting the shortcut paths. The position of a path in that list gives its
 * command id, so the list must live unchanged until track_start_menu has mapped the chosen id back
 * to a path and run it.
 */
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

// Ids start above 0, since TrackPopupMenuEx returns 0 when nothing is chosen.
constexpr UINT kSettings = 1;
constexpr UINT kFirstProgram = 100; // then one id per shortcut
constexpr const WCHAR* kControlPanel = u"ctlpnl.exe";
constexpr const WCHAR* kShortcutEnd = u".lnk";

// The programs folder itself counts as depth 1, so the last sub-menus stand three levels below it.
// The limit also ends the recursion in entries_of.
constexpr int kFolderDepth = 4; // sub-folders this deep at most become sub-menus

// A shortcut of the programs folder, or one of its sub-folders with what it holds.
struct Entry {
    std::u16string caption; // the file's name without ".lnk", or the folder's
    std::u16string path;
    std::vector<Entry> children;
    bool folder = false;
};

std::u16string last_part(const std::u16string& path) {
    size_t slash = path.rfind(u'\\');
    return path.substr(slash == std::u16string::npos ? 0 : slash + 1);
}

// FOLDER's shortcuts and sub-folders, sorted by caption.
std::vector<Entry> entries_of(const std::u16string& folder, int depth) {
    std::vector<Entry> out;
    if (folder.empty()) return out;
    for (const std::u16string& path : shortcuts_in(folder)) {
        std::u16string name = last_part(path);
        // Cuts the four characters of the extension, which the "*.lnk" search put there:
        // "Browser.lnk" becomes "Browser".
        name.resize(name.size() - ce_wcslen(kShortcutEnd));
        out.push_back({name, path, {}, false});
    }
    if (depth < kFolderDepth)
        for (const std::u16string& path : folders_in(folder))
            out.push_back({last_part(path), path, entries_of(path, depth + 1), true});
    // Folders and shortcuts are sorted together, without regard to case.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        return lstrcmpiW(a.caption.c_str(), b.caption.c_str()) < 0;
    });
    return out;
}

// Fills MENU with ENTRIES; each shortcut's path goes into PATHS, its command kFirstProgram + index.
bool fill(HMENU menu, const std::vector<Entry>& entries, std::vector<std::u16string>& paths) {
    for (const Entry& e : entries) {
        if (!e.folder) {
            // The id uses the size before the push, so the first shortcut gets 100 and paths[0].
            // PATHS is shared by all levels, which keeps ids unique across sub-menus.
            AppendMenuW(menu, MF_STRING, kFirstProgram + paths.size(), e.caption.c_str());
            paths.push_back(e.path);
            continue;
        }
        HMENU sub = CreatePopupMenu();
        if (!sub || !fill(sub, e.children, paths)) {
            // SUB is not attached to MENU yet, so destroying MENU would not free it.
            if (sub) DestroyMenu(sub);
            return false;
        }
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), e.caption.c_str());
    }
    if (entries.empty()) AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, u"(empty)");
    return true;
}

HMENU build(std::vector<std::u16string>& paths) {
    HMENU menu = CreatePopupMenu(), folder = CreatePopupMenu();
    // On failure neither menu is attached to the other, so both are destroyed separately. After
    // the append below, destroying MENU frees FOLDER too.
    if (!menu || !folder || !fill(folder, entries_of(special_folder(CSIDL_PROGRAMS), 1), paths)) {
        if (menu) DestroyMenu(menu);
        if (folder) DestroyMenu(folder);
        return nullptr;
    }
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(folder), u"&Programs");
    AppendMenuW(menu, MF_STRING, kSettings, u"&Settings");
    return menu;
}

} // namespace

void track_start_menu(HWND task_bar) {
    std::vector<std::u16string> paths;
    HMENU menu = build(paths);
    if (!menu) return;
    RECT bar{};
    GetWindowRect(task_bar, &bar);
    bool at_top = bar.top == 0;
    // The menu's near edge is aligned to the bar's edge, so it opens away from the bar: down from
    // bar.bottom, or up from bar.top.
    UINT flags = TPM_RETURNCMD | TPM_LEFTALIGN | (at_top ? TPM_TOPALIGN : TPM_BOTTOMALIGN);
    UINT chosen =
        UINT(TrackPopupMenuEx(menu, flags, bar.left, at_top ? bar.bottom : bar.top, task_bar, nullptr));
    DestroyMenu(menu);
    if (chosen == kSettings)
        start_shortcut({kControlPanel, u""});
    else if (chosen >= kFirstProgram && chosen - kFirstProgram < paths.size())
        run_shortcut(paths[chosen - kFirstProgram]);
}

} // namespace shell
