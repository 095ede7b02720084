// The display-driver interface between GWES and a display driver: records, the entry table a
// driver fills, and the engine callbacks GWES hands it.
#pragma once

#include <ce/escape.h>
#include <ce/types.h>

// Fixes the binary contract between GWES and a display driver module. GWES calls the module's
// DrvEnableDriver with a table size, a DRVENABLEDATA to fill and the ENGCALLBACKS. It then creates
// the device through DrvEnablePDEV and its surface through DrvEnableSurface, and passes the
// resulting handles and records to the drawing entries. Clips, paths, palettes and brushes are
// read back through the callbacks rather than from the records alone. Field order and size are
// part of the contract, so records that grew between system versions gain fields only at the end.
typedef ULONG FLONG;
typedef ULONG ROP4;
typedef ULONG MIX;
typedef LONG FIX; // 28.4 fixed point
typedef void* DHPDEV;
typedef void* DHSURF;
typedef HANDLE HSURF;
typedef HANDLE HDEV;
typedef HANDLE HBITMAP;
typedef HANDLE HPALETTE;

// Coordinates count sixteenths of a pixel: 24 is 1.5 pixels, and a whole pixel n is stored as n *
// 16.
struct POINTFIX {
    FIX x;
    FIX y;
};
struct RECTFX {
    FIX xLeft, yTop, xRight, yBottom;
};

// Bitmap format codes.
#define BMF_1BPP 1u
#define BMF_4BPP 2u
#define BMF_8BPP 3u
#define BMF_16BPP 4u
#define BMF_24BPP 5u
#define BMF_32BPP 6u
// Format codes do not rise with depth: 9 means 2 bits while 6 means 32, so convert a code before
// comparing depths.
#define BMF_2BPP 9u

// Each format code with its bits per pixel; a code or depth not listed has no format (0).
struct DdiFormatDepth {
    ULONG format;
    ULONG bpp;
};
// Both lookups below scan this one table. Each code and each depth occurs once, which keeps the
// two functions inverse to each other; a new row must preserve that.
inline constexpr DdiFormatDepth kDdiFormatDepths[] = {
    {BMF_1BPP, 1},   {BMF_2BPP, 2},   {BMF_4BPP, 4},   {BMF_8BPP, 8},
    {BMF_16BPP, 16}, {BMF_24BPP, 24}, {BMF_32BPP, 32},
};
// For 16 the scan passes the rows for 1, 2, 4 and 8 and returns BMF_16BPP (4); 15 matches no row
// and gives 0, which no format code uses.
constexpr ULONG DdiFormatOfBpp(ULONG bpp) {
    for (const DdiFormatDepth& row : kDdiFormatDepths)
        if (row.bpp == bpp) return row.format;
    return 0;
}
// Code 9 gives 2 and code 7 gives 0. Check for 0 before deriving a row size from the result.
constexpr ULONG DdiBppOfFormat(ULONG format) {
    for (const DdiFormatDepth& row : kDdiFormatDepths)
        if (row.format == format) return row.bpp;
    return 0;
}

// Bits for SURFOBJ's fjBitmap, a number space apart from the format codes despite the shared
// prefix: BMF_TOPDOWN has the same value as BMF_1BPP.
#define BMF_TOPDOWN 0x0001u
#define BMF_NOZEROINIT 0x0002u
#define BMF_DONTCACHE 0x0004u
#define BMF_USERMEM 0x0008u

#define STYPE_BITMAP 0
#define STYPE_DEVICE 1
#define STYPE_DEVBITMAP 3

// The drawing entries receive their targets and sources as this record. It fills 52 bytes with
// 32-bit pointers, so inserting or reordering a field breaks compiled drivers.
struct SURFOBJ {
    DHSURF dhsurf;
    HSURF hsurf;
    DHPDEV dhpdev;
    HDEV hdev;
    SIZEL sizlBitmap;
    ULONG cjBits;
    PVOID pvBits;
    // Address of the top row, with row y at pvScan0 + y * lDelta. In a bottom-up bitmap lDelta is
    // negative: with 3 rows of 8 bytes, pvScan0 is pvBits + 16, lDelta is -8, and row 2 lies at
    // pvBits.
    PVOID pvScan0;
    LONG lDelta;
    ULONG iUniq;
    ULONG iBitmapFormat;
    USHORT iType;
    USHORT fjBitmap;
};

