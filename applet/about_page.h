// The settings window's about page: the product's name, version and notice.
#pragma once

#include <ce/types.h>

INT_PTR CALLBACK AboutPageProc(HWND, UINT, WPARAM, LPARAM);
