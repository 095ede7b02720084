// Menus: items with ids, text, flags and pop-ups, from RT_MENU templates or built by hand. Showing
// them (TrackPopupMenuEx, menu bars) belongs to the window manager.
#pragma once

#include <ce/resources.h>
#include <ce/types.h>

typedef HANDLE HMENU;
typedef HANDLE HBITMAP;

// Errors of menus.
#define ERROR_INVALID_MENU_HANDLE 1401L

// Item flags (templates, AppendMenuW, GetMenuState) and how an item is named.
#define MF_STRING 0x0000u
#define MF_ENABLED 0x0000u
#define MF_UNCHECKED 0x0000u
#define MF_BYCOMMAND 0x0000u
#define MF_GRAYED 0x0001u
#define MF_DISABLED 0x0002u
#define MF_CHECKED 0x0008u
#define MF_POPUP 0x0010u
#define MF_MENUBARBREAK 0x0020u
#define MF_MENUBREAK 0x0040u
#define MF_END 0x0080u // a template's last item of a level
#define MF_BYPOSITION 0x0400u
#define MF_SEPARATOR 0x0800u

// MENUITEMINFOW.
#define MIIM_STATE 0x0001u
#define MIIM_ID 0x0002u
#define MIIM_SUBMENU 0x0004u
#define MIIM_CHECKMARKS 0x0008u
#define MIIM_TYPE 0x0010u
#define MIIM_DATA 0x0020u
#define MFT_STRING 0x0000u
#define MFT_MENUBARBREAK 0x0020u
#define MFT_MENUBREAK 0x0040u
#define MFT_SEPARATOR 0x0800u
#define MFS_ENABLED 0x0000u
#define MFS_UNCHECKED 0x0000u
#define MFS_GRAYED 0x0003u
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED 0x0008u

struct MENUITEMINFOW {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    DWORD dwItemData;
    LPWSTR dwTypeData; // MIIM_TYPE with MFT_STRING: the buffer for the text, CCH characters
    UINT cch;
};

CEAPI HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
CEAPI HMENU CreateMenu();
CEAPI HMENU CreatePopupMenu();
// Destroys the menu and its pop-ups. A pop-up still attached to a menu leaves it first.
CEAPI BOOL DestroyMenu(HMENU menu);
// FLAGS MF_POPUP: ID is the pop-up's HMENU, which the menu then owns.
CEAPI BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
// Inserts before the item POSITION names: by position (MF_BYPOSITION; past the last item, or -1,
// appends) or by command (MF_BYCOMMAND, in whichever pop-up holds that item). FLAGS, ID and TEXT
// as for AppendMenuW.
CEAPI BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text);
// -1 on failure.
CEAPI int GetMenuItemCount(HMENU menu);
CEAPI HMENU GetSubMenu(HMENU menu, int position);
// The id of the item at POSITION; -1 (0xFFFFFFFF) for a pop-up or no item.
CEAPI UINT GetMenuItemID(HMENU menu, int position);
// ITEM by id (MF_BYCOMMAND, found in the pop-ups too) or by position (MF_BYPOSITION). Copies the
// text (truncated, terminated) and returns its length; with a null buffer, its length.
CEAPI int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags);
CEAPI BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL by_position, MENUITEMINFOW* info);
// Changes what INFO's mask names: MIIM_TYPE (fType, and the text in dwTypeData for a string),
// MIIM_STATE (fState) and MIIM_ID (wID; a pop-up keeps none).
CEAPI BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL by_position, const MENUITEMINFOW* info);
// The item's MF_* flags (for a pop-up, its item count in the high byte); -1 for none.
CEAPI UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Both return the previous state, or -1 for no item.
CEAPI DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
CEAPI BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);

// TrackPopupMenuEx: where the menu stands against (X, Y), and what it does with the choice.
#define TPM_LEFTALIGN 0x0000u
#define TPM_CENTERALIGN 0x0004u
#define TPM_RIGHTALIGN 0x0008u
#define TPM_TOPALIGN 0x0000u
#define TPM_VCENTERALIGN 0x0010u
#define TPM_BOTTOMALIGN 0x0020u
#define TPM_HORIZONTAL 0x0000u
#define TPM_VERTICAL 0x0040u
#define TPM_NONOTIFY 0x0080u
#define TPM_RETURNCMD 0x0100u

struct TPMPARAMS {
    UINT cbSize;
    RECT rcExclude; // the menu keeps out of it
};
typedef TPMPARAMS* LPTPMPARAMS;

// Shows MENU for OWNER at (X, Y) until the user chooses or dismisses. With TPM_RETURNCMD returns
// the chosen id (0 when dismissed); else posts WM_COMMAND with the id to OWNER and returns TRUE
// (0 when dismissed). PARAMS may be null.
CEAPI BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
// TrackPopupMenuEx without parameters; RESERVED must be 0, EXCLUDE is ignored.
CEAPI BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                          const RECT* exclude);

#define LoadMenu LoadMenuW
#define AppendMenu AppendMenuW
#define GetMenuString GetMenuStringW
#define GetMenuItemInfo GetMenuItemInfoW
#define InsertMenu InsertMenuW
#define SetMenuItemInfo SetMenuItemInfoW

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(MENUITEMINFOW) == 44);
#endif
static_assert(sizeof(TPMPARAMS) == 20);