// Clip complexity.
#define DC_TRIVIAL 0
// With DC_RECT, clipping to rclBounds is enough; DC_COMPLEX means the region's rectangles must be
// enumerated through the CLIPOBJ callbacks.
#define DC_RECT 1
#define DC_COMPLEX 3
#define FC_RECT 1
#define FC_RECT4 2
#define FC_COMPLEX 3
#define TC_RECTANGLES 0
#define CT_RECTANGLES 0L
// Enumeration order, which matters when source and target overlap on one surface. Bit 0 means
// leftward and bit 1 upward, so CD_LEFTUP is 1 + 2; CD_ANY leaves the order open.
#define CD_RIGHTDOWN 0
#define CD_LEFTDOWN 1
#define CD_RIGHTUP 2
#define CD_LEFTUP 3
#define CD_ANY 4

struct CLIPOBJ {
    ULONG iUniq;
    RECTL rclBounds;
    BYTE iDComplexity;
    BYTE iFComplexity;
    BYTE iMode;
    BYTE fjOptions;
};

// Header of a variable-length batch: c says how many rectangles really follow, and arcl[1] only
// marks their start. A buffer for 20 rectangles needs 4 + 20 * 16 = 324 bytes.
struct ENUMRECTS {
    ULONG c;
    RECTL arcl[1];
};

// Colour translation: flXlate bits and palette types.
#define XO_TRIVIAL 0x00000001u
#define XO_TABLE 0x00000002u
#define XO_TO_MONO 0x00000004u
#define PAL_INDEXED 0x00000001u
#define PAL_BITFIELDS 0x00000002u
#define PAL_RGB 0x00000004u
#define PAL_BGR 0x00000008u
// Selectors for the WHICH argument of XLATEOBJ_cGetPalette, not flXlate bits, although their
// values equal XO_TRIVIAL and XO_TABLE.
#define XO_SRCPALETTE 1u
#define XO_DESTPALETTE 2u

// With XO_TABLE, a source pixel of value i becomes pulXlate[i], for i below cEntries. With
// XO_TRIVIAL, pixel values pass through unchanged.
struct XLATEOBJ {
    ULONG iUniq;
    FLONG flXlate;
    USHORT iSrcType;
    USHORT iDstType;
    ULONG cEntries;
    ULONG* pulXlate;
};

struct BRUSHOBJ {
    ULONG iSolidColor; // 0xFFFFFFFF: a pattern brush, realised through pvRbrush
    PVOID pvRbrush;
    FLONG flColorType;
};

// DrvAnyBlt's blit flags. With DDI_BLT_TRANSPARENT the brush's iSolidColor is a colour key in the
// source's format: source pixels of that raw value are left out, the others copied.
#define DDI_BLT_NORMAL 0x00000001u
#define DDI_BLT_TRANSPARENT 0x00000004u

// DrvFillPath's options: the even-odd or the winding rule.
#define FP_ALTERNATEMODE 0x00000001u
#define FP_WINDINGMODE 0x00000002u

#define PO_BEZIERS 0x00000001u
#define PO_ELLIPSE 0x00000002u
// Holds no points itself: a driver calls PATHOBJ_vEnumStart, then PATHOBJ_bEnum for each PATHDATA
// batch.
struct PATHOBJ {
    FLONG fl;
    ULONG cCurves;
};

// One figure may span several batches, so its beginning and end are flagged separately. With
// PD_BEZIERS the points come in threes after the starting point: a batch with PD_BEGINSUBPATH and
// 7 points is a start and two curves.
#define PD_BEGINSUBPATH 0x00000001u
#define PD_ENDSUBPATH 0x00000002u
#define PD_RESETSTYLE 0x00000004u
#define PD_CLOSEFIGURE 0x00000008u
#define PD_BEZIERS 0x00000010u
struct PATHDATA {
    FLONG flags;
    ULONG count;
    POINTFIX* pptfx;
};

struct PALOBJ {
    ULONG ulReserved;
};

// No callback in ENGCALLBACKS takes this record, so a driver can only treat it as opaque.
struct XFORMOBJ {
    ULONG ulReserved;
};

struct LINEATTRS {
    FLONG fl;
    ULONG iJoin;
    ULONG iEndCap;
    LONG elWidth;
    LONG eMiterLimit;
    ULONG cstyle;
    LONG* pstyle;
    LONG elStyleState;
};

