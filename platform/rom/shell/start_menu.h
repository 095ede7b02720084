// The Start menu: a pop-up menu the task bar tracks from its "Start" end. Programs holds the
// shortcuts of the programs folder, each run when chosen ("(empty)" grey without any); Settings
// starts the control panel.
#pragma once

#include <ce/window.h>

namespace shell {

// Tracks the menu for TASK_BAR, under it when the bar is at the top of the screen and over it
// otherwise, and runs what is chosen.
void track_start_menu(HWND task_bar);

} // namespace shell
