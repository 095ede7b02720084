// The exports that reach a driver object: each hands its DDI arguments to the object's slot or
// entry of the same name.
#include "engine/exports.h"

#include "devices/catalogue.h"
#include "devices/input/input_callbacks.h"
#include "devices/internal_display/internal_display.h"

namespace {

// Size and five callbacks of 4 bytes each where pointers are 32 bits wide: 4 + 5 * 4 = 24, the
// figure exports.h asserts for such builds. The two have to change together.
constexpr DWORD kCallbackTableBytes = 24;

} // namespace

// The object is used without a test here and in the forwarding exports below, so the caller must
// hold one from LXGetVideoDriver that has not been released yet. The return value is the object's
// own, unaltered.
CEAPI BOOL LXDisplayInit(CLXVideoDriver* driver, LPCWSTR instance, DWORD monitors) {
    return driver->DisplayInit(instance, monitors);
}

// The table and the callbacks go on unread, so judging engine_version and table_size is left to
// the object.
CEAPI BOOL LXDrvEnableDriver(CLXVideoDriver* driver, ULONG engine_version, ULONG table_size,
                             DRVENABLEDATA* table, PENGCALLBACKS callbacks) {
    return driver->DrvEnableDriver(engine_version, table_size, table, callbacks);
}

CEAPI void LXDrvDisableDriver(CLXVideoDriver* driver) {
    driver->DrvDisableDriver();
}

CEAPI ULONG LXDrvGetModes(CLXVideoDriver* driver, HANDLE handle, ULONG size, DEVMODEW* modes) {
    return driver->DrvGetModes(handle, size, modes);
}

// All eleven arguments after the object keep their order. Several neighbours share the type ULONG,
// so a swapped pair would still compile.
CEAPI DHPDEV LXDrvEnablePDEV(CLXVideoDriver* driver, DEVMODEW* mode, LPWSTR log_address, ULONG patterns,
                             HSURF* pattern_surfaces, ULONG caps_size, ULONG* gdi_info, ULONG dev_info_size,
                             DEVINFO* dev_info, HDEV device, LPWSTR device_name, HANDLE handle) {
    return driver->DrvEnablePDEV(mode, log_address, patterns, pattern_surfaces, caps_size, gdi_info,
                                 dev_info_size, dev_info, device, device_name, handle);
}

// GDI disables the surface before the PDEV it belongs to. Nothing here enforces that order; a
// caller outside GDI has to keep it.
CEAPI void LXDrvDisablePDEV(CLXVideoDriver* driver, DHPDEV pdev) {
    driver->DrvDisablePDEV(pdev);
}

CEAPI HSURF LXDrvEnableSurface(CLXVideoDriver* driver, DHPDEV pdev) {
    return driver->DrvEnableSurface(pdev);
}

CEAPI void LXDrvDisableSurface(CLXVideoDriver* driver, DHPDEV pdev) {
    driver->DrvDisableSurface(pdev);
}

// The DHPDEV is dropped, here and in the other exports that leave it unnamed, because the first
// argument already picks the object.
CEAPI HBITMAP LXDrvCreateDeviceBitmap(CLXVideoDriver* driver, DHPDEV, SIZEL size, ULONG format) {
    return driver->CreateDeviceBitmap(size, format);
}

// Takes the driver's own surface handle, a DHSURF, and not the HBITMAP that
// LXDrvCreateDeviceBitmap returned.
CEAPI void LXDrvDeleteDeviceBitmap(CLXVideoDriver* driver, DHSURF surface) {
    driver->DeleteDeviceBitmap(surface);
}

CEAPI BOOL LXDrvRealizeBrush(CLXVideoDriver* driver, BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern,
                             SURFOBJ* mask, XLATEOBJ* xlate, ULONG hatch) {
    return driver->RealizeBrush(brush, target, pattern, mask, xlate, hatch);
}

CEAPI BOOL LXDrvStrokePath(CLXVideoDriver* driver, SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip,
                           XFORMOBJ* xform, BRUSHOBJ* brush, POINTL* brush_origin, LINEATTRS* line, MIX mix) {
    return driver->DrvStrokePath(target, path, clip, xform, brush, brush_origin, line, mix);
}