// Channels are 16 bits wide with the 8-bit intensity in the high byte: 0x8000 corresponds to 0x80.
struct TRIVERTEX {
    LONG x;
    LONG y;
    USHORT Red;
    USHORT Green;
    USHORT Blue;
    USHORT Alpha;
};
// Both fields are indexes into the vertex array, not coordinates, and must be below the vertex
// count. Two separate rectangles can use {0, 1} and {2, 3} over four vertices.
struct GRADIENT_RECT {
    ULONG UpperLeft;
    ULONG LowerRight;
};
#define GRADIENT_FILL_RECT_H 0x00000000u
#define GRADIENT_FILL_RECT_V 0x00000001u

struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};
#define AC_SRC_OVER 0x00
// The source carries its own alpha, with its colour channels already multiplied by it. Without
// this flag only SourceConstantAlpha weighs the pixels: at 51, source 200 over target 100 gives 40
// + 80 = 120.
#define AC_SRC_ALPHA 0x01
struct BLENDOBJ {
    BLENDFUNCTION BlendFunction;
};

// Mode, device capabilities and device information.
#define CCHDEVICENAME 32
#define CCHFORMNAME 32
#define DM_DISPLAYORIENTATION 0x00800000u
#define DM_LOGPIXELS 0x00020000u
#define DM_BITSPERPEL 0x00040000u
#define DM_PELSWIDTH 0x00080000u
#define DM_PELSHEIGHT 0x00100000u
#define DM_DISPLAYFLAGS 0x00200000u
#define DM_DISPLAYFREQUENCY 0x00400000u
#define DMDO_0 0
// The codes other than DMDO_0 are single bits, so a set of rotations fits a mask: 1 + 2 + 4 covers
// 90, 180 and 270. The angle is not code * 90, as DMDO_270 is 4.
#define DMDO_90 1
#define DMDO_180 2
#define DMDO_270 4

// dmFields tells which members carry meaning, through the DM_ bits, and dmSize tells how much of
// the record is present; check both before reading a late field such as dmDisplayOrientation.
struct DEVMODEW {
    WCHAR dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    SHORT dmOrientation;
    SHORT dmPaperSize;
    SHORT dmPaperLength;
    SHORT dmPaperWidth;
    SHORT dmScale;
    SHORT dmCopies;
    SHORT dmDefaultSource;
    SHORT dmPrintQuality;
    SHORT dmColor;
    SHORT dmDuplex;
    SHORT dmYResolution;
    SHORT dmTTOption;
    SHORT dmCollate;
    WCHAR dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmDisplayOrientation; // present from system version 4.0 (dmSize 192)
};
// The record's size as systems before 4.0 know it; the field offsets are those of the full record.
#define DEVMODEW_SIZE_3 188u
#define DEVMODEW_SIZE_4 192u

#define RC_PALETTE 0x0100u
#define GCAPS_CAN_ROTATE 0x00000200u

// Reaches DrvEnablePDEV as a plain ULONG array with its size in bytes. A driver must not write
// beyond that size, since an older caller's buffer ends before flShadeBlend.
struct GDIINFO {
    ULONG ulVersion;
    ULONG ulTechnology;
    ULONG ulHorzSize;
    ULONG ulVertSize;
    ULONG ulHorzRes;
    ULONG ulVertRes;
    ULONG cBitsPixel;
    ULONG cPlanes;
    ULONG ulNumColors;
    ULONG flRaster;
    ULONG ulLogPixelsX;
    ULONG ulLogPixelsY;
    ULONG flTextCaps;
    ULONG ulDACRed;
    ULONG ulDACGreen;
    ULONG ulDACBlue;
    ULONG ulAspectX;
    ULONG ulAspectY;
    ULONG ulAspectXY;
    LONG xStyleStep;
    LONG yStyleStep;
    LONG denStyleStep;
    POINTL ptlPhysOffset;
    SIZEL szlPhysSize;
    ULONG ulNumPalReg;
    ULONG ulDevicePelsDPI;
    ULONG ulPrimaryOrder;
    ULONG ulHTPatternSize;
    ULONG ulHTOutputFormat;
    ULONG flHTFlags;
    ULONG ulVRefresh;
    ULONG ulBltAlignment;
    ULONG ulPanningHorzRes;
    ULONG ulPanningVertRes;
    ULONG flShadeBlend; // present from system version 5.0 (148 bytes)
};
#define GDIINFO_SIZE_4 144u
#define GDIINFO_SIZE_5 148u

