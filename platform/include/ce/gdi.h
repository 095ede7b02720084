// GDI: device contexts, bitmaps, brushes, pens, fonts, regions and drawing. Every drawing call
// reaches the display driver's table with DDI records (ce/ddi.h).
//
// Colours crossing GDI and the DDI: a COLORREF is 0x00BBGGRR; palette entries (PALOBJ_cGetColors,
// XLATEOBJ_cGetPalette of an indexed palette, EngCreatePalette with PAL_INDEXED) use the same
// order, red in the low byte. A bit-field palette answers XLATEOBJ_cGetPalette with its three
// masks, red, green, blue. 24- and 32-bit formats are bit fields 0xFF0000, 0xFF00, 0xFF.
#pragma once

#include <ce/ddi.h>
#include <ce/types.h>

typedef HANDLE HGDIOBJ;
typedef HANDLE HBRUSH;
typedef HANDLE HPEN;
typedef HANDLE HFONT;
typedef HANDLE HRGN;

#define CLR_INVALID 0xFFFFFFFFu
#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)
#define GDI_ERROR 0xFFFFFFFFu

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_PALETTE 15

// Object types (GetObjectType, GetCurrentObject).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// Raster operations: a ROP3 code in bits 16..23 (with its index of operations below).
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
#define PATCOPY 0x00F00021u
#define PATPAINT 0x00FB0A09u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u
// MaskBlt: FORE applies where the mask is 1, BACK where it is 0.
#define MAKEROP4(fore, back) ((DWORD)((((back) << 8) & 0xFF000000u) | (fore)))

// Line mixes (SetROP2).
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// Polygon fill modes (also the DDI's fill-path options).
#define ALTERNATE 1
#define WINDING 2

// Stretch modes.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

// Pens and brushes.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_NULL 5
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_PATTERN 3
#define BS_DIBPATTERNPT 6

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth; // x is the width; y is not used
    COLORREF lopnColor;
};
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    LONG lbHatch;
};

// Fonts.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_NORMAL 400
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define ANSI_CHARSET 0

// Bitmaps.
#define BI_RGB 0u
#define BI_BITFIELDS 3u
#define DIB_RGB_COLORS 0u
#define DIB_PAL_COLORS 1u

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // positive: bottom-up rows; negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
// With BI_BITFIELDS, bmiColors holds the red, green and blue masks as three DWORDs.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

// Regions.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
#define RDH_RECTANGLES 1

struct RGNDATAHEADER {
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
};
struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1]; // nCount RECTs
};

// Text.
#define ETO_OPAQUE 0x0002u
#define ETO_CLIPPED 0x0004u
#define DT_TOP 0x00000000u
#define DT_LEFT 0x00000000u
#define DT_CENTER 0x00000001u
#define DT_RIGHT 0x00000002u
#define DT_VCENTER 0x00000004u
#define DT_BOTTOM 0x00000008u
#define DT_SINGLELINE 0x00000020u
#define DT_NOCLIP 0x00000100u
#define DT_CALCRECT 0x00000400u
#define DT_NOPREFIX 0x00000800u

// GetDeviceCaps.
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define DT_RASDISPLAY 1
#define RC_BITBLT 0x0001u
#define RC_STRETCHBLT 0x0800u

// Device contexts. GetDC(NULL) is the screen; window DCs come with the window manager.
CEAPI HDC GetDC(HWND window);
CEAPI int ReleaseDC(HWND window, HDC dc);
CEAPI HDC CreateCompatibleDC(HDC dc);
// A device context on a second display driver (DRIVER: its file name); GWES loads and enables it
// as another display beside the screen. Null when the driver cannot be loaded or enabled.
CEAPI HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* mode);
CEAPI BOOL DeleteDC(HDC dc);
CEAPI int GetDeviceCaps(HDC dc, int index);
CEAPI int ExtEscape(HDC dc, int escape, int in_size, LPCSTR in, int out_size, LPSTR out);

// Objects.
CEAPI HGDIOBJ GetStockObject(int object);
CEAPI HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
CEAPI BOOL DeleteObject(HGDIOBJ object);
CEAPI int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
CEAPI DWORD GetObjectType(HGDIOBJ object);
CEAPI HGDIOBJ GetCurrentObject(HDC dc, UINT type);
CEAPI HBRUSH CreateSolidBrush(COLORREF colour);
CEAPI HBRUSH CreatePatternBrush(HBITMAP bitmap);
CEAPI HPEN CreatePen(int style, int width, COLORREF colour);
CEAPI HFONT CreateFontIndirectW(const LOGFONTW* font);
// The system's three fonts as GWES read them at start-up, for the device's own software that
// draws menus and bars. FALSE (ERROR_INVALID_PARAMETER) for another WHICH or a null FONT.
#define SYSFONT_SYSTEM 0
#define SYSFONT_POPUP_MENU 1
#define SYSFONT_MENU_BAR 2
CEAPI BOOL GetSystemFontW(int which, LOGFONTW* font);

// Bitmaps.
CEAPI HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
CEAPI HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
CEAPI HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                               DWORD offset);

