// The window manager: window classes, windows, per-thread message queues, painting, the work
// area, system colours and the system fonts.
//
// Windows belong to the thread that made them; their procedures run in that thread. A message
// sent from another thread waits until the owner takes it in GetMessage, PeekMessage or one of
// its own SendMessage waits. A thread that ends takes its windows with it.
#pragma once

#include <ce/gdi.h>
#include <ce/types.h>

// These three names all stand for plain HANDLE, so the compiler will not object when an icon is
// passed where a menu or a cursor is wanted.
typedef HANDLE HICON;
typedef HANDLE HCURSOR;
typedef HANDLE HMENU;
typedef WORD ATOM;

// A class supplies the first procedure of its windows, and SetWindowLongPtrW with GWL_WNDPROC can
// replace it for one window. A replacement hands the messages it does not treat to the old
// procedure through CallWindowProcW.
typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Class styles.
#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_DBLCLKS 0x0008u
#define CS_NOCLOSE 0x0200u
#define CS_PARENTDC 0x0080u
#define CS_GLOBALCLASS 0x4000u

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    // Adding 1 keeps COLOR_SCROLLBAR, which is 0, apart from a null brush: COLOR_WINDOW (5) is
    // stored as 6.
    HBRUSH hbrBackground; // a brush, or a COLOR_* index plus 1
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName; // a name, or an atom from MAKEINTRESOURCE
};
typedef WNDCLASSW* LPWNDCLASSW;
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(WNDCLASSW) == 40);
#endif

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_EX_DLGMODALFRAME 0x00000001u
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_CLIENTEDGE 0x00000200u
#define WS_EX_CONTEXTHELP 0x00000400u
#define WS_EX_TOOLWINDOW 0x00000080u
#define WS_EX_NOACTIVATE 0x08000000u
// The caption bar carries an OK button, which posts WM_COMMAND IDOK.
#define WS_EX_CAPTIONOKBTN 0x80000000u

#define CW_USEDEFAULT ((int)0x80000000)

// What a new window's WM_CREATE carries in LPARAM.
struct CREATESTRUCTW {
    // The fields run in exactly the reverse order of CreateWindowExW's parameters, from its last,
    // PARAM, to its first, EX_STYLE. That is why cy stands before cx and y before x, which matters
    // to positional initialisers.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    // Signed here but a DWORD in CreateWindowExW: a style with WS_POPUP, the top bit, reads as
    // negative, so test it with a mask and not with a comparison against 0.
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(CREATESTRUCTW) == 48);
#endif

// GetWindow.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// GetWindowLong / SetWindowLong.
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)

// Special window handles.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)(LONG_PTR)-1)
#define HWND_NOTOPMOST ((HWND)(LONG_PTR)-2)
#define HWND_BROADCAST ((HWND)0xFFFF)
#define HWND_DESKTOP ((HWND)0)

// SetWindowPos.
#define SWP_NOSIZE 0x0001u
#define SWP_NOMOVE 0x0002u
#define SWP_NOZORDER 0x0004u
#define SWP_NOREDRAW 0x0008u
#define SWP_NOACTIVATE 0x0010u
#define SWP_FRAMECHANGED 0x0020u
#define SWP_SHOWWINDOW 0x0040u
#define SWP_HIDEWINDOW 0x0080u
#define SWP_NOOWNERZORDER 0x0200u

// ShowWindow.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_MAXIMIZE 3