#define LF_FACESIZE 32
struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};

struct DEVINFO {
    FLONG flGraphicsCaps;
    LOGFONTW lfDefaultFont;
    LOGFONTW lfAnsiVarFont;
    LOGFONTW lfAnsiFixFont;
    ULONG cFonts;
    ULONG iDitherFormat;
    USHORT cxDither;
    USHORT cyDither;
    HPALETTE hpalDefault;
    ULONG flGraphicsCaps2;
};
// Ends just after hpalDefault: 4 + 3 * 92 + 4 + 4 + 2 + 2 + 4 = 296 with 32-bit handles.
// flGraphicsCaps2 lies beyond it.
#define DEVINFO_COPY_SIZE 296u

// The entries a driver's DrvEnableDriver writes into GWES's table.
typedef DHPDEV (*PFN_DrvEnablePDEV)(DEVMODEW* mode, LPWSTR log_address, ULONG patterns,
                                    HSURF* pattern_surfaces, ULONG caps_size, ULONG* gdi_info,
                                    ULONG dev_info_size, DEVINFO* dev_info, HDEV device, LPWSTR device_name,
                                    HANDLE driver);
typedef void (*PFN_DrvDisablePDEV)(DHPDEV pdev);
typedef HSURF (*PFN_DrvEnableSurface)(DHPDEV pdev);
typedef void (*PFN_DrvDisableSurface)(DHPDEV pdev);
typedef HBITMAP (*PFN_DrvCreateDeviceBitmap)(DHPDEV pdev, SIZEL size, ULONG format);
typedef void (*PFN_DrvDeleteDeviceBitmap)(DHSURF surface);
// Builds the driver's form of a pattern brush in memory from BRUSHOBJ_pvAllocRbrush; drawing
// entries later fetch it with BRUSHOBJ_pvGetRbrush.
typedef BOOL (*PFN_DrvRealizeBrush)(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask,
                                    XLATEOBJ* xlate, ULONG hatch);
typedef BOOL (*PFN_DrvStrokePath)(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                                  BRUSHOBJ* brush, POINTL* brush_origin, LINEATTRS* line, MIX mix);
typedef BOOL (*PFN_DrvFillPath)(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                                POINTL* brush_origin, MIX mix, FLONG options);
typedef BOOL (*PFN_DrvPaint)(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brush_origin, MIX mix);
// The low byte of ROP4 applies where the mask is 1 and the next byte where it is 0: 0xCCCC copies
// everywhere, 0xAACC leaves the target alone where the mask is 0.
typedef BOOL (*PFN_DrvBitBlt)(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                              RECTL* target_rect, POINTL* source_point, POINTL* mask_point, BRUSHOBJ* brush,
                              POINTL* brush_origin, ROP4 rop4);
typedef BOOL (*PFN_DrvCopyBits)(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                                RECTL* target_rect, POINTL* source_point);
typedef BOOL (*PFN_DrvAnyBlt)(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                              POINTL* halftone_origin, RECTL* target_rect, RECTL* source_rect,
                              POINTL* mask_point, BRUSHOBJ* brush, POINTL* brush_origin, ROP4 rop4,
                              ULONG mode, ULONG blt_flags);
typedef BOOL (*PFN_DrvTransparentBlt)(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                                      RECTL* target_rect, RECTL* source_rect, ULONG transparent);
typedef BOOL (*PFN_DrvSetPalette)(DHPDEV pdev, PALOBJ* palette, FLONG flags, ULONG start, ULONG colors);
typedef ULONG (*PFN_DrvSetPointerShape)(SURFOBJ* surface, SURFOBJ* mask, SURFOBJ* color, XLATEOBJ* xlate,
                                        LONG x_hot, LONG y_hot, LONG x, LONG y, RECTL* bounds, FLONG flags);
