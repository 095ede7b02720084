// The calls into the device driver's own table. The drawing entries see the device's world: the
// screen is replaced by the render target, and surfaces that carry this object as their PDEV carry
// the device's PDEV for the length of the call.
#include "engine/video_driver.h"

namespace {

// The device-call pattern for up to three surface arguments, undone when it leaves scope.
class DeviceView {
  public:
    // The surface parameters are taken by reference, so binding rewrites the caller's own
    // variables. The device entry must therefore be called with those same variables, after the
    // view is built. Binding runs left to right, and the arrays below hold three surfaces.
    template <class... Surfaces> explicit DeviceView(CLXVideoDriver& driver, Surfaces*&... surfaces) {
        (bind(driver, surfaces), ...);
    }
    // Puts the PDEVs back in reverse order of binding. The swap of the screen for RenderTarget
    // needs no undoing, as it changed only the calling method's by-value parameter.
    ~DeviceView() {
        while (count_ > 0) {
            --count_;
            changed_[count_]->dhpdev = original_[count_];
        }
    }
    // A copy would write the saved PDEVs back a second time, perhaps after a later call had bound
    // the same surfaces.
    DeviceView(const DeviceView&) = delete;
    DeviceView& operator=(const DeviceView&) = delete;

  private:
    // Makes one surface ready for the device. A surface given as both target and source is
    // recorded once: the first bind sets its PDEV to DevicePdev, so the second finds it no longer
    // carries this object and returns.
    void bind(CLXVideoDriver& driver, SURFOBJ*& surface) {
        // The swap comes first, so the checks below judge the render target and not the screen's
        // memoryless surface.
        if (driver.IsScreen(surface)) surface = driver.RenderTarget;
        // A null surface is legal, such as the mask of a plain blit, and reaches the device as
        // null. RenderTarget is null too while no surface is enabled.
        if (!surface) return;
        const SURFOBJ* device = driver.DeviceSurface;
        // The device's own surface is known by its handle, not its address. It has carried
        // DevicePdev since DeviceEnableSurface and must keep it.
        bool is_device_surface = device && surface->dhsurf == device->dhsurf;
        if (is_device_surface || surface->dhpdev != static_cast<DHPDEV>(&driver)) return;
        // The old PDEV is saved before it is overwritten below; the destructor has no other source
        // for it.
        changed_[count_] = surface;
        original_[count_] = surface->dhpdev;
        ++count_;
        surface->dhpdev = driver.DevicePdev;
    }

    SURFOBJ* changed_[3] = {};
    DHPDEV original_[3] = {};
    int count_ = 0;
};

} // namespace

// A size of 0 with null modes asks for the byte count, as DrvGetModes does before it allocates the
// list. A missing entry gives 0, which that caller takes as failure.
ULONG CLXVideoDriver::DeviceGetModes(HANDLE driver, ULONG size, DEVMODEW* modes) {
    auto entry = DeviceTable.Table.DrvGetModes;
    return entry ? entry(driver, size, modes) : 0;
}

// The result belongs in DevicePdev, which the caller stores. Null, also given for a missing entry,
// makes DrvEnablePDEV fail.
DHPDEV CLXVideoDriver::DeviceEnablePDEV(DEVMODEW* mode, LPWSTR log_address, ULONG patterns,
                                        HSURF* pattern_surfaces, ULONG caps_size, ULONG* gdi_info,
                                        ULONG dev_info_size, DEVINFO* dev_info, HDEV device,
                                        LPWSTR device_name, HANDLE driver) {
    auto entry = DeviceTable.Table.DrvEnablePDEV;
    if (!entry) return nullptr;
    return entry(mode, log_address, patterns, pattern_surfaces, caps_size, gdi_info, dev_info_size, dev_info,
                 device, device_name, driver);
}

// The order matters: the entry's code lives in the module that UnloadDeviceDriver frees, and it
// needs DevicePdev before the field is cleared. DrvDisablePDEV has deleted DeviceLock by now, so
// no lock is taken.
void CLXVideoDriver::DeviceDisablePDEV() {
    if (auto entry = DeviceTable.Table.DrvDisablePDEV) entry(DevicePdev);
    DevicePdev = nullptr;
    UnloadDeviceDriver();
}

// Returns null when the entry is missing or fails, and DrvEnableSurface then fails the enable
// chain.
SURFOBJ* CLXVideoDriver::DeviceEnableSurface() {
    auto entry = DeviceTable.Table.DrvEnableSurface;
    auto* surface = entry ? static_cast<SURFOBJ*>(entry(DevicePdev)) : nullptr;
    // Stamped here so that the device finds its own PDEV in its surface; DeviceView leaves this
    // surface alone.
    if (surface) surface->dhpdev = DevicePdev;
    return surface;
}

void CLXVideoDriver::DeviceDisableSurface() {
    // Waits for a drawing call still inside the device, since its surface goes away in this call.
    LXLockGuard lock(DeviceLock);
    if (auto entry = DeviceTable.Table.DrvDisableSurface) entry(DevicePdev);
}

BOOL CLXVideoDriver::DeviceAnyBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                                  XLATEOBJ* xlate, POINTL* halftone_origin, RECTL* target_rect,
                                  RECTL* source_rect, POINTL* mask_point, BRUSHOBJ* brush,
                                  POINTL* brush_origin, ROP4 rop4, ULONG mode, ULONG blt_flags) {
    // The lock is declared before the view, so it is released after it: the borrowed PDEVs are
    // restored while other drawing threads are still kept out. The drawing calls below rely on the
    // same order.
    LXLockGuard lock(DeviceLock);
    // All three surfaces are bound, since the screen can be the source of a blit as well as its
    // target.
    DeviceView view(*this, target, source, mask);
    auto entry = DeviceTable.Table.DrvAnyBlt;
    if (!entry) return FALSE;
    return entry(target, source, mask, clip, xlate, halftone_origin, target_rect, source_rect, mask_point,
                 brush, brush_origin, rop4, mode, blt_flags);
}

