// The driver object: one per display output. GWES's display-driver calls reach it through the
// LX exports; it draws through the device's own display driver, into its primary surface or into
// the virtual frame buffer.
#pragma once

#include <config/configuration.h>
#include <config/options.h>
#include "devices/device_types.h"
#include "devices/input/input_gate.h"
#include "devices/input/input_types.h"
#include "engine/transfer/transfer_tables.h"

#include <ce/ddi.h>
#include <ce/kernel.h>

// A critical section that exists between Init and Delete; entering one that does not exist
// does nothing, so a call that arrives before the PDEV or after it finds no dangling lock.
class LXLock {
  public:
    void Init();
    void Delete();
    void Enter();
    void Leave();
    BOOL TryEnter();
    // Waits for the lock up to LIMIT ms of device time and returns at once when it is left;
    // FALSE when the time ran out (the caller then holds nothing).
    BOOL TimedEnter(DWORD limit);
    bool Exists() const { return exists_; }

  private:
    CRITICAL_SECTION section_{};
    HANDLE left_ = nullptr;     // auto-reset; set by Leave while a timed waiter is there
    LONG volatile waiters_ = 0; // timed waiters
    bool exists_ = false;
};

class LXLockGuard {
  public:
    explicit LXLockGuard(LXLock& lock) : lock_(lock) { lock_.Enter(); }
    ~LXLockGuard() { lock_.Leave(); }
    LXLockGuard(const LXLockGuard&) = delete;
    LXLockGuard& operator=(const LXLockGuard&) = delete;

  private:
    LXLock& lock_;
};

// The device driver's own entry table: GWES's layout, with room to spare for a driver that
// writes beyond the entries this system knows.
union LXDeviceTable {
    DRVENABLEDATA Table;
    PVOID Entries[36];
};
static_assert(sizeof(LXDeviceTable) == 36 * sizeof(PVOID));

// One overlay: a small image drawn straight onto the device's surface over the refreshed picture.
struct LXOverlay {
    BOOL Initialized;
    CRITICAL_SECTION Lock;         // the whole record
    CRITICAL_SECTION PositionLock; // X and Y only
    HANDLE WakeEvent;
    BOOL Enabled;
    BOOL Visible;
    LONG HideCount;
    LONG ImageAngle; // rotation of the cached rotated images, -1 for none
    LONG X;          // hot spot in virtual coordinates
    LONG Y;
    POINT PanelPoint;
    POINT HotSpot;
    POINT RotatedHotSpot;
    RECT VirtualRect;
    RECT PanelRect;
    HANDLE ImageHandle;
    SURFOBJ* Mask;
    SURFOBJ* RotatedMask;
    SURFOBJ* Image;
    SURFOBJ* RotatedImage;
    SURFOBJ* SaveUnder;
};

inline constexpr ULONG LX_OVERLAY_SLOTS = 2;
inline constexpr ULONG LX_OVERLAY_ICONS = 17;
inline constexpr ULONG LX_DRIVER_FILE_CHARS = 32;

class CLXVideoDriver;
using LXTransferRoutine = void (*)(CLXVideoDriver* driver, SURFOBJ* destination, SURFOBJ* frame_buffer,
                                   const RECTL* rect);
using LXReadPixelRoutine = ULONG (*)(CLXVideoDriver* driver, const BYTE* row, LONG x);
using LXWritePixelRoutine = void (*)(CLXVideoDriver* driver, BYTE* row, LONG x, ULONG colour);

// The area a drawing call touches, as GWES passed it.
struct LXDrawArea {
    SURFOBJ* Target;
    SURFOBJ* Source;
    CLIPOBJ* Clip;
    RECTL* TargetRect;
    RECTL* SourceRect;
    PATHOBJ* Path;
};

class CLXVideoDriver {
  public:
    explicit CLXVideoDriver(HINSTANCE instance);

    // Objects live on the device's local heap, zero-filled; a failed allocation yields null and
    // no object.
    static void* operator new(size_t bytes) noexcept;
    static void operator delete(void* block) noexcept;

