// Where the shell's windows go on a screen: the task bar, the menu bar, the Today screen, the
// input panel and the work area they leave for programs.
#pragma once

#include <ce/types.h>

namespace shell {

// Heights of the bars and of the input panel.
inline constexpr LONG kBarHeight = 26;
inline constexpr LONG kInputPanelHeight = 80;

struct Layout {
    RECT screen{};
    RECT task_bar{};    // top on a Pocket PC, bottom elsewhere
    RECT menu_bar{};    // bottom on a Pocket PC, top elsewhere
    RECT work_area{};   // the screen without the two bars
    RECT input_panel{}; // just above a bottom menu bar, else above the task bar
};

Layout layout_for(LONG width, LONG height, bool pocket_pc);

// Whether the device is a Pocket PC (its platform type says so).
bool is_pocket_pc();

} // namespace shell