BOOL CLXVideoDriver::DevicePaint(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brush_origin,
                                 MIX mix) {
    LXLockGuard lock(DeviceLock);
    // Only the target is a surface here; a brush or clip carries no PDEV that the view would
    // change.
    DeviceView view(*this, target);
    auto entry = DeviceTable.Table.DrvPaint;
    return entry ? entry(target, clip, brush, brush_origin, mix) : FALSE;
}

BOOL CLXVideoDriver::DeviceFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                                    POINTL* brush_origin, MIX mix, FLONG options) {
    LXLockGuard lock(DeviceLock);
    DeviceView view(*this, target);
    // The entry is looked up on each call, and FALSE for a missing one tells DrawWrapped that
    // there is nothing to refresh.
    auto entry = DeviceTable.Table.DrvFillPath;
    return entry ? entry(target, path, clip, brush, brush_origin, mix, options) : FALSE;
}

BOOL CLXVideoDriver::DeviceStrokePath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                                      BRUSHOBJ* brush, POINTL* brush_origin, LINEATTRS* line, MIX mix) {
    LXLockGuard lock(DeviceLock);
    DeviceView view(*this, target);
    auto entry = DeviceTable.Table.DrvStrokePath;
    return entry ? entry(target, path, clip, xform, brush, brush_origin, line, mix) : FALSE;
}

BOOL CLXVideoDriver::DeviceGradientFill(SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* vertices,
                                        ULONG vertex_count, PVOID mesh, ULONG mesh_count, RECTL* bounds,
                                        POINTL* dither_origin, ULONG mode) {
    LXLockGuard lock(DeviceLock);
    DeviceView view(*this, target);
    auto entry = DeviceTable.Table.DrvGradientFill;
    // DrvGradientFill tests the same entry earlier, before any overlay is hidden; this check
    // covers other callers.
    if (!entry) return FALSE;
    return entry(target, clip, xlate, vertices, vertex_count, mesh, mesh_count, bounds, dither_origin, mode);
}

BOOL CLXVideoDriver::DeviceAlphaBlend(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                                      RECTL* target_rect, RECTL* source_rect, BLENDOBJ* blend) {
    LXLockGuard lock(DeviceLock);
    DeviceView view(*this, target, source);
    auto entry = DeviceTable.Table.DrvAlphaBlend;
    return entry ? entry(target, source, clip, xlate, target_rect, source_rect, blend) : FALSE;
}

// The device gets DevicePdev in place of this object, and a null surface is passed on as null. A
// missing entry answers 0, which for an escape means not supported.
ULONG CLXVideoDriver::DeviceEscape(SURFOBJ* surface, ULONG code, ULONG in_size, PVOID in, ULONG out_size,
                                   PVOID out) {
    DeviceView view(*this, surface);
    auto entry = DeviceTable.Table.DrvEscape;
    return entry ? entry(DevicePdev, surface, code, in_size, in, out_size, out) : 0;
}

BOOL CLXVideoDriver::RealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask,
                                  XLATEOBJ* xlate, ULONG hatch) {
    // Must come before the view: activation recognises the screen by GWES's surface, which the
    // view replaces, and it may settle RenderTarget anew.
    ActivateOnFirstDraw(target);
    // Only the target is bound; the pattern and mask go to the device as GWES gave them.
    DeviceView view(*this, target);
    auto entry = DeviceTable.Table.DrvRealizeBrush;
    return entry ? entry(brush, target, pattern, mask, xlate, hatch) : FALSE;
}

// The bitmap is made under the device's PDEV, so its handle means something only to the device and
// goes back through DeleteDeviceBitmap.
HBITMAP CLXVideoDriver::CreateDeviceBitmap(SIZEL size, ULONG format) {
    auto entry = DeviceTable.Table.DrvCreateDeviceBitmap;
    return entry ? entry(DevicePdev, size, format) : nullptr;
}

void CLXVideoDriver::DeleteDeviceBitmap(DHSURF surface) {
    if (auto entry = DeviceTable.Table.DrvDeleteDeviceBitmap) entry(surface);
}

// Colour conversion takes no PDEV or surface, so nothing is translated; 0 stands for a missing
// entry as well as for a real result.
ULONG CLXVideoDriver::RealizeColor(USHORT destination_type, ULONG entries, ULONG* palette, ULONG rgb) {
    auto entry = DeviceTable.Table.DrvRealizeColor;
    return entry ? entry(destination_type, entries, palette, rgb) : 0;
}

ULONG CLXVideoDriver::UnrealizeColor(USHORT source_type, ULONG entries, ULONG* palette, ULONG realized) {
    auto entry = DeviceTable.Table.DrvUnrealizeColor;
    return entry ? entry(source_type, entries, palette, realized) : 0;
}

// The masks stay the device's memory; null means that it has no such entry.
ULONG* CLXVideoDriver::GetMasks() {
    auto entry = DeviceTable.Table.DrvGetMasks;
    return entry ? entry(DevicePdev) : nullptr;
}

BOOL CLXVideoDriver::ContrastControl(ULONG command, ULONG* value) {
    auto entry = DeviceTable.Table.DrvContrastControl;
    return entry ? entry(DevicePdev, command, value) : 0;
}

// Without the entry a power change is silently ignored, as there is no result to report it with.
void CLXVideoDriver::PowerHandler(BOOL off) {
    if (auto entry = DeviceTable.Table.DrvPowerHandler) entry(DevicePdev, off);
}
