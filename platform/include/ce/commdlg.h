// commdlg.dll: the colour dialog.
#pragma once

#include <ce/types.h>
#include <ce/window.h>

typedef UINT(CALLBACK* LPCCHOOKPROC)(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

typedef struct {
    DWORD lStructSize; // sizeof(CHOOSECOLORW)
    HWND hwndOwner;
    HINSTANCE hInstance;
    COLORREF rgbResult;     // the initial colour with CC_RGBINIT; the chosen one after OK
    COLORREF* lpCustColors; // 16 custom colours, written back only on OK
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook; // with CC_ENABLEHOOK: sees each message first (a non-zero result
                           // keeps it from the dialog) and WM_INITDIALOG after the dialog's own
                           // set-up, its LPARAM this record
    LPCWSTR lpTemplateName;
} CHOOSECOLORW, *LPCHOOSECOLORW;
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(CHOOSECOLORW) == 36);
#endif

#define CC_RGBINIT 0x00000001u
#define CC_FULLOPEN 0x00000002u // open with the colour fields shown
#define CC_ENABLEHOOK 0x00000010u
// Offer every basic colour; without it a screen of 8 bits or fewer offers only those it shows
// exactly.
#define CC_ANYCOLOR 0x00000100u

// Without CC_FULLOPEN, "&Define >>" (which opens the fields) is hidden and disabled; a hook may
// show and enable it.
// Shows the colour dialog, modal to hwndOwner: TRUE after OK, FALSE after Cancel (or with the
// last error set when the record is unusable).
CEAPI BOOL ChooseColorW(LPCHOOSECOLORW choose);

#define ChooseColor ChooseColorW
typedef CHOOSECOLORW CHOOSECOLOR;
typedef LPCHOOSECOLORW LPCHOOSECOLOR;
