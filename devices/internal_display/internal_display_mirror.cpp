// Mirroring the virtual screen onto an external display: the interposer's second copy drives the
// adapter's vendor library as a display of its own, and every change of the screen is copied onto
// its screen (or, for paths, drawn there again).
//
// Locks: MirrorLock guards the connection and is taken inside GDI's lock (the drawing hooks run in
// GWES's calls), so no GDI call is ever made while it is held; a try at connecting runs outside it
// and publishes its result under it.
#include "config/escape_codes.h"
#include "engine/engine_callbacks.h"
#include "devices/internal_display/internal_display.h"

#include "devices/catalogue.h"

#include <ce/gdi.h>
#include <ce/kernel.h>
#include <ce/sync.h>

#include <cstring>

namespace {

// The interposer under its second name; loaded while GWES runs, it makes the external instance.
constexpr LPCWSTR kExternalDriver = u"HLXDDIX.dll";
constexpr DWORD kRetryMilliseconds = 3000;
constexpr ROP4 kSourceCopy = 0xCCCC;
constexpr ROP4 kPatternCopy = 0xF0F0;
constexpr DWORD kSourceCopyRop3 = 0x00CC0020;

bool is_empty(const RECTL& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

RECTL intersect(const RECTL& a, const RECTL& b) {
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

RECTL as_rectl(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

DWORD WINAPI retry_thread(LPVOID parameter) {
    static_cast<CLXInternalDisplay*>(parameter)->RunExternalRetries();
    return 0;
}

// Whether THREAD is still running; a null handle is no thread.
bool thread_alive(HANDLE thread) {
    return thread && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT;
}

// The rectangle a mirroring copy of a change covers before the external view cuts it: a trivial
// clip passes RECT alone, a real one its bounds (within RECT when given), no clip RECT or, without
// one, the whole view.
bool mirrored_rect(const CLIPOBJ* clip, const RECTL* rect, const RECTL& view, RECTL* result) {
    RECTL r{};
    if (clip && clip->iDComplexity == DC_TRIVIAL) {
        if (!rect) return false;
        r = *rect;
    } else if (clip) {
        r = rect ? intersect(clip->rclBounds, *rect) : clip->rclBounds;
    } else {
        r = rect ? *rect : view;
    }
    r = intersect(r, view);
    if (is_empty(r)) return false;
    *result = r;
    return true;
}

} // namespace

BOOL CLXInternalDisplay::IsMirroring(SURFOBJ* surface) {
    if (!Activated || !Config.ExtDisplayDevice) return FALSE;
    if (surface && !IsScreen(surface)) return FALSE;
    return StartExternalDisplay();
}

BOOL CLXInternalDisplay::StartExternalDisplay() {
    {
        LXLockGuard guard(MirrorLock);
        if (External) return TRUE;
        if (!Activated || !Config.ExtDisplayDevice) return FALSE;
        // The retry thread owns the tries while it runs; a drawing call does not wait for one.
        if (ExternalConnecting || thread_alive(RetryThread)) return FALSE;
        ExternalConnecting = TRUE;
    }
    BOOL connected = ConnectExternalDisplay();
    LXLockGuard guard(MirrorLock);
    ExternalConnecting = FALSE;
    if (connected || External) return TRUE;
    if (RetryThread) {
        CloseHandle(RetryThread);
        RetryThread = nullptr;
    }
    if (!RetryWake) RetryWake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!RetryWake) return FALSE;
    ResetEvent(RetryWake);
    RetryRun = TRUE;
    RetryThread = CreateThread(nullptr, 0, retry_thread, this, 0, nullptr);
    if (!RetryThread) RetryRun = FALSE;
    return FALSE;
}

void CLXInternalDisplay::RunExternalRetries() {
    for (;;) {
        if (WaitForSingleObject(RetryWake, kRetryMilliseconds) != WAIT_TIMEOUT) return;
        {
            LXLockGuard guard(MirrorLock);
            if (!RetryRun) return;
        }
        if (ConnectExternalDisplay()) return;
    }
}

BOOL CLXInternalDisplay::ConnectExternalDisplay() {
    DWORD type = 0, generation = 0, bpp = 0;
    {
        LXLockGuard guard(MirrorLock);
        if (External) return TRUE;
        if (!Activated || !Config.ExtDisplayDevice) return FALSE;
        type = Config.ExtDisplayDevice;
        bpp = Config.Bpp;
        generation = ExternalGeneration;
    }
    InterlockedIncrement(&ExternalTries);

    // The adapter's class alone says whether its display may start yet.
    CLXVideoDriver* adapter = CreateDisplayDevice(LXDeviceType(type));
    bool ready = adapter && adapter->IsDeviceReady();
    delete adapter;
    if (!ready) return FALSE;

    // The vendor library loads with the external instance; if it cannot, no context comes back
    // and only this try has failed.
    HDC dc = CreateDCW(kExternalDriver, nullptr, nullptr, nullptr);
    if (!dc) return FALSE;
    UINT_PTR address = 0;
    int answer = ExtEscape(dc, int(LX_ESC_DRIVER_OBJECT), 0, nullptr, int(sizeof address),
                           reinterpret_cast<LPSTR>(&address));
    auto* external = reinterpret_cast<CLXVideoDriver*>(address);
    if (answer <= 0 || !external || !external->PrimarySurface) {
        DeleteDC(dc);
        return FALSE;
    }

    // Between depths GDI knows the translation: one pixel blitted from the screen to the external
    // display hands it to the external instance, which keeps it instead of drawing.
    LXFreeCapturedTranslation();
    XLATEOBJ* xlate = LXTrivialTranslation();
    if (external->Config.Bpp != bpp) {
        external->CaptureXlate = TRUE;
        if (HDC screen = GetDC(nullptr)) {
            BitBlt(dc, 0, 0, 1, 1, screen, 0, 0, kSourceCopyRop3);
            ReleaseDC(nullptr, screen);
        }
        external->CaptureXlate = FALSE;
        if (XLATEOBJ* captured = LXCapturedTranslation()) xlate = captured;
    }

    {
        LXLockGuard guard(MirrorLock);
        // A stop or another connection came first: this context is not wanted.
        bool wanted =
            !External && ExternalGeneration == generation && Activated && Config.ExtDisplayDevice == type;
        if (wanted) {
            External = external;
            ExternalDC = dc;
            MirrorXlate = xlate;
            RetryRun = FALSE;
            // The whole screen once; every later change follows through the hooks.
            RECTL screen = {0, 0, LONG(Config.Width), LONG(Config.Height)};
            LXDrawArea area{nullptr, PrimarySurface, nullptr, nullptr, &screen, nullptr};
            HideOverlaysFor(area);
            External->DrvAnyBlt(External->PrimarySurface, RenderTarget, nullptr, nullptr, MirrorXlate,
                                nullptr, &screen, &screen, nullptr, nullptr, nullptr, kSourceCopy, 0, 0);
            ShowOverlaysAfter(area);
            // The pointer as it is by now; its later changes follow through the overlay operations.
            RepeatOverlay(PointerOverlay, OverlayRepeat::Images);
            return TRUE;
        }
    }
    DeleteDC(dc);
    LXLockGuard guard(MirrorLock);
    return External != nullptr;
}

ULONG CLXInternalDisplay::MirrorRects(SURFOBJ* surface, CLIPOBJ* clip, const RECTL* rect) {
    if (!IsMirroring(surface)) return 0;
    LXLockGuard guard(MirrorLock);
    if (!External) return 0;
    RECTL r{};
    if (!mirrored_rect(clip, rect, as_rectl(External->ViewRect), &r)) return 0;
    // In direct mode the overlays lie in the picture being copied.
    const bool direct = RenderTarget == DeviceSurface;
    LXDrawArea area{nullptr, PrimarySurface, nullptr, nullptr, &r, nullptr};
    if (direct) HideOverlaysFor(area);
    External->DrvAnyBlt(External->PrimarySurface, RenderTarget, nullptr, nullptr, MirrorXlate, nullptr, &r,
                        &r, nullptr, nullptr, nullptr, kSourceCopy, 0, 0);
    if (direct) ShowOverlaysAfter(area);
    return 1;
}

void CLXInternalDisplay::CheckExternalDisplay() {
    {
        LXLockGuard guard(MirrorLock);
        CLXVideoDriver* external = External;
        if (external && external->DeviceType == Config.ExtDisplayDevice &&
            std::memcmp(&external->Config.PhysicalMode, &Config.ExtPhysicalMode, sizeof(LXVideoMode)) == 0) {
            external->DrvEscape(static_cast<DHPDEV>(external), nullptr, LX_ESC_APPLY_CONFIGURATION, 0,
                                nullptr, 0, nullptr);
            return;
        }
    }
    StopExternalDisplay();
}

void CLXInternalDisplay::StopExternalDisplay() {
    CLXVideoDriver* external = nullptr;
    HDC dc = nullptr;
    {
        LXLockGuard guard(MirrorLock);
        RetryRun = FALSE;
        ++ExternalGeneration;
        if (RetryWake) SetEvent(RetryWake);
        external = External;
        dc = ExternalDC;
        External = nullptr;
        ExternalDC = nullptr;
        MirrorXlate = nullptr;
    }
    // No copy uses the external instance any more; it lives until its context goes.
    if (external && external->PrimarySurface) {
        RECTL screen = {0, 0, LONG(external->Config.Width), LONG(external->Config.Height)};
        BRUSHOBJ black{0, nullptr, 0};
        external->DrvAnyBlt(external->PrimarySurface, nullptr, nullptr, nullptr, LXTrivialTranslation(),
                            nullptr, &screen, nullptr, nullptr, &black, nullptr, kPatternCopy, 0, 0);
    }
    if (dc) DeleteDC(dc);
}

CLXInternalDisplay* CLXInternalDisplay::RegisteredPanel() {
    CLXVideoDriver* driver = Registered;
    return driver && driver->DeviceType == LX_DEVICE_INTERNAL ? static_cast<CLXInternalDisplay*>(driver)
                                                              : nullptr;
}

// Waits for a copy in flight: the lock is held across every use of External.
void CLXInternalDisplay::ExternalDisplayGone(CLXVideoDriver* external) {
    LXLockGuard guard(MirrorLock);
    if (!external || External != external) return;
    External = nullptr;
    ExternalDC = nullptr;
    MirrorXlate = nullptr;
    ++ExternalGeneration;
}

// The drawing hooks: the engine's call, then the same change on the external display.

BOOL CLXInternalDisplay::DrvAnyBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                                   XLATEOBJ* xlate, POINTL* halftone_origin, RECTL* target_rect,
                                   RECTL* source_rect, POINTL* mask_point, BRUSHOBJ* brush,
                                   POINTL* brush_origin, ROP4 rop4, ULONG mode, ULONG blt_flags) {
    // The touch-pad buttons go on the glass; the screen's clip is GWES's, not the panel's.
    if (TouchPad.DrawingToPanel && IsScreen(target) && DeviceSurface)
        return DeviceAnyBlt(DeviceSurface, source, mask, nullptr, xlate, halftone_origin, target_rect,
                            source_rect, mask_point, brush, brush_origin, rop4, mode, blt_flags);
    BOOL result =
        CLXVideoDriver::DrvAnyBlt(target, source, mask, clip, xlate, halftone_origin, target_rect,
                                  source_rect, mask_point, brush, brush_origin, rop4, mode, blt_flags);
    if (result) MirrorRects(target, clip, target_rect);
    return result;
}

BOOL CLXInternalDisplay::DrvPaint(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brush_origin,
                                  MIX mix) {
    BOOL result = CLXVideoDriver::DrvPaint(target, clip, brush, brush_origin, mix);
    if (result) MirrorRects(target, clip, nullptr);
    return result;
}

BOOL CLXInternalDisplay::DrvGradientFill(SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* vertices,
                                         ULONG vertex_count, PVOID mesh, ULONG mesh_count, RECTL* bounds,
                                         POINTL* dither_origin, ULONG mode) {
    BOOL result = CLXVideoDriver::DrvGradientFill(target, clip, xlate, vertices, vertex_count, mesh,
                                                  mesh_count, bounds, dither_origin, mode);
    if (result) MirrorRects(target, clip, bounds);
    return result;
}

BOOL CLXInternalDisplay::DrvAlphaBlend(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                                       RECTL* target_rect, RECTL* source_rect, BLENDOBJ* blend) {
    BOOL result = CLXVideoDriver::DrvAlphaBlend(target, source, clip, xlate, target_rect, source_rect, blend);
    if (result) MirrorRects(target, clip, target_rect);
    return result;
}

// A path is drawn again on the external screen with GWES's own path, clip and brush. Between
// depths that brush, realised for this screen, means another colour there: the part of the screen
// the clip leaves is copied through the translation instead.
template <class Draw> void CLXInternalDisplay::RepeatPath(SURFOBJ* target, CLIPOBJ* clip, Draw draw) {
    if (!IsMirroring(target)) return;
    {
        LXLockGuard guard(MirrorLock);
        if (!External) return;
        if (External->Config.Bpp == Config.Bpp) {
            draw(*External);
            return;
        }
    }
    RECTL screen = {0, 0, LONG(Config.Width), LONG(Config.Height)};
    MirrorRects(target, clip, &screen);
}

BOOL CLXInternalDisplay::DrvFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                                     POINTL* brush_origin, MIX mix, FLONG options) {
    BOOL result = CLXVideoDriver::DrvFillPath(target, path, clip, brush, brush_origin, mix, options);
    if (result) {
        RepeatPath(target, clip, [&](CLXVideoDriver& external) {
            external.DrvFillPath(external.PrimarySurface, path, clip, brush, brush_origin, mix, options);
        });
    }
    return result;
}

BOOL CLXInternalDisplay::DrvStrokePath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                                       BRUSHOBJ* brush, POINTL* brush_origin, LINEATTRS* line, MIX mix) {
    BOOL result = CLXVideoDriver::DrvStrokePath(target, path, clip, xform, brush, brush_origin, line, mix);
    if (result) {
        RepeatPath(target, clip, [&](CLXVideoDriver& external) {
            external.DrvStrokePath(external.PrimarySurface, path, clip, xform, brush, brush_origin, line,
                                   mix);
        });
    }
    return result;
}

void CLXInternalDisplay::DrvDisableSurface(DHPDEV pdev) {
    StopExternalDisplay();
    CLXVideoDriver::DrvDisableSurface(pdev);
}

void CLXInternalDisplay::DrvDisablePDEV(DHPDEV pdev) {
    StopExternalDisplay();
    CLXVideoDriver::DrvDisablePDEV(pdev);
}