// Attributes.
CEAPI COLORREF SetTextColor(HDC dc, COLORREF colour);
CEAPI COLORREF GetTextColor(HDC dc);
CEAPI COLORREF SetBkColor(HDC dc, COLORREF colour);
CEAPI COLORREF GetBkColor(HDC dc);
CEAPI int SetBkMode(HDC dc, int mode);
CEAPI int GetBkMode(HDC dc);
CEAPI int SetROP2(HDC dc, int mode);
CEAPI int GetROP2(HDC dc);
CEAPI int SetPolyFillMode(HDC dc, int mode);
CEAPI int SetStretchBltMode(HDC dc, int mode);
CEAPI BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous);

// Regions and clipping.
CEAPI HRGN CreateRectRgn(int left, int top, int right, int bottom);
CEAPI HRGN CreateRectRgnIndirect(const RECT* rect);
CEAPI int CombineRgn(HRGN target, HRGN a, HRGN b, int mode);
CEAPI int GetRgnBox(HRGN region, LPRECT box);
CEAPI DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data);
CEAPI BOOL PtInRegion(HRGN region, int x, int y);
CEAPI int SelectClipRgn(HDC dc, HRGN region);
CEAPI int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
CEAPI int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
CEAPI int GetClipBox(HDC dc, LPRECT box);

// Fills and blits.
CEAPI BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
CEAPI int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
CEAPI BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
CEAPI BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                  DWORD rop);
CEAPI BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                      int source_width, int source_height, DWORD rop);
CEAPI BOOL MaskBlt(HDC dc, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                   HBITMAP mask, int mask_x, int mask_y, DWORD rop4);
// SOURCE is a DC or a bitmap; pixels of TRANSPARENT colour are left out.
CEAPI BOOL TransparentImage(HDC dc, int x, int y, int width, int height, HANDLE source, int source_x,
                            int source_y, int source_width, int source_height, COLORREF transparent);
CEAPI BOOL TransparentBlt(HDC dc, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                          int source_width, int source_height, UINT transparent);
CEAPI BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertex_count, PVOID mesh, ULONG mesh_count,
                        ULONG mode);
CEAPI BOOL AlphaBlend(HDC dc, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                      int source_width, int source_height, BLENDFUNCTION blend);
CEAPI COLORREF GetPixel(HDC dc, int x, int y);
CEAPI COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);

// Lines.
CEAPI BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
CEAPI BOOL LineTo(HDC dc, int x, int y);
CEAPI BOOL Polyline(HDC dc, const POINT* points, int count);
CEAPI BOOL Polygon(HDC dc, const POINT* points, int count);

// Text, drawn at its top-left corner.
CEAPI BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                       const int* advances);
// Lines end at "\n" unless DT_SINGLELINE; "&" marks the next character (underlined) unless
// DT_NOPREFIX. COUNT -1: TEXT ends at its terminator. The result is the height of the text.
CEAPI int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
CEAPI BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);

// The metrics of the font selected into a DC, in pixels.
struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
typedef TEXTMETRICW* LPTEXTMETRICW;
static_assert(sizeof(TEXTMETRICW) == 60);
CEAPI BOOL GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics);

// Font families. Each font enumerated comes as an ENUMLOGFONTW (its LOGFONTW first) with its
// metrics and type.
#define RASTER_FONTTYPE 0x0001u
#define DEVICE_FONTTYPE 0x0002u
#define TRUETYPE_FONTTYPE 0x0004u
#define LF_FULLFACESIZE 64
struct ENUMLOGFONTW {
    LOGFONTW elfLogFont;
    WCHAR elfFullName[LF_FULLFACESIZE];
    WCHAR elfStyle[LF_FACESIZE];
};
static_assert(sizeof(ENUMLOGFONTW) == 284);
typedef int(CALLBACK* FONTENUMPROCW)(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type,
                                     LPARAM param);
// Without FAMILY: one font of each family the screen has. With it (the case does not matter):
// each font of that family, its styles for a TrueType family and its heights for a raster one.
// PROC returning 0 stops the enumeration. The result is PROC's last value, 1 when nothing was
// enumerated, 0 with the last error set when DC is not a device context.
CEAPI int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM param);

#define GetObject GetObjectW
#define CreateFontIndirect CreateFontIndirectW
#define EnumFontFamilies EnumFontFamiliesW
typedef ENUMLOGFONTW ENUMLOGFONT;
#define ExtTextOut ExtTextOutW
#define DrawText DrawTextW
#define GetTextExtentPoint32 GetTextExtentPoint32W
#define GetTextMetrics GetTextMetricsW
typedef TEXTMETRICW TEXTMETRIC;

static_assert(sizeof(LOGPEN) == 16 && sizeof(LOGBRUSH) == 12);
static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(RGBQUAD) == 4 && sizeof(BITMAPINFO) == 44);
static_assert(sizeof(RGNDATAHEADER) == 32);
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(BITMAP) == 24);
static_assert(sizeof(DIBSECTION) == 84);
#endif
