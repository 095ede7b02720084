// File, folder, process, shortcut and launcher helpers. They keep no state; what the system offers
// only through its own modules ("toolhelp.dll", "ceshell.dll") is looked up at every call.
#pragma once

#include <ce/toolhelp.h>
#include <ce/types.h>

// Files and folders.
// TRUE when FindFirstFile finds anything for PATH (wildcards allowed).
CEAPI BOOL FileExists(LPCWSTR path);
// Deletes the folder's files and sub-folders, then the folder; single failures are skipped.
// Always TRUE (an empty path is no folder and deletes nothing).
CEAPI BOOL DeleteFolder(LPCWSTR folder);
// Copies every file matching SOURCE ("\a\*.txt") to the folder of DESTINATION under its dotted
// name pattern ("\b\*.bak": a "*" keeps the file's component at that place). Always TRUE.
CEAPI BOOL CopyMatchingFiles(LPCWSTR source, LPCWSTR destination, BOOL fail_if_exists);
// The folder MODULE was loaded from, without a trailing "\"; the result is its length (0 and an
// empty BUFFER when the name cannot be had or does not fit in LENGTH characters).
CEAPI DWORD GetModulePath(HMODULE module, LPWSTR buffer, DWORD length);

// Processes, found through toolhelp by executable name (without regard to case).
// TRUE when such a process runs; ENTRY (may be null) gets its 564-byte record.
CEAPI BOOL FindProcessByName(LPCWSTR exe_name, LPPROCESSENTRY32 entry);
// TRUE when no such process runs; else the result of KillProcess on it.
CEAPI BOOL KillProcessByName(LPCWSTR exe_name);
// Terminates the process with exit code -1 and waits until it has ended; the termination's result
// (FALSE when the process cannot be opened).
CEAPI BOOL KillProcess(DWORD process_id);

// System programs. Each is TRUE when the program was started.
// "IExplore.exe" with the URL as its command line.
CEAPI BOOL StartInternetExplorer(LPCWSTR url);
// "ctlpnl.exe" running the applet file ("APPLET,,0,0").
CEAPI BOOL StartControlPanel(LPCWSTR applet);
// "PEGHELP.exe" showing FILE at TOPIC ("file:FILE#TOPIC"), or at its start ("file:FILE") when
// TOPIC is null or empty.
CEAPI BOOL StartHelp(LPCWSTR file, LPCWSTR topic);

// Shell folders and shortcuts.
// PATH (MAX_PATH characters) gets the special folder CSIDL; TRUE when a path was found.
CEAPI BOOL PWGetSpecialFolder(int csidl, LPWSTR path);
// Writes a shortcut running COMMAND at PATH, ".lnk" appended when missing; TRUE when the whole
// file was written.
CEAPI BOOL PWCreateShortcut(LPCWSTR path, LPCWSTR command);
