// The client API: single fields of the running configuration, the driver's escapes one call each,
// the work area after a mode change, and the settings and help launchers.
#pragma once

#include "config/configuration.h"

#include <ce/gdi.h>
#include <ce/types.h>

struct LXWindowRects;

// Fields of the running configuration. Getters: 0 when it cannot be read or every out pointer is
// null. Setters apply with FLAGS (the warnings) and reset allowed.
CEAPI BOOL LXGetResolution(DWORD display, DWORD* width, DWORD* height);
CEAPI BOOL LXSetResolution(DWORD display, DWORD width, DWORD height, DWORD flags);
CEAPI BOOL LXGetOrientation(DWORD display, DWORD* angle);
CEAPI BOOL LXSetOrientation(DWORD display, DWORD angle, DWORD flags);
CEAPI BOOL LXGetZoom(DWORD display, LONG* x, LONG* y);
CEAPI BOOL LXSetZoom(DWORD display, LONG x, LONG y, DWORD flags);
CEAPI BOOL LXGetDarken(DWORD display, DWORD* value);
CEAPI BOOL LXSetDarken(DWORD display, DWORD value, DWORD flags);
CEAPI BOOL LXGetOptions(DWORD display, DWORD* bits);
CEAPI BOOL LXSetOptions(DWORD display, DWORD bits, DWORD flags);
CEAPI BOOL LXGetTodayScreenZoom(DWORD* value);
CEAPI BOOL LXSetTodayScreenZoom(DWORD value, DWORD flags);
CEAPI BOOL LXGetScrollBarZoom(DWORD* value);
CEAPI BOOL LXSetScrollBarZoom(DWORD value, DWORD flags);
CEAPI BOOL LXGetPreserveOnSoftReset();
CEAPI BOOL LXSetPreserveOnSoftReset();
CEAPI double LXGetAspectRatio(DWORD display);

// One escape each, to the driver GWES draws with; only for displays 1 and 3.
CEAPI int LXExtEscape(DWORD display, int code, int in_size, LPCSTR in, int out_size, LPSTR out);
CEAPI HDC LXGetDC(DWORD display);
CEAPI int LXReleaseDC(DWORD display, HDC dc);
CEAPI BOOL LXSetZoomAtNextTouch(DWORD display, LONG x, LONG y);
CEAPI BOOL LXGetOnscreenControlRect(DWORD display, RECT* rect);
CEAPI BOOL LXSetOnscreenControlPos(DWORD display, POINT point);
CEAPI BOOL LXGetViewWindowRect(DWORD display, RECT* rect);
CEAPI BOOL LXSetViewWindowPos(DWORD display, const POINT* point);
CEAPI DWORD LXGetCursor();
CEAPI DWORD LXSetCursor(DWORD cursor);
CEAPI BOOL LXGetCursorPos(LONG* x, LONG* y);
CEAPI BOOL LXSetCursorPos(LONG x, LONG y);
CEAPI BOOL LXOffsetCursorPos(LONG dx, LONG dy);

// Fits the work area and the recorded top-level windows RECTS to the running virtual screen.
CEAPI BOOL LXResizeWorkArea(DWORD display, LXWindowRects* rects);

CEAPI BOOL LXOpenSettingsDialog();
CEAPI BOOL LXCloseSettingsDialog();
CEAPI BOOL LXShowHelpTopic(LPCWSTR topic);
