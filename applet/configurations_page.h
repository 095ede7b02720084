// The settings applet's configurations page: one working configuration record edited by the page
// and its five sub-pages, which share this dialog procedure.
#pragma once

#include <ce/types.h>

INT_PTR CALLBACK ConfigurationsPageProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
