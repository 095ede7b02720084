// Icons, cursors and bitmaps from a module's resources, drawing icons, and the system cursor.
//
// An icon is a monochrome mask (1 where the picture is transparent) and a colour image (black
// where it is transparent). DrawIconEx draws it as two blits through the display driver: the mask
// with SRCAND, then the colour image with SRCINVERT.
#pragma once

#include <ce/gdi.h>
#include <ce/resources.h>
#include <ce/types.h>

typedef HANDLE HICON;
typedef HANDLE HCURSOR;

// LoadImageW's types.
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

// LoadImageW's flags.
#define LR_DEFAULTCOLOR 0x0000u
#define LR_MONOCHROME 0x0001u
#define LR_LOADFROMFILE 0x0010u
#define LR_DEFAULTSIZE 0x0040u
#define LR_SHARED 0x8000u

// DrawIconEx's flags.
#define DI_MASK 0x0001u
#define DI_IMAGE 0x0002u
#define DI_NORMAL 0x0003u
#define DI_COMPAT 0x0004u
#define DI_DEFAULTSIZE 0x0008u

// The system cursors (LoadCursorW with a null instance).
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEW(32642)
#define IDC_SIZENESW MAKEINTRESOURCEW(32643)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDC_HELP MAKEINTRESOURCEW(32651)

// mouse_event's flags.
#define MOUSEEVENTF_MOVE 0x0001u
#define MOUSEEVENTF_LEFTDOWN 0x0002u
#define MOUSEEVENTF_LEFTUP 0x0004u
#define MOUSEEVENTF_RIGHTDOWN 0x0008u
#define MOUSEEVENTF_RIGHTUP 0x0010u
#define MOUSEEVENTF_MIDDLEDOWN 0x0020u
#define MOUSEEVENTF_MIDDLEUP 0x0040u
#define MOUSEEVENTF_ABSOLUTE 0x8000u

struct ICONINFO {
    BOOL fIcon; // TRUE an icon, FALSE a cursor
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};

// NAME is an ordinal (MAKEINTRESOURCE) or a name. Icons and cursors come from a group (the entry
// nearest to CX by CY, stretched to that size); CX or CY 0 is the default size, 32 at 96 dpi. An
// LR_SHARED image is the same handle on every load and outlives DestroyIcon.
CEAPI HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
CEAPI HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
// A null INSTANCE gives a system cursor (IDC_*).
CEAPI HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
CEAPI HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
CEAPI BOOL DestroyIcon(HICON icon);
CEAPI BOOL DestroyCursor(HCURSOR cursor);
// The caller owns the two bitmaps it is given.
CEAPI BOOL GetIconInfo(HICON icon, ICONINFO* info);
// CX or CY 0: the icon's own size. STEP and BRUSH are not used (no animated icons, no
// flicker-free drawing).
CEAPI BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH brush, UINT flags);
CEAPI BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// The system cursor. The display driver hears only of changes: DrvSetPointerShape (the cursor's
// AND mask and its 32-bit colour image, both its size, with its hot spot and the position) when
// the shape changes or the cursor appears, DrvMovePointer when it moves while shown, and
// DrvMovePointer to (-1, -1) when it goes (SetCursor(NULL), ShowCursor below 0). The position
// starts at (0, 0) and stays on the screen.
CEAPI HCURSOR SetCursor(HCURSOR cursor);
CEAPI HCURSOR GetCursor();
CEAPI BOOL SetCursorPos(int x, int y);
CEAPI BOOL GetCursorPos(LPPOINT point);
// MOUSEEVENTF_MOVE moves the cursor: with MOUSEEVENTF_ABSOLUTE, DX and DY are 0..65535 across the
// screen (pixel x sent as x * 65535 / width comes back as x), otherwise pixels to move by. The button flags
// reach no window yet (the window manager's input queue takes them later).
CEAPI void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR extra);
CEAPI int ShowCursor(BOOL show);

#define LoadImage LoadImageW
#define LoadIcon LoadIconW
#define LoadCursor LoadCursorW
#define LoadBitmap LoadBitmapW

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(ICONINFO) == 20);
#endif