// Messages.
#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_MOVE 0x0003u
#define WM_SIZE 0x0005u
#define WM_ACTIVATE 0x0006u
// WM_ACTIVATE's WPARAM (low word).
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WM_SETFOCUS 0x0007u
#define WM_KILLFOCUS 0x0008u
#define WM_ENABLE 0x000Au
#define WM_SETREDRAW 0x000Bu
#define WM_SETTEXT 0x000Cu
#define WM_GETTEXT 0x000Du
#define WM_GETTEXTLENGTH 0x000Eu
#define WM_PAINT 0x000Fu
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_ERASEBKGND 0x0014u
#define WM_SYSCOLORCHANGE 0x0015u
#define WM_SHOWWINDOW 0x0018u
#define WM_SETTINGCHANGE 0x001Au
#define WM_FONTCHANGE 0x001Du
#define WM_SETFONT 0x0030u
#define WM_GETFONT 0x0031u
#define WM_WINDOWPOSCHANGED 0x0047u
#define WM_NOTIFY 0x004Eu
#define WM_HELP 0x0053u
#define WM_STYLECHANGED 0x007Du
#define WM_GETICON 0x007Fu
#define WM_SETICON 0x0080u
#define WM_NCCREATE 0x0081u
#define WM_NCDESTROY 0x0082u
#define WM_NCPAINT 0x0085u
#define WM_NCMOUSEMOVE 0x00A0u
#define WM_NCLBUTTONDOWN 0x00A1u
#define WM_NCLBUTTONUP 0x00A2u
#define WM_KEYDOWN 0x0100u
#define WM_KEYUP 0x0101u
#define WM_CHAR 0x0102u
#define WM_SYSKEYDOWN 0x0104u
#define WM_SYSKEYUP 0x0105u
#define WM_SYSCHAR 0x0106u
#define WM_INITDIALOG 0x0110u
#define WM_COMMAND 0x0111u
#define WM_SYSCOMMAND 0x0112u
#define WM_TIMER 0x0113u
#define WM_HSCROLL 0x0114u
#define WM_VSCROLL 0x0115u
#define WM_INITMENUPOPUP 0x0117u
#define WM_CTLCOLORMSGBOX 0x0132u
#define WM_CTLCOLOREDIT 0x0133u
#define WM_CTLCOLORLISTBOX 0x0134u
#define WM_CTLCOLORBTN 0x0135u
#define WM_CTLCOLORDLG 0x0136u
#define WM_CTLCOLORSTATIC 0x0138u
#define WM_MOUSEMOVE 0x0200u
#define WM_LBUTTONDOWN 0x0201u
#define WM_LBUTTONUP 0x0202u
#define WM_LBUTTONDBLCLK 0x0203u
#define WM_CAPTURECHANGED 0x0215u
#define WM_DISPLAYCHANGE 0x007Eu
#define WM_USER 0x0400u
#define WM_APP 0x8000u

// GetMessageW and PeekMessageW fill this in; TranslateMessage and DispatchMessageW then read it.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;
#if UINTPTR_MAX == 0xFFFFFFFFu
// Five fields of four bytes and a POINT of eight give 28.
static_assert(sizeof(MSG) == 28);
#endif

// PeekMessage.
#define PM_NOREMOVE 0x0000u
// PM_NOREMOVE is 0, so leaving this bit out keeps the message queued, and a loop that peeks
// without it meets the same message again.
#define PM_REMOVE 0x0001u
#define PM_NOYIELD 0x0002u

// SendMessageTimeout.
#define SMTO_NORMAL 0x0000u
#define SMTO_BLOCK 0x0001u
#define SMTO_ABORTIFHUNG 0x0002u

// Classes.
CEAPI ATOM RegisterClassW(const WNDCLASSW* window_class);
CEAPI BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE instance);
CEAPI BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR class_name, LPWNDCLASSW out);
CEAPI int GetClassNameW(HWND window, LPWSTR buffer, int size);

// Windows.
CEAPI HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
CEAPI BOOL DestroyWindow(HWND window);
CEAPI BOOL IsWindow(HWND window);
CEAPI BOOL IsWindowVisible(HWND window);
CEAPI BOOL IsChild(HWND parent, HWND window);
// CLASS_NAME and TITLE may be null (any); top-level windows in z-order.
CEAPI HWND FindWindowW(LPCWSTR class_name, LPCWSTR title);
CEAPI HWND GetWindow(HWND window, UINT relation);
CEAPI HWND GetParent(HWND window);
CEAPI HWND SetParent(HWND window, HWND parent);
CEAPI DWORD GetWindowThreadProcessId(HWND window, LPDWORD process_id);
CEAPI int GetWindowTextW(HWND window, LPWSTR buffer, int size);
// The length leaves out the terminator, while SIZE in GetWindowTextW counts it: a title of 5
// characters needs a buffer of 6.
CEAPI int GetWindowTextLengthW(HWND window);
CEAPI BOOL SetWindowTextW(HWND window, LPCWSTR text);
CEAPI LONG GetWindowLongW(HWND window, int index);
CEAPI LONG SetWindowLongW(HWND window, int index, LONG value);
// The same with values as wide as a pointer (GWL_WNDPROC, GWL_USERDATA, extra bytes).
CEAPI LONG_PTR GetWindowLongPtrW(HWND window, int index);
CEAPI LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
CEAPI BOOL EnableWindow(HWND window, BOOL enable);
CEAPI BOOL IsWindowEnabled(HWND window);

