// "msctls_trackbar32": a thumb on a horizontal channel between a minimum and a maximum. A drag
// sends WM_HSCROLL with TB_THUMBTRACK while the thumb moves, TB_THUMBPOSITION where it is let
// go and TB_ENDTRACK; taps on the channel and keys send the page and line codes, then
// TB_ENDTRACK. wparam carries the code in its low word (and the thumb's position in the high
// word for the thumb codes), lparam the trackbar.
#pragma once

#include <ce/window.h>

#define TRACKBAR_CLASS u"msctls_trackbar32"

#define TBS_AUTOTICKS 0x0001u
#define TBS_HORZ 0x0000u

#define TBM_GETPOS (WM_USER + 0)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)      // wparam: redraw; lparam: the position (kept in the range)
#define TBM_SETRANGE (WM_USER + 6)    // wparam: redraw; lparam: MAKELONG(minimum, maximum)
#define TBM_SETRANGEMIN (WM_USER + 7) // wparam: redraw; lparam: the minimum
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_SETPAGESIZE (WM_USER + 21) // the previous page size
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)

#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8
