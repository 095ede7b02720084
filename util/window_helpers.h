// Window helpers: a snapshot of the window tree before a screen change and the re-layout of the
// recorded windows after it; finding windows by class and title paths, and subclassing them.
#pragma once

#include <ce/types.h>
#include <ce/window.h>

// One window of a snapshot (null Window: the desktop, whose rectangles are the work area).
// Allocated with LocalAlloc; the caller frees the tree with FreeWindowRects.
struct LXWindowRects {
    HWND Window;
    HWND Parent;     // its parent window when recorded
    RECT WindowRect; // parent's client coordinates for a child, screen coordinates otherwise
    RECT ClientRect;
    DWORD ChildCount;
    LXWindowRects* FirstChild;
    LXWindowRects* ParentNode;
    LXWindowRects* PrevSibling; // siblings in z-order
    LXWindowRects* NextSibling;
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(LXWindowRects) == 60);
#endif

// The window rectangle; for a child window in its parent's client coordinates.
CEAPI BOOL GetWindowRectScreenToClient(HWND window, RECT* rect);
// The tree below and including WINDOW (null: the desktop with every top-level window).
CEAPI BOOL GetWindowRects(HWND window, LXWindowRects** tree);
CEAPI BOOL FreeWindowRects(LXWindowRects* tree);
// Moves and sizes the recorded children of NODE after its client area (the desktop's: the work
// area) changed, keeping them at the edges they followed.
CEAPI BOOL ResizeChildWindows(LXWindowRects* node);
// The window whose class and title at each depth match the "\"-separated components of the two
// paths (an empty component matches anything). Both strings are split in place.
CEAPI HWND FindWindowEx(LPWSTR class_path, LPWSTR title_path);
CEAPI BOOL SubclassWindowByHandle(HWND window, WNDPROC new_proc, WNDPROC* old_proc);
CEAPI BOOL SubclassWindowByClassAndName(LPCWSTR class_path, LPCWSTR title_path, WNDPROC new_proc, BOOL wait,
                                        HWND* window, WNDPROC* old_proc);