    // The virtual operations, in slot order. Under GCC's ABI the destructor takes two table
    // entries, so operation N (N >= 1) sits at table index N + 1.
    // 0-4: destruction, readiness and the start of the driver.
    virtual ~CLXVideoDriver();
    virtual BOOL IsDeviceReady();
    virtual BOOL DisplayInit(LPCWSTR instance, DWORD monitors);
    virtual BOOL DrvEnableDriver(ULONG engine_version, ULONG table_size, DRVENABLEDATA* table,
                                 PENGCALLBACKS callbacks);
    virtual void DrvDisableDriver();
    // 5-9: modes, PDEV and the screen surface.
    virtual ULONG DrvGetModes(HANDLE driver, ULONG size, DEVMODEW* modes);
    virtual DHPDEV DrvEnablePDEV(DEVMODEW* mode, LPWSTR log_address, ULONG patterns, HSURF* pattern_surfaces,
                                 ULONG caps_size, ULONG* gdi_info, ULONG dev_info_size, DEVINFO* dev_info,
                                 HDEV device, LPWSTR device_name, HANDLE driver);
    virtual void DrvDisablePDEV(DHPDEV pdev);
    virtual HSURF DrvEnableSurface(DHPDEV pdev);
    virtual void DrvDisableSurface(DHPDEV pdev);
    // 10-19: GWES's drawing entries and escapes.
    virtual BOOL DrvAnyBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                           POINTL* halftone_origin, RECTL* target_rect, RECTL* source_rect,
                           POINTL* mask_point, BRUSHOBJ* brush, POINTL* brush_origin, ROP4 rop4, ULONG mode,
                           ULONG blt_flags);
    virtual BOOL DrvBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                           RECTL* target_rect, POINTL* source_point, POINTL* mask_point, BRUSHOBJ* brush,
                           POINTL* brush_origin, ROP4 rop4);
    virtual BOOL DrvTransparentBlt(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                                   RECTL* target_rect, RECTL* source_rect, ULONG transparent);
    virtual BOOL DrvCopyBits(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                             RECTL* target_rect, POINTL* source_point);
    virtual BOOL DrvPaint(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brush_origin, MIX mix);
    virtual BOOL DrvFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                             POINTL* brush_origin, MIX mix, FLONG options);
    virtual BOOL DrvStrokePath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                               BRUSHOBJ* brush, POINTL* brush_origin, LINEATTRS* line, MIX mix);
    virtual BOOL DrvGradientFill(SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* vertices,
                                 ULONG vertex_count, PVOID mesh, ULONG mesh_count, RECTL* bounds,
                                 POINTL* dither_origin, ULONG mode);
    virtual BOOL DrvAlphaBlend(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                               RECTL* target_rect, RECTL* source_rect, BLENDOBJ* blend);
    virtual ULONG DrvEscape(DHPDEV pdev, SURFOBJ* surface, ULONG code, ULONG in_size, PVOID in,
                            ULONG out_size, PVOID out);
    // 20-23: what the device offers.
    virtual DWORD GetSampleConfigurations(LPCWSTR** names, LXConfiguration** records);
    virtual DWORD GetOutputTypes(LXOutputTypeInfo** list);
    virtual DWORD GetSupportedPhysicalModes(DWORD output_mask, LXVideoMode** modes, DWORD* default_index);
    virtual DWORD GetSupportedLogicalPixels(LXLogicalPixels** list, DWORD* default_index);
    // 24-37: calls into the device driver.
    virtual BOOL DeviceDisplayInit(LPCWSTR instance, DWORD monitors);
    virtual BOOL DeviceEnableDriver(ULONG engine_version, ULONG table_size, DRVENABLEDATA* table,
                                    PENGCALLBACKS callbacks);
    virtual ULONG DeviceGetModes(HANDLE driver, ULONG size, DEVMODEW* modes);
    virtual DHPDEV DeviceEnablePDEV(DEVMODEW* mode, LPWSTR log_address, ULONG patterns,
                                    HSURF* pattern_surfaces, ULONG caps_size, ULONG* gdi_info,
                                    ULONG dev_info_size, DEVINFO* dev_info, HDEV device, LPWSTR device_name,
                                    HANDLE driver);
    virtual void DeviceDisablePDEV();
    virtual SURFOBJ* DeviceEnableSurface();
    virtual void DeviceDisableSurface();
    virtual BOOL DeviceAnyBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                              POINTL* halftone_origin, RECTL* target_rect, RECTL* source_rect,
                              POINTL* mask_point, BRUSHOBJ* brush, POINTL* brush_origin, ROP4 rop4,
                              ULONG mode, ULONG blt_flags);
    virtual BOOL DevicePaint(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brush_origin, MIX mix);
    virtual BOOL DeviceFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                                POINTL* brush_origin, MIX mix, FLONG options);
    virtual BOOL DeviceStrokePath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                                  BRUSHOBJ* brush, POINTL* brush_origin, LINEATTRS* line, MIX mix);
    virtual BOOL DeviceGradientFill(SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* vertices,
                                    ULONG vertex_count, PVOID mesh, ULONG mesh_count, RECTL* bounds,
                                    POINTL* dither_origin, ULONG mode);
    virtual BOOL DeviceAlphaBlend(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                                  RECTL* target_rect, RECTL* source_rect, BLENDOBJ* blend);
    virtual ULONG DeviceEscape(SURFOBJ* surface, ULONG code, ULONG in_size, PVOID in, ULONG out_size,
                               PVOID out);
    // 38-46: view, system settings, driver loading, physical mode, activation, configuration.
    virtual void ScrollView(LONG dx, LONG dy);
    virtual BOOL PrepareSystemSettings();
    virtual BOOL RestoreSystemSettings();
    virtual BOOL LoadDeviceDriver();
    virtual void UnloadDeviceDriver();
    virtual BOOL GetCurrentPhysicalMode(LXVideoMode* mode);
    virtual BOOL SetCurrentPhysicalMode(const LXVideoMode* mode);
    virtual BOOL ActivateVirtualScreen(BOOL full, SURFOBJ* surface);
    virtual BOOL ReadConfiguration();
    // 47-50: overlays.
    virtual ULONG SetOverlayShape(ULONG index, SURFOBJ* mask, SURFOBJ* colour, XLATEOBJ* xlate, LONG hot_x,
                                  LONG hot_y, LONG x, LONG y);
    virtual BOOL SetOverlayCursor(ULONG index, DWORD cursor_id);
    virtual BOOL SetOverlayImage(ULONG index, ULONG icon_index);
    virtual void MoveOverlay(ULONG index, LONG x, LONG y);

    // The entries GWES reaches without a slot of their own.
    HBITMAP CreateDeviceBitmap(SIZEL size, ULONG format);
    void DeleteDeviceBitmap(DHSURF surface);
    BOOL SetPalette(PALOBJ* palette, FLONG flags, ULONG first, ULONG count);
    ULONG RealizeColor(USHORT destination_type, ULONG entries, ULONG* palette, ULONG rgb);
    ULONG UnrealizeColor(USHORT source_type, ULONG entries, ULONG* palette, ULONG realized);
    BOOL RealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* xlate,
                      ULONG hatch);
    ULONG* GetMasks();
    ULONG SetPointerShape(SURFOBJ* mask, SURFOBJ* colour, XLATEOBJ* xlate, LONG hot_x, LONG hot_y, LONG x,
                          LONG y);
    void MovePointer(LONG x, LONG y);
    BOOL ContrastControl(ULONG command, ULONG* value);
    void PowerHandler(BOOL off);
    ULONG HALInit(PVOID hal_info, BOOL reset, DWORD mode_index);

    // Whether SURFACE is the screen GWES draws on: it carries PrimarySurface's dhsurf.
    bool IsScreen(const SURFOBJ* surface) const;

    // The internal display's object once its driver is enabled; the input callbacks act on it.
    static CLXVideoDriver* Registered;

    // Identity.
    DWORD DeviceType = 0;
    WCHAR DeviceName[LX_DEVICE_NAME_CHARS] = {};
    WCHAR DriverFileName[LX_DRIVER_FILE_CHARS] = {};
    BOOL Present = FALSE;
    HINSTANCE Instance = nullptr;

    // Configuration; the options record stays right after the configuration.
    LXConfiguration Config{};
    LXGlobalOptions GlobalOptions{};

    // Device-driver binding.
    HMODULE DeviceModule = nullptr;
    LXDeviceTable DeviceTable{};
    ULONG EngineVersion = 0;
    DHPDEV DevicePdev = nullptr;
    SURFOBJ* DeviceSurface = nullptr;
    DEVMODEW* DeviceModes = nullptr;
    ULONG DeviceModesSize = 0;
    HANDLE GwesDriverHandle = nullptr; // the handle GWES passed to DrvGetModes
    HDEV GwesDevice = nullptr;         // GWES's device handle from DrvEnablePDEV

    // Virtual screen.
    SURFOBJ* PrimarySurface = nullptr;
    SURFOBJ* RenderTarget = nullptr;
    SURFOBJ* VirtualFrameBuffer = nullptr;
    HANDLE FrameBufferMapping = nullptr;
    SURFOBJ* ScaleSurface = nullptr;
    BOOL Activated = FALSE;
    // A failed activation has asked for the reset; drawing does not try again until a new
    // configuration or rotation arrives.
    BOOL ActivationFailed = FALSE;
    BOOL UpdatesFrozen = FALSE;
    ULONG* PaletteCopy = nullptr;
    ULONG PaletteSize = 0;
    ULONG RedMask = 0;
    ULONG GreenMask = 0;
    ULONG BlueMask = 0;
    ULONG ColorMask = 0;
    GDIINFO* GdiInfoCopy = nullptr;
    BYTE DevInfoCopy[DEVINFO_COPY_SIZE] = {};
    BOOL ModeFrozen = FALSE;
    BOOL KeysDisabled = FALSE;
    BOOL DirectAccess = FALSE;
    BOOL ReloadOnRotate = FALSE;
    BOOL PowerIoctls = FALSE;
    DWORD StoredEscapeValue = 0; // kept by code 425004
    BOOL EscapeFlag = FALSE;     // set by 426000, cleared by 426001

    // Transfer routines, chosen once per activation and run under TransformLock.
    // Chooses the routines (and ScaleSurface) for Config and the transforms; FALSE for a depth
    // without routines or a ScaleSurface that cannot be made.
    BOOL SelectTransferRoutines();
    // Scales, rotates and averages the virtual rectangle RECT (inside ViewRect) into DESTINATION.
    void ScaleTransfer(SURFOBJ* destination, const RECTL* rect);
    // The fast routines: the plain copy through the device, and the unscaled rotations per depth.
    static void PlainCopy(CLXVideoDriver* driver, SURFOBJ* destination, SURFOBJ* frame_buffer,
                          const RECTL* rect);
    template <ULONG Bpp>
    static void Rotate90(CLXVideoDriver* driver, SURFOBJ* destination, SURFOBJ* frame_buffer,
                         const RECTL* rect);
    template <ULONG Bpp>
    static void Rotate180(CLXVideoDriver* driver, SURFOBJ* destination, SURFOBJ* frame_buffer,
                          const RECTL* rect);
    template <ULONG Bpp>
    static void Rotate270(CLXVideoDriver* driver, SURFOBJ* destination, SURFOBJ* frame_buffer,
                          const RECTL* rect);
    // A new heap surface holding SURFACE turned by ANGLE (0, 90, 180, 270); null for a format
    // without plain pixel access or without memory.
    static SURFOBJ* RotateSurface(const SURFOBJ* surface, LONG angle);
    LXTransferRoutine FastTransfer = nullptr;
    LXReadPixelRoutine ReadPixel = nullptr;
    LXWritePixelRoutine WritePixel = nullptr;
    BOOL RealizedColorValid = FALSE; // one-entry cache of WritePixel's palette lookups
    ULONG RealizedColor = 0;
    ULONG RealizedIndex = 0;
    // Behind it, the device's answers for the colours met since the palette last changed
    // (transfer_colours.h); made at an activation on a palette screen, null without memory.
    ULONGLONG* RealizedColours = nullptr;
    LXScaleTables ScaleTables; // the scaler's blocks per activation and its rows in flight

    // View and transforms, all under TransformLock. The transforms wait for it up to 6000 ms of
    // device time and then run without it; InitializeView waits for it.
    // Computes the coefficients from Config; always TRUE.
    BOOL InitializeCoordinateTransformations();
    // Maps POINT (RESULT may be POINT) by MODE: 0 panel to virtual, 1 virtual to panel, 2, 4, 5
    // and 8 the calibration and orientation mappings; other modes copy it. FALSE on null.
    BOOL TransformPoint(POINT* result, const POINT* point, ULONG mode);
    // Maps RECT (right and bottom exclusive) by MODE 0 or 1 as TransformPoint; others copy it.
    BOOL TransformRectangle(RECT* result, const RECT* rect, ULONG mode);
    BOOL TransformRectangle(RECTL* result, const RECTL* rect, ULONG mode);
    // The coefficients, then the view at the top left with its scroll margin; always TRUE.
    BOOL InitializeView();
    // Process-wide: the system changes display settings on the fly (mode 8 depends on it).
    static BOOL DynamicModeChanges;
    LONG RelativeRotation = 0;
    LONG PanelWidth = 0;
    LONG PanelHeight = 0;
    LONG TargetWidth = 0;
    LONG TargetHeight = 0;
    LONG ScaleXNum = 0;
    LONG ScaleXDen = 0;
    LONG ScaleYNum = 0;
    LONG ScaleYDen = 0;
    BOOL Scaling = FALSE;
    LONG RotXX = 0, RotXY = 0, RotYX = 0, RotYY = 0;
    LONG RotOffsetX = 0, RotOffsetY = 0;
    LONG OrientXX = 0, OrientXY = 0, OrientYX = 0, OrientYY = 0;
    LONG PanelOffsetX = 0, PanelOffsetY = 0;
    LONG VirtualOffsetX = 0, VirtualOffsetY = 0;
    BOOL CalibrationRotated = FALSE;
    RECT ViewRect{};
    RECT ScrollRect{};
    BOOL FullView = FALSE;
    BOOL ShrinkX = FALSE;
    BOOL ShrinkY = FALSE;

    // Input mapping (input_*.cpp): the touch interposer's registration, the pan and gesture
    // state of the touch and key callbacks, and the input thread.
    LXTouchRegistration TouchRegistration{};
    DWORD LastScrollTick = 0; // last arrow-key pan step or control message, 0 after a key release
    BOOL ControlGesture = FALSE;
    BOOL EdgeGesture = FALSE;
    DWORD LastEdgeTick = 0;
    BOOL RecalibrationAllowed = FALSE;
    HWND PointerWindow = nullptr; // the window under the stylus pointer at its last move
    HANDLE InputThread = nullptr;
    DWORD InputThreadId = 0;

    // Overlays.
    ULONG OverlayCount = 0;
    LXOverlay Overlays[LX_OVERLAY_SLOTS] = {};
    HANDLE OverlayThread = nullptr;
    HANDLE OverlayStopEvent = nullptr;
    HANDLE OverlayDoneEvent = nullptr;
    HANDLE Icons[LX_OVERLAY_ICONS] = {};
    ULONG IconCount = 0;
    DWORD IconPixelsX = 0, IconPixelsY = 0; // the density the icons were loaded for
    ULONG ControlOverlay = 0;
    ULONG PointerOverlay = 1;
    LONG PendingOverlay = -1; // the overlay the next two blits capture, or -1
    DWORD PendingThread = 0;  // the thread whose blits those are (0: any); GWES draws in others too
    SURFOBJ* PendingMask = nullptr;
    BOOL CaptureXlate = FALSE;

    // Lock order: an input callback's pass (InputGate), overlay Locks by ascending index, then
    // TransformLock, then DeviceLock; PositionLock guards X and Y only and is never held across
    // drawing.
    // Sets OverlayCount (at most LX_OVERLAY_SLOTS), initialises the records not yet initialised,
    // reloads the icon table and starts the overlay thread.
    void InitOverlays(ULONG count);
    // Stops the thread, frees every record's images, locks and event, and the loaded icons.
    void DestroyOverlays();
    // What a configuration change or a rotation does: the thread stops, every overlay is switched
    // off and hidden; the next activation restarts the thread.
    void SwitchOverlaysOff();
    // Captures icon HANDLE into overlay INDEX through two blits of DrawIconEx; 0 hides the
    // overlay. FALSE without a device context.
    BOOL SetOverlayHandle(ULONG index, HANDLE handle);
    void OffsetOverlay(ULONG index, LONG dx, LONG dy);
    // The hot spot's virtual position; FALSE for an index without a record.
    BOOL GetOverlayPosition(ULONG index, LONG* x, LONG* y);
    // INDEX -1 applies to every overlay; shown or hidden at once, with cascade.
    void SetOverlayEnabled(LONG index, BOOL enabled);
    // The overlay's image rectangle in virtual coordinates, not clipped to the view.
    BOOL GetOverlayRect(ULONG index, RECT* rect);
    // The image rectangle for POINT (or X, Y), optionally clipped to the view's panel rectangle;
    // FALSE without a rotated mask.
    BOOL PlaceOverlay(ULONG index, const POINT* point, BOOL clip, RECT* virtual_rect, POINT* panel_point,
                      RECT* panel_rect);
    void ShowOverlay(ULONG index, BOOL cascade);
    void HideOverlay(ULONG index, BOOL cascade);
    // The icon table at Config's pixel density, from Instance's resources; empty without one.
    void LoadOverlayIcons();
    void DestroyOverlayIcons();
    void StartOverlayThread();
    void StopOverlayThread();
    // The overlay thread's body: redraws an overlay whenever its WakeEvent is set.
    void RunOverlayThread();

    // Locks: TransformLock before DeviceLock.
    LXLock DeviceLock;
    LXLock TransformLock;
    // The input callbacks' way in: closed from DrvDisableSurface to the next activation.
    LXInputGate InputGate;

    // The first drawing on the screen activates the virtual screen.
    void ActivateOnFirstDraw(SURFOBJ* target);

    // Refresh: each changed virtual rectangle goes to the panel at once, in the caller's thread.
    // The one rectangle inside ViewRect a drawing call changed, from its target rectangle, clip
    // bounds and path bounds; FALSE when there is none. Reads the view: under TransformLock.
    BOOL ChangedArea(CLIPOBJ* clip, const RECTL* target_rect, PATHOBJ* path, RECTL* area);
    // Brings the changed area of a successful drawing on TARGET to the panel, unless the screen
    // renders direct, is frozen or inactive, or the options turn refresh off.
    void RefreshArea(SURFOBJ* target, CLIPOBJ* clip, RECTL* target_rect, PATHOBJ* path);
    // Transfers RECT (virtual, inside ViewRect) to the panel, through ScaleSurface if there is one.
    void RefreshRect(const RECTL* rect);
    // RefreshArea of the screen over RECT without a clip, the overlays hidden around it.
    void RefreshAll(const RECTL* rect);
    // Fills the whole panel with black.
    void ClearDeviceScreen();
    // Freezing keeps drawing in the frame buffer; thawing refreshes the whole view at once.
    void SetUpdatesFrozen(BOOL frozen);
    // ScrollView to put the view's top left at (x, y).
    void ScrollViewTo(LONG x, LONG y);
    // ScrollRect from ViewRect: the view's panel rectangle shrunk by the edge-scroll margin.
    void UpdateScrollRect();

  protected:
    // The failure path of the enable chain: the system settings go back and, on the panel, the
    // device's own drivers return for a reset. Always FALSE.
    BOOL FailEnable();

    // Around a drawing call on AREA: every overlay's Lock held, those it touches hidden.
    void HideOverlaysFor(const LXDrawArea& area);
    void ShowOverlaysAfter(const LXDrawArea& area);

  private:
    template <class Draw> BOOL DrawWrapped(const LXDrawArea& area, bool enumerates_clip, Draw draw);
    void FreeDeviceModes();
};

// Surfaces the engine makes: 52-byte SURFOBJ records on the local heap.
enum class LXSurfaceMemory { None, Heap };
// A record of WIDTH x HEIGHT in FORMAT that carries DHSURF, DHPDEV and HDEV. Heap pixels are
// uninitialised and stored bottom-up; without memory every pixel field is 0. Null without memory,
// and for heap pixels of a size or format that has no bytes.
SURFOBJ* LXCreateSurface(DHSURF dhsurf, DHPDEV dhpdev, HDEV hdev, LONG width, LONG height, ULONG format,
                         LXSurfaceMemory memory);
// A copy of SOURCE's record, and of its pixels when it has any; null without memory.
SURFOBJ* LXCopySurface(const SURFOBJ* source);
// Frees the pixels and the record and clears the holder; an empty holder is fine.
void LXFreeSurface(SURFOBJ*& surface);
