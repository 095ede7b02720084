// The handheld's own panel as a display device: its driver object drives the device's own
// display driver, the one GWES would load without this system.
#pragma once

#include "engine/video_driver.h"

#include "devices/touch_pad.h"

class CLXInternalDisplay : public CLXVideoDriver {
  public:
    explicit CLXInternalDisplay(HINSTANCE instance);
    ~CLXInternalDisplay() override;

    // Once enabled, this object is the registered driver the input callbacks act on.
    BOOL DrvEnableDriver(ULONG engine_version, ULONG table_size, DRVENABLEDATA* table,
                         PENGCALLBACKS callbacks) override;

    // The engine's drawing entries; after a successful one on the screen the change is mirrored
    // onto the external display (internal_display_mirror.cpp).
    BOOL DrvAnyBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                   POINTL* halftone_origin, RECTL* target_rect, RECTL* source_rect, POINTL* mask_point,
                   BRUSHOBJ* brush, POINTL* brush_origin, ROP4 rop4, ULONG mode, ULONG blt_flags) override;
    BOOL DrvPaint(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brush_origin, MIX mix) override;
    BOOL DrvFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brush_origin,
                     MIX mix, FLONG options) override;
    BOOL DrvStrokePath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush,
                       POINTL* brush_origin, LINEATTRS* line, MIX mix) override;
    BOOL DrvGradientFill(SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* vertices,
                         ULONG vertex_count, PVOID mesh, ULONG mesh_count, RECTL* bounds,
                         POINTL* dither_origin, ULONG mode) override;
    BOOL DrvAlphaBlend(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* target_rect,
                       RECTL* source_rect, BLENDOBJ* blend) override;
    // The external display goes before the screen it mirrors; already with the surface, so no
    // retry can copy from a frame buffer about to be freed.
    void DrvDisableSurface(DHPDEV pdev) override;
    void DrvDisablePDEV(DHPDEV pdev) override;

    // Mirroring onto the external display of Config.ExtDisplayDevice: a device context on the
    // interposer's second copy, whose driver object (the external instance) gets every change.
    // TRUE once connected; a failed try leaves a retry thread trying every 3000 ms.
    BOOL StartExternalDisplay();
    // Whether changes on SURFACE (null: on the screen) go to a connected external display.
    BOOL IsMirroring(SURFOBJ* surface);
    // Copies the changed rectangle (from RECT, CLIP's bounds or the external view) onto the
    // external display; the number of rectangles copied, 0 or 1.
    ULONG MirrorRects(SURFOBJ* surface, CLIPOBJ* clip, const RECTL* rect);
    // After a configuration change or a rotation: the external instance applies the configuration
    // when it still shows the same device in the same mode, else mirroring stops.
    void CheckExternalDisplay();
    // Ends the retries, paints the external screen black and lets the device context go.
    void StopExternalDisplay();
    // EXTERNAL's screen is going (GWES closes its display): mirroring forgets it without drawing
    // there, and the next change connects again.
    void ExternalDisplayGone(CLXVideoDriver* external);
    // The registered driver as the panel's object, or null.
    static CLXInternalDisplay* RegisteredPanel();
    // One try at connecting; TRUE when connected (now or by another thread).
    BOOL ConnectExternalDisplay();
    // The retry thread's body.
    void RunExternalRetries();
    // After a successful path on TARGET: DRAW(external instance) repeats it there, or between
    // depths the clipped screen is copied.
    template <class Draw> void RepeatPath(SURFOBJ* target, CLIPOBJ* clip, Draw draw);

    LXLock MirrorLock;                  // the fields below; never held across a GDI call
    CLXVideoDriver* External = nullptr; // the external instance while connected
    HDC ExternalDC = nullptr;           // its device context
    XLATEOBJ* MirrorXlate = nullptr;    // the translation every mirroring copy passes
    BOOL ExternalConnecting = FALSE;    // a caller is trying outside the lock
    DWORD ExternalGeneration = 0;       // counts stops, so a try that outlived one is dropped
    HANDLE RetryThread = nullptr;
    HANDLE RetryWake = nullptr; // set to end the retries
    BOOL RetryRun = FALSE;
    LONG ExternalTries = 0; // tries so far, for the test of the retry period

    // The overlays (internal_display_overlays.cpp): every one but the on-screen control is
    // repeated on the connected external display, its images in the monitor's format.
    ULONG SetOverlayShape(ULONG index, SURFOBJ* mask, SURFOBJ* colour, XLATEOBJ* xlate, LONG hot_x,
                          LONG hot_y, LONG x, LONG y) override;
    BOOL SetOverlayCursor(ULONG index, DWORD cursor_id) override;
    BOOL SetOverlayImage(ULONG index, ULONG icon_index) override;
    void MoveOverlay(ULONG index, LONG x, LONG y) override;
    // What of overlay INDEX the external instance is given: its images and place as they are
    // here, or only the loss of its images.
    enum class OverlayRepeat { Images, Loss };
    // Under MirrorLock with External set.
    void RepeatOverlay(ULONG index, OverlayRepeat what);
    // The external instance's overlay INDEX goes where this object's is, after a move or a scroll.
    void RepeatOverlayPlace(ULONG index);

    // The panel's own escapes (internal_display_escape.cpp): the mirroring freeze and refresh and
    // the zoom at the next touch; everything else is the engine's.
    ULONG DrvEscape(DHPDEV pdev, SURFOBJ* surface, ULONG code, ULONG in_size, PVOID in, ULONG out_size,
                    PVOID out) override;
    // Zoom at the next touch, asked for by escape 425080; the touch mapping takes it.
    BOOL ZoomPending = FALSE;
    LONG PendingZoomX = 0;
    LONG PendingZoomY = 0;

    // What the panel offers (internal_display_catalogue.cpp): its modes, the current one and
    // its rotation angle in the registry, logical pixels and sample configurations.
    DWORD GetSampleConfigurations(LPCWSTR** names, LXConfiguration** records) override;
    DWORD GetSupportedPhysicalModes(DWORD output_mask, LXVideoMode** modes, DWORD* default_index) override;
    DWORD GetSupportedLogicalPixels(LXLogicalPixels** list, DWORD* default_index) override;
    BOOL GetCurrentPhysicalMode(LXVideoMode* mode) override;
    BOOL SetCurrentPhysicalMode(const LXVideoMode* mode) override;

    // The system settings and the start-up hooks (internal_display_settings.cpp,
    // internal_display_activation.cpp).
    ULONG DrvGetModes(HANDLE driver, ULONG size, DEVMODEW* modes) override;
    DHPDEV DrvEnablePDEV(DEVMODEW* mode, LPWSTR log_address, ULONG patterns, HSURF* pattern_surfaces,
                         ULONG caps_size, ULONG* gdi_info, ULONG dev_info_size, DEVINFO* dev_info,
                         HDEV device, LPWSTR device_name, HANDLE driver) override;
    BOOL PrepareSystemSettings() override;
    BOOL RestoreSystemSettings() override;
    BOOL ActivateVirtualScreen(BOOL full, SURFOBJ* surface) override;
    BOOL ReadConfiguration() override;

    // What a successful DrvEnableDriver adds: registration, the device's own display driver back
    // for the next start unless the configuration is kept over a soft reset, and the scroll-bar
    // sizes GWES reads as it starts.
    void DriverEnabled();
    // The USB mouse reader and the input thread (and, once it exists, the Today-screen monitor).
    void StartInputServices();
    // The engine's scroll, then the touch mapping follows the view.
    void ScrollView(LONG dx, LONG dy) override;
    // Writes the system's scroll-bar sizes for ZOOM percent (0 is 100) and returns the zoom the
    // sizes found stood for.
    static DWORD ApplyScrollBarZoom(DWORD zoom);
    // Withdraws the device's own driver from the power manager and advertises the interposer as
    // the display in its place; PowerIoctls once that worked.
    void AnnouncePowerManagement();
    // "VGAMode" 0 where the system switches the panel to VGA by it: the device's driver has
    // chosen its modes.
    static void ResetVGAModeSwitch();
    // The window animation GWES would run over a virtual screen is switched off.
    static void DisableWindowAnimation();

    // Touch-pad mode (devices/touch_pad.cpp).
    LXTouchPadState TouchPad;

    LONG GwesScreenWidth = 0; // the screen of GWES's first DrvEnablePDEV, for touch calibration
    LONG GwesScreenHeight = 0;
    DWORD PreviousScrollBarZoom = 0;
    BOOL PowerAnnounced = FALSE;    // the power manager was found (or the announcement is done)
    BOOL ConfigurationHeld = FALSE; // Config holds a record read from the registry
    // Process-wide: no virtual screen has been activated yet.
    static BOOL FirstActivation;
};
