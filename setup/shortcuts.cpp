/*
 * Turns pairs of shortcut and program names into shortcuts in the start-up folder and in a
 * Programs sub-folder. The two places are looked up separately, so lacking one does not cost the
 * other its shortcuts. Failures are not reported to the caller.
 */
#include "setup/setup_steps.h"

#include "util/file_process_helpers.h"

#include <ce/files.h>
#include <ce/shell.h>
#include <ce/wstring.h>

namespace {

constexpr LPCWSTR kProgramsSubFolder = u"Lumaxis";
// Each target is the program's quoted full path, so a path with blanks survives.
constexpr LPCWSTR kProgramFolder = u"\\windows";
// Gives "\windows\HLXStartup.exe" with its quotes, 25 characters.
constexpr LPCWSTR kTargetFormat = u"\"%s\\%s\"";

struct Shortcut {
    LPCWSTR name;
    LPCWSTR program;
};
// The clean-up in earlier_releases.cpp finds shortcuts by name, so a name used here must be in its
// kShortcuts too.
constexpr Shortcut kStartupShortcut{u"LX Startup.lnk", u"HLXStartup.exe"};
constexpr Shortcut kProgramsShortcuts[] = {
    {u"LX Settings.lnk", u"HLXSettings.exe"}, {u"LX Previous.lnk", u"HLXPrevious.exe"},
    {u"LX Menu.lnk", u"HLXMenu.exe"},         {u"LX Power.lnk", u"HLXPower.exe"},
    {u"LX Restore.lnk", u"HLXRestore.exe"},
};

constexpr int kPathChars = MAX_PATH * 2;

void create(LPCWSTR folder, const Shortcut& shortcut) {
    // Keeps folder, backslash and name within kPathChars.
    if (lstrlenW(folder) >= MAX_PATH) return;
    WCHAR path[kPathChars];
    WCHAR target[kPathChars];
    wsprintfW(path, u"%s\\%s", folder, shortcut.name);
    wsprintfW(target, kTargetFormat, kProgramFolder, shortcut.program);
    PWCreateShortcut(path, target);
}

} // namespace

void LXCreateShortcuts() {
    WCHAR folder[MAX_PATH] = {};
    // A system without a start-up folder gets the Programs shortcuts only.
    if (PWGetSpecialFolder(CSIDL_STARTUP, folder)) create(folder, kStartupShortcut);
    if (!PWGetSpecialFolder(CSIDL_PROGRAMS, folder) || lstrlenW(folder) >= MAX_PATH) return;
    WCHAR sub_folder[kPathChars];
    wsprintfW(sub_folder, u"%s\\%s", folder, kProgramsSubFolder);
    // Fails harmlessly when the folder is already there, and the shortcuts then go into the
    // existing one.
    CreateDirectoryW(sub_folder, nullptr);
    for (const Shortcut& shortcut : kProgramsShortcuts)
        create(sub_folder, shortcut);
}
