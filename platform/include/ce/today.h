// The Today screen's custom items: what the shell hands an item's library and the messages
// between the shell and the item windows.
//
// The shell reads each sub-key of HKLM "SOFTWARE\Microsoft\Today\Items" that has a "DLL", loads
// that library and calls its ordinal 240 with the item's record and the Today screen's window as
// parent. The window that comes back (none is fine) is stacked under the heading at the parent's
// width and the record's height. The record stays the shell's for as long as the item is loaded.
#pragma once

#include <ce/types.h>
#include <ce/window.h>

#define TODAY_ITEM_NAME_CHARS 32

struct TodayItemRecord {
    WCHAR name[TODAY_ITEM_NAME_CHARS]; // the item's key name
    DWORD type;                        // "Type"
    DWORD order;                       // "Order"
    DWORD height;                      // set by the item; 0 until it has answered a refresh query
    BOOL enabled;                      // "Enabled"
    BOOL options;                      // "Options": the item has an options dialog
    DWORD flags;                       // "Flags"
    WCHAR library[MAX_PATH];           // "DLL"
    HINSTANCE module;                  // the loaded library
    HWND window;                       // what ordinal 240 returned
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(TodayItemRecord) == 616);
#endif

// What an item asks the Today screen to paint its watermark into.
struct TodayWatermark {
    HDC dc;
    RECT rect;   // in the item window's client coordinates
    HWND window; // the item window
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(TodayWatermark) == 24);
#endif

// Ordinal 240: (record, parent) -> the item's window, or null for none.
typedef HWND (*TodayItemInit)(TodayItemRecord* record, HWND parent);
// Ordinal 241: the item's options dialog procedure.
typedef BOOL (*TodayItemOptions)(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
#define TODAY_ORDINAL_INIT 240
#define TODAY_ORDINAL_OPTIONS 241

// The shell to an item (lParam the record): must the item be laid out and painted again?
// Answer 1 for yes, 0 for no.
#define TODAY_QUERY_REFRESH 1267u
// An item to the Today screen (wParam a colour selector): the colour, as a COLORREF.
#define TODAY_GET_COLOR 1124u
#define TODAY_COLOR_TEXT 0x10000004u
// An item to the Today screen (lParam a TodayWatermark): paint the watermark there; answers 1.
#define TODAY_DRAW_WATERMARK 1125u
