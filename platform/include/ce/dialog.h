// Dialogs: templates (the DLGTEMPLATE form of RT_DIALOG resources), modal and modeless dialogs,
// their items and the dialog procedure's conventions.
#pragma once

#include <ce/message_box.h>
#include <ce/types.h>
#include <ce/window.h>

typedef BOOL (*DLGPROC)(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Dialog styles.
#define DS_ABSALIGN 0x0001u
#define DS_SETFONT 0x0040u
#define DS_MODALFRAME 0x0080u
#define DS_SETFOREGROUND 0x0200u
#define DS_CONTROL 0x0400u
#define DS_CENTER 0x0800u

// The dialog window's extra bytes: what the procedure answers, the procedure, the caller's.
#define DWL_MSGRESULT 0
#define DWL_DLGPROC 4
#define DWL_USER 8
#define DLGWINDOWEXTRA 12

#define WM_NEXTDLGCTL 0x0028u
#define WM_DRAWITEM 0x002Bu
#define WM_GETDLGCODE 0x0087u
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534Bu

// WM_GETDLGCODE answers.
#define DLGC_WANTARROWS 0x0001u
#define DLGC_WANTTAB 0x0002u
#define DLGC_WANTALLKEYS 0x0004u
#define DLGC_HASSETSEL 0x0008u
#define DLGC_DEFPUSHBUTTON 0x0010u
#define DLGC_UNDEFPUSHBUTTON 0x0020u
#define DLGC_RADIOBUTTON 0x0040u
#define DLGC_WANTCHARS 0x0080u
#define DLGC_STATIC 0x0100u
#define DLGC_BUTTON 0x2000u

#pragma pack(push, 2)
typedef struct {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
} DLGTEMPLATE, *LPDLGTEMPLATE;
typedef const DLGTEMPLATE* LPCDLGTEMPLATE;
typedef struct {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
} DLGITEMTEMPLATE;
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18);
static_assert(sizeof(DLGITEMTEMPLATE) == 18);

// Modeless: the dialog window, shown when its template says WS_VISIBLE. PARAM reaches
// WM_INITDIALOG. A DS_CONTROL template makes a child page of PARENT.
CEAPI HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATE dialog_template, HWND parent,
                                      DLGPROC proc, LPARAM param);
CEAPI HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR template_name, HWND parent, DLGPROC proc,
                              LPARAM param);
// Modal: the owner is disabled while the dialog runs its own message loop; EndDialog's value,
// or -1 when the dialog cannot be made.
CEAPI INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATE dialog_template, HWND parent,
                                      DLGPROC proc, LPARAM param);
CEAPI INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR template_name, HWND parent, DLGPROC proc,
                              LPARAM param);
CEAPI BOOL EndDialog(HWND dialog, INT_PTR result);
CEAPI LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

CEAPI HWND GetDlgItem(HWND dialog, int id);
CEAPI int GetDlgCtrlID(HWND window);
CEAPI BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
CEAPI UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size);
CEAPI BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
CEAPI UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
CEAPI LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
CEAPI BOOL CheckDlgButton(HWND dialog, int id, UINT check);
CEAPI UINT IsDlgButtonChecked(HWND dialog, int id);
CEAPI BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// Dialog units of the dialog's font into pixels: x * base x / 4, y * base y / 8.
CEAPI BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The system font's base units: MAKELONG(average width, height).
CEAPI LONG GetDialogBaseUnits();
CEAPI HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// Tab and Shift+Tab move the focus, Return presses the default button and Escape IDCANCEL; TRUE
// when MSG was the dialog's (and has been handled).
CEAPI BOOL IsDialogMessageW(HWND dialog, LPMSG msg);

#define CreateDialogParam CreateDialogParamW
#define CreateDialogIndirectParam CreateDialogIndirectParamW
#define DialogBoxParam DialogBoxParamW
#define DialogBoxIndirectParam DialogBoxIndirectParamW
#define CreateDialog(i, t, p, f) CreateDialogParamW(i, t, p, f, 0)
#define DialogBox(i, t, p, f) DialogBoxParamW(i, t, p, f, 0)
#define DefDlgProc DefDlgProcW
#define SetDlgItemText SetDlgItemTextW
#define GetDlgItemText GetDlgItemTextW
#define SendDlgItemMessage SendDlgItemMessageW
#define IsDialogMessage IsDialogMessageW
