// The settings applet's appearance page: the scheme chooser, the element editor and its preview.
#pragma once

#include <ce/dialog.h>
#include <ce/types.h>

INT_PTR CALLBACK AppearancePageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
