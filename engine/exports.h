// The exports of HLXVideo.dll that reach a driver object. Each takes the object first and then
// exactly the arguments of the display-driver entry of the same name.
#pragma once

#include <config/options.h>

#include <ce/ddi.h>

// Only pointers to the object cross these exports, so a caller needs no definition of the class
// and does not depend on its layout.
class CLXVideoDriver;

// The input interposers' table of callbacks; SIZE is set by the caller to at least 24.
struct LXVideoCallbacks {
    // Has to be set before LXGetVideoCallbacks is called, which reads it as the room available and
    // does not update it.
    DWORD Size;
    // Both arguments are pointers, which lets the callback hand back a different key or state in
    // place.
    BOOL (*KeyEvent)(UINT* virtual_key, UINT* key_state);
    BOOL (*RegisterTouchDriver)(void* registration);
    BOOL (*TouchEvent)(DWORD flags, LONG x, LONG y);
    // TRUE when the virtual screen is upright, has the panel's size and is not scaled, and also
    // when no driver is registered, so a caller may then skip the mapping.
    BOOL (*IsTouchMappingIdentity)();
    // All four arrays hold count entries; with a count of 0 they may be null. A negative count, or
    // a null array with a positive one, gives FALSE and ERROR_INVALID_PARAMETER; without a
    // registered driver the answer is FALSE too. When recalibration is not allowed the points are
    // copied unchanged and the answer is still TRUE.
    BOOL(*MapCalibrationPoints)
    (int count, const LONG* screen_x, const LONG* screen_y, LONG* out_x, LONG* out_y);
};
#if UINTPTR_MAX == 0xFFFFFFFFu
// Checked only where pointers are 4 bytes, since wider ones make the record larger. A field added
// here would break callers that pass 24 as their size.
static_assert(sizeof(LXVideoCallbacks) == 24);
#endif

// As in every forwarding export below, the object must not be null.
CEAPI BOOL LXDisplayInit(CLXVideoDriver* driver, LPCWSTR instance, DWORD monitors);
CEAPI BOOL LXDrvEnableDriver(CLXVideoDriver* driver, ULONG engine_version, ULONG table_size,
                             DRVENABLEDATA* table, PENGCALLBACKS callbacks);
CEAPI void LXDrvDisableDriver(CLXVideoDriver* driver);
CEAPI ULONG LXDrvGetModes(CLXVideoDriver* driver, HANDLE handle, ULONG size, DEVMODEW* modes);
CEAPI DHPDEV LXDrvEnablePDEV(CLXVideoDriver* driver, DEVMODEW* mode, LPWSTR log_address, ULONG patterns,
                             HSURF* pattern_surfaces, ULONG caps_size, ULONG* gdi_info, ULONG dev_info_size,
                             DEVINFO* dev_info, HDEV device, LPWSTR device_name, HANDLE handle);
// Comes after LXDrvDisableSurface for the same device, the reverse of the order in which GDI
// enables them.
CEAPI void LXDrvDisablePDEV(CLXVideoDriver* driver, DHPDEV pdev);
CEAPI HSURF LXDrvEnableSurface(CLXVideoDriver* driver, DHPDEV pdev);
CEAPI void LXDrvDisableSurface(CLXVideoDriver* driver, DHPDEV pdev);
// The pdev is ignored here and in LXDrvSetPalette, LXDrvGetMasks, LXDrvContrastControl and
// LXDrvPowerHandler, so its value has no effect there.
CEAPI HBITMAP LXDrvCreateDeviceBitmap(CLXVideoDriver* driver, DHPDEV pdev, SIZEL size, ULONG format);
CEAPI void LXDrvDeleteDeviceBitmap(CLXVideoDriver* driver, DHSURF surface);
CEAPI BOOL LXDrvRealizeBrush(CLXVideoDriver* driver, BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern,
                             SURFOBJ* mask, XLATEOBJ* xlate, ULONG hatch);
CEAPI BOOL LXDrvStrokePath(CLXVideoDriver* driver, SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip,
                           XFORMOBJ* xform, BRUSHOBJ* brush, POINTL* brush_origin, LINEATTRS* line, MIX mix);
CEAPI BOOL LXDrvFillPath(CLXVideoDriver* driver, SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip,
                         BRUSHOBJ* brush, POINTL* brush_origin, MIX mix, FLONG options);
CEAPI BOOL LXDrvPaint(CLXVideoDriver* driver, SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush,
                      POINTL* brush_origin, MIX mix);