CEAPI BOOL LXDrvFillPath(CLXVideoDriver* driver, SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip,
                         BRUSHOBJ* brush, POINTL* brush_origin, MIX mix, FLONG options) {
    return driver->DrvFillPath(target, path, clip, brush, brush_origin, mix, options);
}

CEAPI BOOL LXDrvPaint(CLXVideoDriver* driver, SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush,
                      POINTL* brush_origin, MIX mix) {
    return driver->DrvPaint(target, clip, brush, brush_origin, mix);
}

// Mask, brush and clip are handed on without a test, so a null one reaches the object as null.
CEAPI BOOL LXDrvBitBlt(CLXVideoDriver* driver, SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                       XLATEOBJ* xlate, RECTL* target_rect, POINTL* source_point, POINTL* mask_point,
                       BRUSHOBJ* brush, POINTL* brush_origin, ROP4 rop4) {
    return driver->DrvBitBlt(target, source, mask, clip, xlate, target_rect, source_point, mask_point, brush,
                             brush_origin, rop4);
}

CEAPI BOOL LXDrvCopyBits(CLXVideoDriver* driver, SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip,
                         XLATEOBJ* xlate, RECTL* target_rect, POINTL* source_point) {
    return driver->DrvCopyBits(target, source, clip, xlate, target_rect, source_point);
}

// Unlike LXDrvBitBlt this takes a rectangle for the source instead of a point, so source and
// target may differ in size and the blit can stretch.
CEAPI BOOL LXDrvAnyBlt(CLXVideoDriver* driver, SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                       XLATEOBJ* xlate, POINTL* halftone_origin, RECTL* target_rect, RECTL* source_rect,
                       POINTL* mask_point, BRUSHOBJ* brush, POINTL* brush_origin, ROP4 rop4, ULONG mode,
                       ULONG blt_flags) {
    return driver->DrvAnyBlt(target, source, mask, clip, xlate, halftone_origin, target_rect, source_rect,
                             mask_point, brush, brush_origin, rop4, mode, blt_flags);
}

CEAPI BOOL LXDrvTransparentBlt(CLXVideoDriver* driver, SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip,
                               XLATEOBJ* xlate, RECTL* target_rect, RECTL* source_rect, ULONG transparent) {
    return driver->DrvTransparentBlt(target, source, clip, xlate, target_rect, source_rect, transparent);
}

// The range of count entries from first is not checked against the palette here.
CEAPI BOOL LXDrvSetPalette(CLXVideoDriver* driver, DHPDEV, PALOBJ* palette, FLONG flags, ULONG first,
                           ULONG count) {
    return driver->SetPalette(palette, flags, first, count);
}

// The pointer is one overlay among those SetOverlayShape can serve, and PointerOverlay picks it.
// The screen surface, the bounds and the flags are dropped, so the bounds rectangle is left
// unwritten and a caller must not read a result from it. The hot spot comes before the position;
// all four are LONGs, so the compiler would not notice a mix-up.
CEAPI ULONG LXDrvSetPointerShape(CLXVideoDriver* driver, SURFOBJ*, SURFOBJ* mask, SURFOBJ* colour,
                                 XLATEOBJ* xlate, LONG hot_x, LONG hot_y, LONG x, LONG y, RECTL*, FLONG) {
    return driver->SetOverlayShape(driver->PointerOverlay, mask, colour, xlate, hot_x, hot_y, x, y);
}

// The position goes through unchanged, including the x of -1 with which GDI asks for the pointer
// to be hidden, so that case is left to MoveOverlay. As with the shape, the bounds rectangle is
// not written.
CEAPI void LXDrvMovePointer(CLXVideoDriver* driver, SURFOBJ*, LONG x, LONG y, RECTL*) {
    driver->MoveOverlay(driver->PointerOverlay, x, y);
}

CEAPI ULONG LXDrvRealizeColor(CLXVideoDriver* driver, USHORT destination_type, ULONG entries, ULONG* palette,
                              ULONG rgb) {
    return driver->RealizeColor(destination_type, entries, palette, rgb);
}

CEAPI ULONG* LXDrvGetMasks(CLXVideoDriver* driver, DHPDEV) {
    return driver->GetMasks();
}