// Geometry: window rectangles in screen coordinates, client rectangles from (0, 0).
CEAPI BOOL GetWindowRect(HWND window, LPRECT rect);
CEAPI BOOL GetClientRect(HWND window, LPRECT rect);
CEAPI BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
CEAPI BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
CEAPI BOOL ShowWindow(HWND window, int command);
CEAPI HWND WindowFromPoint(POINT point);
CEAPI HWND ChildWindowFromPoint(HWND parent, POINT point);
CEAPI BOOL ScreenToClient(HWND window, LPPOINT point);
CEAPI BOOL ClientToScreen(HWND window, LPPOINT point);
// A RECT is laid out as two points, so it can be mapped in one call with a COUNT of 2.
CEAPI int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);

// Activation and focus.
CEAPI BOOL SetForegroundWindow(HWND window);
CEAPI HWND GetForegroundWindow();
CEAPI HWND SetActiveWindow(HWND window);
CEAPI HWND GetActiveWindow();
CEAPI HWND SetFocus(HWND window);
CEAPI HWND GetFocus();

// Messages.
CEAPI BOOL GetMessageW(LPMSG msg, HWND window, UINT first, UINT last);
// FIRST and LAST both 0 mean no filter, as in GetMessageW. Unlike that function, this one returns
// at once when nothing is queued.
CEAPI BOOL PeekMessageW(LPMSG msg, HWND window, UINT first, UINT last, UINT remove);
CEAPI BOOL TranslateMessage(const MSG* msg);
CEAPI LRESULT DispatchMessageW(const MSG* msg);
// Returns before the message is handled, so whatever a pointer in WPARAM or LPARAM refers to has
// to outlive the call.
CEAPI BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
CEAPI BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam);
// Makes the calling thread's GetMessageW return 0, which ends the usual message loop; the exit
// code arrives in wParam.
CEAPI void PostQuitMessage(int exit_code);
CEAPI LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The return value tells only whether the call completed. The window procedure's own answer goes
// to RESULT.
CEAPI LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT flags,
                                  UINT timeout, DWORD_PTR* result);
CEAPI BOOL SendNotifyMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
CEAPI LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
CEAPI LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
CEAPI BOOL InSendMessage();
CEAPI DWORD GetMessagePos();
CEAPI LONG GetMessageTime();

// Timers: WM_TIMER (wParam the id, lParam the procedure) comes through the queue of the thread
// that set it, in device time, once the queue holds nothing else; a timer procedure is called by
// DispatchMessage in its place. Setting an existing id again restarts it.
typedef void (*TIMERPROC)(HWND window, UINT message, UINT_PTR id, DWORD ticks);
CEAPI UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC proc);
CEAPI BOOL KillTimer(HWND window, UINT_PTR id);

// Painting.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(PAINTSTRUCT) == 64);
#endif