typedef void (*PFN_DrvMovePointer)(SURFOBJ* surface, LONG x, LONG y, RECTL* bounds);
typedef ULONG (*PFN_DrvGetModes)(HANDLE driver, ULONG size, DEVMODEW* modes);
typedef ULONG (*PFN_DrvRealizeColor)(USHORT destination_type, ULONG entries, ULONG* palette, ULONG rgb);
typedef ULONG* (*PFN_DrvGetMasks)(DHPDEV pdev);
typedef ULONG (*PFN_DrvUnrealizeColor)(USHORT source_type, ULONG entries, ULONG* palette, ULONG realized);
typedef BOOL (*PFN_DrvContrastControl)(DHPDEV pdev, ULONG command, ULONG* value);
typedef void (*PFN_DrvPowerHandler)(DHPDEV pdev, BOOL off);
typedef BOOL (*PFN_DrvStartDoc)(SURFOBJ* surface, LPWSTR name, DWORD job);
typedef BOOL (*PFN_DrvEndDoc)(SURFOBJ* surface, FLONG flags);
typedef BOOL (*PFN_DrvStartPage)(SURFOBJ* surface);
// The meaning of IN_SIZE depends on the escape: DRVESC_SETSCREENROTATION passes the rotation code
// there, so it cannot be taken as a buffer length before the code is examined.
typedef ULONG (*PFN_DrvEscape)(DHPDEV pdev, SURFOBJ* surface, ULONG escape, ULONG in_size, PVOID in,
                               ULONG out_size, PVOID out);
typedef BOOL (*PFN_DrvGradientFill)(SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* vertices,
                                    ULONG vertex_count, PVOID mesh, ULONG mesh_count, RECTL* bounds,
                                    POINTL* dither_origin, ULONG mode);
typedef BOOL (*PFN_DrvAlphaBlend)(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                                  RECTL* target_rect, RECTL* source_rect, BLENDOBJ* blend);

// The offsets hold for 32-bit pointers. GWES finds entries by position, so the order is fixed, and
// a driver may fill only those that fit in the table size it was given.
struct DRVENABLEDATA {
    PFN_DrvEnablePDEV DrvEnablePDEV;                 // 0x00
    PFN_DrvDisablePDEV DrvDisablePDEV;               // 0x04
    PFN_DrvEnableSurface DrvEnableSurface;           // 0x08
    PFN_DrvDisableSurface DrvDisableSurface;         // 0x0C
    PFN_DrvCreateDeviceBitmap DrvCreateDeviceBitmap; // 0x10
    PFN_DrvDeleteDeviceBitmap DrvDeleteDeviceBitmap; // 0x14
    PFN_DrvRealizeBrush DrvRealizeBrush;             // 0x18
    PFN_DrvStrokePath DrvStrokePath;                 // 0x1C
    PFN_DrvFillPath DrvFillPath;                     // 0x20
    PFN_DrvPaint DrvPaint;                           // 0x24
    PFN_DrvBitBlt DrvBitBlt;                         // 0x28
    PFN_DrvCopyBits DrvCopyBits;                     // 0x2C
    PFN_DrvAnyBlt DrvAnyBlt;                         // 0x30
    PFN_DrvTransparentBlt DrvTransparentBlt;         // 0x34
    PFN_DrvSetPalette DrvSetPalette;                 // 0x38
    PFN_DrvSetPointerShape DrvSetPointerShape;       // 0x3C
    PFN_DrvMovePointer DrvMovePointer;               // 0x40
    PFN_DrvGetModes DrvGetModes;                     // 0x44
    PFN_DrvRealizeColor DrvRealizeColor;             // 0x48
    PFN_DrvGetMasks DrvGetMasks;                     // 0x4C
    PFN_DrvUnrealizeColor DrvUnrealizeColor;         // 0x50
    PFN_DrvContrastControl DrvContrastControl;       // 0x54
    PFN_DrvPowerHandler DrvPowerHandler;             // 0x58
    PFN_DrvStartDoc DrvStartDoc;                     // 0x5C
    PFN_DrvEndDoc DrvEndDoc;                         // 0x60
    PFN_DrvStartPage DrvStartPage;                   // 0x64
    PFN_DrvEscape DrvEscape;                         // 0x68
    PFN_DrvGradientFill DrvGradientFill;             // 0x6C, tables of 112 bytes and more
    PFN_DrvAlphaBlend DrvAlphaBlend;                 // 0x70, tables of 116 bytes and more
};
// 27 entries of 4 bytes, ending with DrvEscape; the next two sizes each add one entry.
#define DRVENABLEDATA_SIZE_2 108u
#define DRVENABLEDATA_SIZE_4 112u
#define DRVENABLEDATA_SIZE_5 116u