CEAPI BOOL LXDrvBitBlt(CLXVideoDriver* driver, SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                       XLATEOBJ* xlate, RECTL* target_rect, POINTL* source_point, POINTL* mask_point,
                       BRUSHOBJ* brush, POINTL* brush_origin, ROP4 rop4);
CEAPI BOOL LXDrvCopyBits(CLXVideoDriver* driver, SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip,
                         XLATEOBJ* xlate, RECTL* target_rect, POINTL* source_point);
// The most general of the blits declared here: it has the mask, brush and ROP of LXDrvBitBlt, plus
// a source rectangle, a halftone origin, a stretch mode and flags.
CEAPI BOOL LXDrvAnyBlt(CLXVideoDriver* driver, SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                       XLATEOBJ* xlate, POINTL* halftone_origin, RECTL* target_rect, RECTL* source_rect,
                       POINTL* mask_point, BRUSHOBJ* brush, POINTL* brush_origin, ROP4 rop4, ULONG mode,
                       ULONG blt_flags);
CEAPI BOOL LXDrvTransparentBlt(CLXVideoDriver* driver, SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip,
                               XLATEOBJ* xlate, RECTL* target_rect, RECTL* source_rect, ULONG transparent);
CEAPI BOOL LXDrvSetPalette(CLXVideoDriver* driver, DHPDEV pdev, PALOBJ* palette, FLONG flags, ULONG first,
                           ULONG count);
// Surface, bounds and flags are ignored; in particular, nothing is stored through bounds.
CEAPI ULONG LXDrvSetPointerShape(CLXVideoDriver* driver, SURFOBJ* surface, SURFOBJ* mask, SURFOBJ* colour,
                                 XLATEOBJ* xlate, LONG hot_x, LONG hot_y, LONG x, LONG y, RECTL* bounds,
                                 FLONG flags);
CEAPI void LXDrvMovePointer(CLXVideoDriver* driver, SURFOBJ* surface, LONG x, LONG y, RECTL* bounds);
CEAPI ULONG LXDrvRealizeColor(CLXVideoDriver* driver, USHORT destination_type, ULONG entries, ULONG* palette,
                              ULONG rgb);
CEAPI ULONG* LXDrvGetMasks(CLXVideoDriver* driver, DHPDEV pdev);
CEAPI ULONG LXDrvUnrealizeColor(CLXVideoDriver* driver, USHORT source_type, ULONG entries, ULONG* palette,
                                ULONG realized);
CEAPI BOOL LXDrvContrastControl(CLXVideoDriver* driver, DHPDEV pdev, ULONG command, ULONG* value);
CEAPI void LXDrvPowerHandler(CLXVideoDriver* driver, DHPDEV pdev, BOOL off);
// Each size stands before its buffer. For some codes in_size is itself the argument, as with the
// rotation code of DRVESC_SETSCREENROTATION.
CEAPI ULONG LXDrvEscape(CLXVideoDriver* driver, DHPDEV pdev, SURFOBJ* surface, ULONG code, ULONG in_size,
                        PVOID in, ULONG out_size, PVOID out);
CEAPI BOOL LXDrvGradientFill(CLXVideoDriver* driver, SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate,
                             TRIVERTEX* vertices, ULONG vertex_count, PVOID mesh, ULONG mesh_count,
                             RECTL* bounds, POINTL* dither_origin, ULONG mode);
CEAPI BOOL LXDrvAlphaBlend(CLXVideoDriver* driver, SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip,
                           XLATEOBJ* xlate, RECTL* target_rect, RECTL* source_rect, BLENDOBJ* blend);
// hal_info is untyped, so this header does not need the DirectDraw declarations.
CEAPI ULONG LXHALInit(CLXVideoDriver* driver, PVOID hal_info, BOOL reset, DWORD mode_index);

// A new object for the device type (1: the internal display), owned by the caller; null for an
// unknown type or without memory.
CEAPI CLXVideoDriver* LXGetVideoDriver(DWORD device_type);
// Destroys the object; null is accepted. Always 1.
CEAPI BOOL LXReleaseVideoDriver(CLXVideoDriver* driver);
// FALSE for a null object. The default arguments help only callers compiled against this header;
// one that looks the export up by name must pass all three.
CEAPI BOOL LXIsDeviceReady(CLXVideoDriver* driver, DWORD first = 0, DWORD second = 0);
// Fills TABLE's five callbacks when its size word is at least 24; otherwise 0 and nothing written.
CEAPI BOOL LXGetVideoCallbacks(DWORD reserved, LXVideoCallbacks* table);
// The product's version record; the module name is not used.
CEAPI BOOL GetVersionInformation(LPCWSTR module_name, LXVersionInformation* info);
