/*
 * Computes the shell's rectangles from the screen size and asks the system for its platform type.
 */
#include "layout.h"

#include <ce/system.h>
#include <ce/wstring.h>

namespace shell {

Layout layout_for(LONG width, LONG height, bool pocket_pc) {
    Layout l;
    l.screen = RECT{0, 0, width, height};
    RECT top{0, 0, width, kBarHeight};
    RECT bottom{0, height - kBarHeight, width, height};
    l.task_bar = pocket_pc ? top : bottom;
    l.menu_bar = pocket_pc ? bottom : top;
    // On a 240 by 320 screen the work area runs from 26 to 294 and the input panel from 214 to
    // 294.
    l.work_area = RECT{0, kBarHeight, width, height - kBarHeight};
    l.input_panel = RECT{0, l.work_area.bottom - kInputPanelHeight, width, l.work_area.bottom};
    return l;
}

bool is_pocket_pc() {
    WCHAR type[64] = {};
    // A failed query counts as not a Pocket PC.
    if (!SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof type, type, 0)) return false;
    return lstrcmpiW(type, u"PocketPC") == 0;
}

} // namespace shell
