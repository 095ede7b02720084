// The external display adapters as device classes. Each is known by a constant record of facts:
// name, driver library (whose presence in "\Windows" is the whole detection), outputs, start-up
// rule, modes, where its driver keeps its mode, and its sample configurations. The calls into
// the vendor driver are the engine's.
#pragma once

#include "devices/adapter_modes.h"
#include "devices/device_types.h"
#include "devices/sample_configurations.h"
#include "engine/video_driver.h"

// When an adapter's driver may be used: once the system's API sets are up, and for most
// adapters also 20 s after the start.
enum class LXReadiness { SystemReady, SystemReadyFor20Seconds };

struct LXAdapterFacts {
    LXDeviceType Type;
    LPCWSTR Name;
    LPCWSTR DriverFile; // null: the class picks it
    DWORD OutputTypes;  // LX_OUTPUT_VGA, LX_OUTPUT_COMPOSITE and LX_OUTPUT_SVIDEO bits
    LXReadiness Readiness;
    const LXVideoMode* Modes;
    const LXModeStore* Store;
    LXSampleList Samples;
};

// Whether the system is far enough in its start-up for RULE.
BOOL LXIsSystemReady(LXReadiness rule);

// A LocalAlloc array with one record per bit of 0x800, 0x1000, 0x2000 in MASK, in that order;
// its count, 0 without LIST or memory.
DWORD LXMakeOutputTypes(DWORD mask, LXOutputTypeInfo** list);

class CLXExternalAdapter : public CLXVideoDriver {
  public:
    BOOL IsDeviceReady() override;
    DWORD GetSampleConfigurations(LPCWSTR** names, LXConfiguration** records) override;
    DWORD GetOutputTypes(LXOutputTypeInfo** list) override;
    DWORD GetSupportedPhysicalModes(DWORD output_mask, LXVideoMode** modes, DWORD* default_index) override;
    BOOL GetCurrentPhysicalMode(LXVideoMode* mode) override;
    BOOL SetCurrentPhysicalMode(const LXVideoMode* mode) override;
    // The configuration with its external-output fields in force: this object is the external
    // display's instance.
    BOOL ReadConfiguration() override;
    // The engine's, then the stylus pointer instead of the on-screen control.
    BOOL ActivateVirtualScreen(BOOL full, SURFOBJ* surface) override;
    // As the external display's instance: the panel stops mirroring onto this screen before it
    // goes, whoever closes it.
    void DrvDisableSurface(DHPDEV pdev) override;
    ~CLXExternalAdapter() override;

  protected:
    CLXExternalAdapter(HINSTANCE instance, const LXAdapterFacts& facts);
    CLXExternalAdapter(HINSTANCE instance, const LXAdapterFacts& facts, LPCWSTR driver_file);

    const LXAdapterFacts* Facts;
};

class CLXToshibaE740 final : public CLXExternalAdapter {
  public:
    explicit CLXToshibaE740(HINSTANCE instance);
};

class CLXToshibaE800 final : public CLXExternalAdapter {
  public:
    explicit CLXToshibaE800(HINSTANCE instance);
};

class CLXVoyagerVGA final : public CLXExternalAdapter {
  public:
    explicit CLXVoyagerVGA(HINSTANCE instance);
};

class CLXPresenterToGoCF final : public CLXExternalAdapter {
  public:
    explicit CLXPresenterToGoCF(HINSTANCE instance);
};

class CLXPresenterToGoSD final : public CLXExternalAdapter {
  public:
    explicit CLXPresenterToGoSD(HINSTANCE instance);
};

class CLXFlyPresenter final : public CLXExternalAdapter {
  public:
    explicit CLXFlyPresenter(HINSTANCE instance);
};

class CLXIcuitiM920 final : public CLXExternalAdapter {
  public:
    explicit CLXIcuitiM920(HINSTANCE instance);
};

// The VGA output of the Intel 2700G graphics chip, driven through the handheld's own display
// driver; its driver file tells whether the chip's driver is installed.
// It has no library of its own: the external instance borrows the registered (panel) driver's
// table and PDEV, and drives the chip's second output through that driver's escapes.
class CLXIntel2700G : public CLXExternalAdapter {
  public:
    explicit CLXIntel2700G(HINSTANCE instance);

    BOOL DeviceDisplayInit(LPCWSTR instance, DWORD monitors) override;
    BOOL DeviceEnableDriver(ULONG engine_version, ULONG table_size, DRVENABLEDATA* table,
                            PENGCALLBACKS callbacks) override;
    ULONG DeviceGetModes(HANDLE driver, ULONG size, DEVMODEW* modes) override;
    DHPDEV DeviceEnablePDEV(DEVMODEW* mode, LPWSTR log_address, ULONG patterns, HSURF* pattern_surfaces,
                            ULONG caps_size, ULONG* gdi_info, ULONG dev_info_size, DEVINFO* dev_info,
                            HDEV device, LPWSTR device_name, HANDLE driver) override;
    void DeviceDisablePDEV() override;
    SURFOBJ* DeviceEnableSurface() override;
    void DeviceDisableSurface() override;
    BOOL DeviceAnyBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                      POINTL* halftone_origin, RECTL* target_rect, RECTL* source_rect, POINTL* mask_point,
                      BRUSHOBJ* brush, POINTL* brush_origin, ROP4 rop4, ULONG mode, ULONG blt_flags) override;
    // Nothing to load or free: the panel's driver is loaded already.
    BOOL LoadDeviceDriver() override;
    void UnloadDeviceDriver() override;

  protected:
    CLXIntel2700G(HINSTANCE instance, const LXAdapterFacts& facts);

  private:
    // Switches the output on (1) or off (0) through escape 101005 unless it is so already; FALSE
    // when it stays off.
    BOOL SetOutputState(DWORD state);
    // The panel's surface drawn through the chip's second descriptor, and back.
    void RedirectPanelSurface();
    void RestorePanelSurface();

    DWORD OutputState = 0;
    SURFOBJ* OutputBitmap = nullptr;
    HSURF SavedDescriptor = nullptr; // the panel surface's own hsurf while it is redirected
    UINT_PTR SavedWord = 0;          // and the word cleared beside it
};

// The two Axims: the chip's driver and the maker's OEM text.
class CLXAximX50v final : public CLXIntel2700G {
  public:
    explicit CLXAximX50v(HINSTANCE instance);
};

class CLXAximX51v final : public CLXIntel2700G {
  public:
    explicit CLXAximX51v(HINSTANCE instance);
};
