// The settings window's global options page: the Today item and the status-bar icon.
#pragma once

#include <ce/types.h>

INT_PTR CALLBACK OptionsPageProc(HWND, UINT, WPARAM, LPARAM);