#define DDI_ENGINE_VERSION_5 0x00050001u
#define DDI_ENGINE_VERSION_4 0x00040001u
#define DDI_ENGINE_VERSION_2 0x00020001u

// The engine callbacks GWES passes to DrvEnableDriver, in this order.
struct ENGCALLBACKS {
    // Called by order, not by name, so a new callback can only go at the end.
    PVOID (*BRUSHOBJ_pvAllocRbrush)(BRUSHOBJ* brush, ULONG size);
    PVOID (*BRUSHOBJ_pvGetRbrush)(BRUSHOBJ* brush);
    ULONG (*CLIPOBJ_cEnumStart)(CLIPOBJ* clip, BOOL all, ULONG type, ULONG direction, ULONG limit);
    // SIZE is the buffer's length in bytes and RECTS points to an ENUMRECTS. FALSE means no
    // further batch, but the one just returned still counts, so a loop must draw it before testing
    // the result.
    BOOL (*CLIPOBJ_bEnum)(CLIPOBJ* clip, ULONG size, ULONG* rects);
    ULONG (*PALOBJ_cGetColors)(PALOBJ* palette, ULONG start, ULONG count, ULONG* colors);
    void (*PATHOBJ_vEnumStart)(PATHOBJ* path);
    // As with CLIPOBJ_bEnum, the batch delivered together with FALSE is still to be drawn.
    BOOL (*PATHOBJ_bEnum)(PATHOBJ* path, PATHDATA* data);
    void (*PATHOBJ_vGetBounds)(PATHOBJ* path, RECTFX* bounds);
    ULONG (*XLATEOBJ_cGetPalette)(XLATEOBJ* xlate, ULONG which, ULONG count, ULONG* palette);
    // Wraps the driver's own surface handle in an engine surface; DrvEnableSurface returns such a
    // handle, and EngDeleteSurface releases it.
    HSURF (*EngCreateDeviceSurface)(DHSURF surface, SIZEL size, ULONG format);
    BOOL (*EngDeleteSurface)(HSURF surface);
    HBITMAP (*EngCreateDeviceBitmap)(DHSURF surface, SIZEL size, ULONG format);
    HPALETTE (*EngCreatePalette)(ULONG mode, ULONG count, ULONG* colors, FLONG red, FLONG green, FLONG blue);
};
typedef ENGCALLBACKS* PENGCALLBACKS;

// Exports of a display driver module.
typedef BOOL (*PFN_DisplayInit)(LPCWSTR instance, DWORD monitors);
// TABLE_SIZE is in bytes and limits what may be written to TABLE: at 108, storing DrvGradientFill
// would run past its end.
typedef BOOL (*PFN_DrvEnableDriver)(ULONG engine_version, ULONG table_size, DRVENABLEDATA* table,
                                    PENGCALLBACKS callbacks);
typedef ULONG (*PFN_HALInit)(PVOID hal_info, BOOL reset, DWORD mode_index);

static_assert(sizeof(CLIPOBJ) == 24);
static_assert(sizeof(DEVMODEW) == DEVMODEW_SIZE_4 &&
              offsetof(DEVMODEW, dmDisplayOrientation) == DEVMODEW_SIZE_3);
static_assert(sizeof(GDIINFO) == GDIINFO_SIZE_5 && offsetof(GDIINFO, flShadeBlend) == GDIINFO_SIZE_4);
static_assert(sizeof(LOGFONTW) == 92);
static_assert(sizeof(TRIVERTEX) == 16);
#if UINTPTR_MAX == 0xFFFFFFFFu
// Checked only for 32-bit builds, because these records contain pointers or handles whose width
// changes their layout.
static_assert(sizeof(SURFOBJ) == 52);
static_assert(sizeof(XLATEOBJ) == 20 && offsetof(XLATEOBJ, flXlate) == 4);
static_assert(sizeof(DEVINFO) >= DEVINFO_COPY_SIZE);
static_assert(sizeof(DRVENABLEDATA) == DRVENABLEDATA_SIZE_5);
static_assert(offsetof(DRVENABLEDATA, DrvEscape) == 0x68 && offsetof(DRVENABLEDATA, DrvAlphaBlend) == 0x70);
static_assert(sizeof(ENGCALLBACKS) == 52);
#endif
