// What the system programs leave of their start: "NAME|COMMAND LINE" and a line end (UTF-8)
// appended to \Windows\launched.log, where scenarios and tests read which program was started
// with what.
#pragma once

#include <ce/types.h>

namespace rom {

// Appends the line for the program of INSTANCE started with COMMAND_LINE; false when it could not.
bool record_launch(HINSTANCE instance, const WCHAR* command_line);

} // namespace rom
