// Shortcut files (".lnk"): the ANSI text "N#COMMAND", N the command's length in bytes and no line
// end. The command is a program, quoted when its path has spaces, and what follows it is the
// program's command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct Shortcut {
    std::u16string program;
    std::u16string arguments;
};

// The shortcut TEXT holds, or nothing when it is not one (no length, no "#", a length that does
// not match the command, an empty or badly quoted command).
std::optional<Shortcut> parse_shortcut(std::string_view text);

// The device path of special folder CSIDL ("" when the shell has none).
std::u16string special_folder(int csidl);
// The paths of the shortcut files in FOLDER, in the order the folder lists them.
std::vector<std::u16string> shortcuts_in(const std::u16string& folder);
// The paths of FOLDER's sub-folders.
std::vector<std::u16string> folders_in(const std::u16string& folder);
// Starts the shortcut's program with its command line; false when it does not start.
bool start_shortcut(const Shortcut& s);
// Starts the program of the shortcut file PATH; false when it is none or does not start.
bool run_shortcut(const std::u16string& path);

// Starts every shortcut of the start-up folder; the number that started.
int run_startup_folder();
// Starts the programs of HKLM "Init" "LaunchNN" (init_launch.cpp); the number that started.
int run_init_launches();

} // namespace shell
