// ctlpnl.exe's command line "FILE,,N,P": the applet library and the applet's index in it. P, a
// start page, must be a number but goes nowhere: CPL_DBLCLK has no room for it. Blank: no
// applet, the control panel itself.
#pragma once

#include <optional>
#include <string>

namespace ctlpnl {

struct AppletCommand {
    std::u16string file; // as given: a name in \Windows or a path
    int index = 0;
};

// What LINE asks for: nothing for a blank line; an error when it is not "FILE[,[X][,N[,P]]]"
// with whole numbers N and P (left out: 0).
struct ParsedCommand {
    std::optional<AppletCommand> applet;
    bool valid = true;
};
ParsedCommand parse_command(const std::u16string& line);

// The command line that runs applet INDEX of FILE.
std::u16string command_for(const std::u16string& file, int index);

} // namespace ctlpnl