// Scroll bars: SB_ bars and requests, SCROLLINFO and its SIF_ fields.
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8
#define SIF_RANGE 0x0001u
#define SIF_PAGE 0x0002u
#define SIF_POS 0x0004u
#define SIF_DISABLENOSCROLL 0x0008u
#define SIF_TRACKPOS 0x0010u
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)
typedef struct tagSCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;
static_assert(sizeof(SCROLLINFO) == 28);
// The position is kept within MIN .. MAX - PAGE + 1; the result is the new position.
CEAPI int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
CEAPI BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);
CEAPI int SetScrollPos(HWND window, int bar, int pos, BOOL redraw);
CEAPI int GetScrollPos(HWND window, int bar);
CEAPI BOOL SetScrollRange(HWND window, int bar, int min, int max, BOOL redraw);
#define SW_SCROLLCHILDREN 0x0001u
#define SW_INVALIDATE 0x0002u
#define SW_ERASE 0x0004u
// Moves the client area's pixels by (DX, DY); what is uncovered is invalidated with
// SW_INVALIDATE, and the children move with SW_SCROLLCHILDREN.
CEAPI int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                         LPRECT updated, UINT flags);

CEAPI BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
CEAPI BOOL ValidateRect(HWND window, const RECT* rect);
CEAPI BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
CEAPI BOOL UpdateWindow(HWND window);
// A WM_PAINT handler has to validate the update area, which this call does; otherwise WM_PAINT
// keeps coming. Pair it with EndPaint and the same PAINTSTRUCT.
CEAPI HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
CEAPI BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// The whole window; windows have no frames, so it is the area of GetDC (gdi.h). ReleaseDC gives
// either back.
CEAPI HDC GetWindowDC(HWND window);

// The work area: the part of the screen that applications' windows fill. PARAM is unused; DATA
// is a RECT. Until it is set it is the whole screen.
#define SPI_SETWORKAREA 47
#define SPI_GETWORKAREA 48
#define SPIF_UPDATEINIFILE 0x0001u
#define SPIF_SENDCHANGE 0x0002u

// System colours.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_STATIC 25
#define COLOR_STATICTEXT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
// Second names for existing indices, not slots of their own: a change to COLOR_DESKTOP is a change
// to COLOR_BACKGROUND, index 1.
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
// Lies far above the indices, so masking it off gives the index back: 0x40000005 names
// COLOR_WINDOW.
#define SYS_COLOR_INDEX_FLAG 0x40000000
// Indices run from 0 to 28, so this is both their count and the first invalid index. Raise it when
// a colour is added.
#define C_SYS_COLOR_TYPES 29

// INDEX may carry SYS_COLOR_INDEX_FLAG. SetSysColors broadcasts WM_SYSCOLORCHANGE and repaints.
CEAPI DWORD GetSysColor(int index);
CEAPI BOOL SetSysColors(int count, const int* indices, const COLORREF* colours);
CEAPI HBRUSH GetSysColorBrush(int index);

// These macros rewrite the bare word wherever it appears after this header, so a class method
// called SendMessage is compiled as SendMessageW. Code that declares and code that calls such a
// method must both see the header, or neither.
#define RegisterClass RegisterClassW
#define UnregisterClass UnregisterClassW
#define GetClassInfo GetClassInfoW
#define GetClassName GetClassNameW
#define CreateWindowEx CreateWindowExW
// Takes exactly eleven arguments and passes an extended style of 0. Being function-like, it is
// replaced only where a parenthesis follows.
#define CreateWindow(c, t, s, x, y, w, h, p, m, i, a) CreateWindowExW(0, c, t, s, x, y, w, h, p, m, i, a)
#define FindWindow FindWindowW
#define GetWindowText GetWindowTextW
#define GetWindowTextLength GetWindowTextLengthW
#define SetWindowText SetWindowTextW
#define GetWindowLong GetWindowLongW
#define SetWindowLong SetWindowLongW
#define GetWindowLongPtr GetWindowLongPtrW
#define SetWindowLongPtr SetWindowLongPtrW
#define GetMessage GetMessageW
#define PeekMessage PeekMessageW
#define DispatchMessage DispatchMessageW
#define PostMessage PostMessageW
#define PostThreadMessage PostThreadMessageW
#define SendMessage SendMessageW
#define SendMessageTimeout SendMessageTimeoutW
#define SendNotifyMessage SendNotifyMessageW
#define CallWindowProc CallWindowProcW
#define DefWindowProc DefWindowProcW
typedef WNDCLASSW WNDCLASS;
typedef CREATESTRUCTW CREATESTRUCT;