// The way back from LXDrvRealizeColor: it takes the realized value together with the type and
// palette it is to be read by.
CEAPI ULONG LXDrvUnrealizeColor(CLXVideoDriver* driver, USHORT source_type, ULONG entries, ULONG* palette,
                                ULONG realized) {
    return driver->UnrealizeColor(source_type, entries, palette, realized);
}

CEAPI BOOL LXDrvContrastControl(CLXVideoDriver* driver, DHPDEV, ULONG command, ULONG* value) {
    return driver->ContrastControl(command, value);
}

// The flag is TRUE for switching off and FALSE for switching on; it is passed without inversion.
CEAPI void LXDrvPowerHandler(CLXVideoDriver* driver, DHPDEV, BOOL off) {
    driver->PowerHandler(off);
}

// in_size must not be checked against the buffer here, since it need not be a byte count: the
// rotation escape carries its code in that word with a null buffer.
CEAPI ULONG LXDrvEscape(CLXVideoDriver* driver, DHPDEV pdev, SURFOBJ* surface, ULONG code, ULONG in_size,
                        PVOID in, ULONG out_size, PVOID out) {
    return driver->DrvEscape(pdev, surface, code, in_size, in, out_size, out);
}

// The mesh is untyped because mode decides whether its entries are rectangles or triangles.
// mesh_count counts those entries, not bytes.
CEAPI BOOL LXDrvGradientFill(CLXVideoDriver* driver, SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate,
                             TRIVERTEX* vertices, ULONG vertex_count, PVOID mesh, ULONG mesh_count,
                             RECTL* bounds, POINTL* dither_origin, ULONG mode) {
    return driver->DrvGradientFill(target, clip, xlate, vertices, vertex_count, mesh, mesh_count, bounds,
                                   dither_origin, mode);
}

CEAPI BOOL LXDrvAlphaBlend(CLXVideoDriver* driver, SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip,
                           XLATEOBJ* xlate, RECTL* target_rect, RECTL* source_rect, BLENDOBJ* blend) {
    return driver->DrvAlphaBlend(target, source, clip, xlate, target_rect, source_rect, blend);
}

CEAPI ULONG LXHALInit(CLXVideoDriver* driver, PVOID hal_info, BOOL reset, DWORD mode_index) {
    return driver->HALInit(hal_info, reset, mode_index);
}

// A null from a failed creation goes straight to the caller. Of the exports that take an object,
// only LXIsDeviceReady and LXReleaseVideoDriver accept it.
CEAPI CLXVideoDriver* LXGetVideoDriver(DWORD device_type) {
    return CreateDisplayDevice(device_type);
}

// Callers destroy the object through this export instead of deleting it themselves, as they see
// only a declaration of its class. Deleting null does nothing, so the answer is TRUE in that case
// too.
CEAPI BOOL LXReleaseVideoDriver(CLXVideoDriver* driver) {
    delete driver;
    return TRUE;
}

// The two words are passed through by callers and mean nothing to the device classes.
CEAPI BOOL LXIsDeviceReady(CLXVideoDriver* driver, DWORD, DWORD) {
    // Null counts as a device that is not ready, so a caller may ask before it has an object.
    return driver ? driver->IsDeviceReady() : FALSE;
}

CEAPI BOOL LXGetVideoCallbacks(DWORD, LXVideoCallbacks* table) {
    // The null test has to come first, as Size is read through the pointer. A larger Size passes
    // too: with 40 the five callbacks are filled and the bytes after them stay as they were.
    if (!table || table->Size < kCallbackTableBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The callbacks take no object. The two calibration ones look up CLXVideoDriver::Registered at
    // every call, so the table can be fetched before a driver is registered and stays usable when
    // another one takes its place.
    table->KeyEvent = LXInputKeyEvent;
    table->RegisterTouchDriver = LXInputRegisterTouchDriver;
    table->TouchEvent = LXInputTouchEvent;
    table->IsTouchMappingIdentity = LXInputIsTouchMappingIdentity;
    table->MapCalibrationPoints = LXInputMapCalibrationPoints;
    return TRUE;
}

CEAPI BOOL GetVersionInformation(LPCWSTR, LXVersionInformation* info) {
    return LXGetVersionInformation(info);
}
