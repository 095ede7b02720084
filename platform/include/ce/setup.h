// The installer's setup-library interface: a package may carry a library whose four entries the
// installer calls around copying (or removing) the package's files. Each entry gets the
// installer's own window, which owns any message the library shows.
#pragma once

#include <ce/types.h>

// Install_Init: 0 goes on with the installation, 1 stops it with nothing else done.
inline constexpr int SETUP_INSTALL_CONTINUE = 0;
inline constexpr int SETUP_INSTALL_CANCEL = 1;
// Install_Exit and Uninstall_Exit.
inline constexpr int SETUP_EXIT_DONE = 0;
// Uninstall_Init: 0 goes on with the removal, 1 stops it with nothing removed.
inline constexpr int SETUP_UNINSTALL_CONTINUE = 0;
inline constexpr int SETUP_UNINSTALL_CANCEL = 1;

// FIRST_CALL is TRUE on the first try of an installer run; PREVIOUSLY_INSTALLED when HKLM
// "Software\Apps\APPNAME" has "Instl" 1.
using SetupInstallInit = int(HWND installer, BOOL first_call, BOOL previously_installed, LPCWSTR install_dir);
// The counts of directories, files, keys, values and shortcuts the installer failed to make.
using SetupInstallExit = int(HWND installer, LPCWSTR install_dir, WORD failed_dirs, WORD failed_files,
                             WORD failed_keys, WORD failed_values, WORD failed_shortcuts);
using SetupUninstallInit = int(HWND installer, LPCWSTR install_dir);
using SetupUninstallExit = int(HWND installer);

// The entries' export names.
inline constexpr LPCWSTR SETUP_INSTALL_INIT = u"Install_Init";
inline constexpr LPCWSTR SETUP_INSTALL_EXIT = u"Install_Exit";
inline constexpr LPCWSTR SETUP_UNINSTALL_INIT = u"Uninstall_Init";
inline constexpr LPCWSTR SETUP_UNINSTALL_EXIT = u"Uninstall_Exit";
