// The colour dialog as the appearance page opens it: the part's colour to start from, the
// custom colours, and a hook that offers "&Define >>" although the dialog opens small.
#pragma once

#include <ce/commdlg.h>
#include <ce/types.h>

inline constexpr DWORD kColourDialogFlags = CC_RGBINIT | CC_ENABLEHOOK | CC_ANYCOLOR;

CHOOSECOLORW ColourDialogRecord(HWND owner, COLORREF initial, COLORREF* custom);
// Shows and enables the dialog's "&Define >>" button as the dialog opens.
UINT CALLBACK ShowDefineButtonHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
