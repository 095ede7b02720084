// Shortcut files (".lnk"): the ANSI text "N#COMMAND", N the command's length in bytes and no line
// end. The command is a program, quoted when its path has spaces, and what follows it is the
// program's command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

struct Shortcut {
    std::u16string program;
    std::u16string arguments;
};

// The shortcut TEXT holds, or nothing when it is not one (no length, no "#", a length that does
// not match the command, an empty or badly quoted command).
std::optional<Shortcut> parse_shortcut(std::string_view text);

// Starts every shortcut of the start-up folder; the number that started.
int run_startup_folder();
// Starts the programs of HKLM "Init" "LaunchNN" (init_launch.cpp); the number that started.
int run_init_launches();

} // namespace shell
