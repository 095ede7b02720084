/*
 * Clears away what older installations left on the device: registry keys, program files, shortcuts
 * and emptied folders. The entry point walks a fixed list of release names, looks up each one's
 * install directory in the registry, deletes the known files there and in "\windows", and drops
 * the key last, because the key is where the directory is read from. It then sweeps a second fixed
 * list of shortcut names through the start-up and menu folders. Results of deletions are ignored,
 * so a file or key that is not there does not stop the run.
 */
#include "setup/setup_steps.h"

#include "util/file_process_helpers.h"
#include "util/registry_helpers.h"

#include <ce/files.h>
#include <ce/kernel.h>
#include <ce/registry.h>
#include <ce/shell.h>
#include <ce/wstring.h>

namespace {

constexpr LPCWSTR kAppsKey = u"Software\\Apps";
// In this order; each was a key of its own under "Software\Apps".
constexpr LPCWSTR kEarlierReleases[] = {
    u"Halvorin Lumaxis",
    u"Halvorin Lumaxis 2.0",
    u"Halvorin Lumaxis 2.01",
    u"Halvorin Lumaxis 2.01 for CE 2.11",
    u"Halvorin Lumaxis 3.0",
    u"Halvorin Lumaxis 3.01",
    u"Halvorin Lumaxis 3.01 for CE 2.11",
    u"Halvorin Lumaxis 3.01 for Pocket LOOX",
    u"Halvorin Lumaxis 3.02",
    u"Halvorin Lumaxis 3.2",
    u"Halvorin Lumaxis 3.21",
    u"Halvorin Lumaxis 3.22",
    u"Halvorin Lumaxis 3.23",
    u"Halvorin Lumaxis 3.5",
    u"Halvorin Lumaxis 4.0",
    u"Halvorin Lumaxis 4.01",
    u"Halvorin Lumaxis 4.02",
    u"Halvorin Lumaxis 4.03",
    u"Halvorin Lumaxis 4.04",
    u"Halvorin Lumaxis 4.21",
    u"Halvorin Lumaxis 4.22",
    u"Halvorin Lumaxis 4.23",
    u"Halvorin Lumaxis 5.0",
    u"Halvorin Lumaxis 5.01",
};
// A name lost from the list or added to it stops the build; a deliberate change has to update the
// 24 as well.
static_assert(sizeof kEarlierReleases / sizeof *kEarlierReleases == 24);
// An earlier release's directory is named by either value, the first one found counting.
constexpr LPCWSTR kDirectoryValues[] = {u"InstallDir", u"InstlDir"};
// Counts characters without a terminator; buffers for a directory are one element longer.
constexpr DWORD kDirectoryChars = 260;

// What earlier releases installed, in their directory or in "\windows".
constexpr LPCWSTR kEarlierFiles[] = {
    u"HLX301.dll",      u"HLX320.dll",          u"HLX323.dll",           u"HLX324.dll",
    u"HLX350.dll",      u"HLXHelp.htm",         u"HLXHelp1.jpg",         u"HLXHelp2.jpg",
    u"HLXHelp3.jpg",    u"HLXHelp4.jpg",        u"HLXHelp5.jpg",         u"HLXHelp6.jpg",
    u"HLXHelp1.gif",    u"HLXHelp2.gif",        u"HLXHelp3.gif",         u"HLXHelp4.gif",
    u"HLXHelp5.gif",    u"HLXHelp6.gif",        u"QRTCleanUp.exe",       u"HLXAximRestore.exe",
    u"HLXControl.exe",  u"HLXControlPanel.cpl", u"HLXCursor.dll",        u"HLXDDI.dll",
    u"HLXDDIX.dll",     u"HLXDialog.dll",       u"HLXExternal.dll",      u"HLXGAPI.dll",
    u"HLXIcon.dll",     u"HLXInterface.dll",    u"HLXKeyboard.dll",      u"HLXManager.exe",
    u"HLXMenu.exe",     u"HLXPower.exe",        u"HLXPrevious.exe",      u"HLXRestore.exe",
    u"HLXSettings.exe", u"HLXSetup.dll",        u"HLXStartup.exe",       u"HLXString.dll",
    u"HLXToday.dll",    u"HLXTouch.dll",        u"HLXUserInterface.dll", u"HLXVideo.dll",
    u"HLXZoom.exe",     u"Lumaxis Help.lnk",
};

// Shortcut names of this and every earlier release.
constexpr LPCWSTR kShortcuts[] = {
    u"HLX Manager.lnk",   u"HLX Startup.lnk", u"HLX Toggle Power.lnk", u"HLX Toggle Zoom.lnk",
    u"HLX Show Menu.lnk", u"LX Install.lnk",  u"LX Settings.lnk",      u"LX Startup.lnk",
    u"LX Power.lnk",      u"LX Restore.lnk",  u"LX Zoom.lnk",          u"LX Menu.lnk",
    u"LX Previous.lnk",   u"Lumaxis.lnk",     u"Lumaxis ZOOM.lnk",
};
// The folders whose sub-folders also held shortcuts, and those sub-folders.
constexpr int kMenuFolders[] = {CSIDL_STARTMENU, CSIDL_PROGRAMS};
constexpr LPCWSTR kMenuSubFolders[] = {u"Halvorin", u"Lumaxis"};

// Paths are built with the same formats as the names above; a name too long for a path is skipped.
constexpr int kPathChars = MAX_PATH * 2;

// wsprintfW is given no buffer size, so the lengths are checked first. Two texts of at most 259
// characters with a backslash between them and a terminator take 259 + 1 + 259 + 1 = 520
// characters, exactly kPathChars. A new format must stay within that sum.
template <class... Texts> bool format_path(WCHAR (&path)[kPathChars], LPCWSTR format, Texts... texts) {
    if (((lstrlenW(texts) >= MAX_PATH) || ...)) return false;
    wsprintfW(path, format, texts...);
    return true;
}

// Callers try each known name in several places, so a file that is not there is the normal case
// and the result is dropped.
template <class... Texts> void delete_file(LPCWSTR format, Texts... texts) {
    WCHAR path[kPathChars];
    if (format_path(path, format, texts...)) DeleteFileW(path);
}

// An empty value counts as missing, and the next name is tried. On false the caller leaves the
// files alone.
bool read_directory(LPCWSTR key, WCHAR (&directory)[kDirectoryChars + 1]) {
    for (LPCWSTR value : kDirectoryValues) {
        // Clears the previous try's text, so the test for a non-empty value judges this value
        // alone.
        directory[0] = 0;
        if (RegGetValue(HKEY_LOCAL_MACHINE, key, value, nullptr, directory,
                        kDirectoryChars * sizeof(WCHAR)) &&
            directory[0]) {
            // The read may fill indexes 0 to 259; index 260 is the spare element that ends such a
            // string.
            directory[kDirectoryChars] = 0;
            return true;
        }
    }
    return false;
}

// Files are touched only when the key names a directory. For a release that was never installed
// both reads fail, and deleting the absent key changes nothing.
void remove_release(LPCWSTR name) {
    WCHAR key[kPathChars];
    if (!format_path(key, u"%s\\%s", kAppsKey, name)) return;
    WCHAR directory[kDirectoryChars + 1] = {};
    if (read_directory(key, directory)) {
        for (LPCWSTR file : kEarlierFiles) {
            delete_file(u"%s\\%s", directory, file);
            delete_file(u"\\windows\\%s", file);
        }
        // For the release "Halvorin Lumaxis 4.0" this is "\windows\Halvorin Lumaxis 4.0.unload".
        delete_file(u"\\windows\\%s.unload", name);
        // Only an empty directory goes; the user's own files keep it.
        RemoveDirectoryW(directory);
    }
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, key);
}

// Leaves the folder itself in place, because some callers pass system folders that must stay.
void remove_shortcuts_from(LPCWSTR folder) {
    for (LPCWSTR shortcut : kShortcuts)
        delete_file(u"%s\\%s", folder, shortcut);
}

} // namespace

void LXRemoveEarlierReleases() {
    for (LPCWSTR name : kEarlierReleases)
        remove_release(name);

    WCHAR folder[MAX_PATH] = {};
    if (PWGetSpecialFolder(CSIDL_STARTUP, folder)) remove_shortcuts_from(folder);
    for (int id : kMenuFolders) {
        // A folder this system lacks is skipped, and the other one is still searched.
        if (!PWGetSpecialFolder(id, folder)) continue;
        remove_shortcuts_from(folder);
        for (LPCWSTR sub_folder : kMenuSubFolders) {
            WCHAR path[kPathChars];
            if (!format_path(path, u"%s\\%s", folder, sub_folder)) continue;
            remove_shortcuts_from(path);
            // Fails on a folder that still holds something, so one with the user's own shortcuts
            // stays.
            RemoveDirectoryW(path);
        }
    }
}
