// A system program that only records its start in \Windows\launched.log (launch_log.h).
#include "launch_log.h"

CEAPI int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int) {
    return rom::record_launch(instance, command_line) ? 0 : 1;
}
