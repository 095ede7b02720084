// HLXMenu.exe: the pop-up menu centred on the view window, run in this process.
#include "ui/popup_menu.h"

CEAPI int WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    LXShowPopupMenu(0, 0, LX_MENU_AT_VIEW_CENTRE, 1);
    return 1;
}
