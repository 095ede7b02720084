// The external display adapters as device classes. Each is known by a constant record of facts:
// name, driver library (whose presence in "\Windows" is the whole detection), outputs, start-up
// rule, modes, where its driver keeps its mode, and its sample configurations. The calls into
// the vendor driver are the engine's.
#pragma once

#include "devices/adapter_modes.h"
#include "devices/device_types.h"
#include "devices/sample_configurations.h"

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
class CLXIntel2700G : public CLXExternalAdapter {
  public:
    explicit CLXIntel2700G(HINSTANCE instance);

  protected:
    CLXIntel2700G(HINSTANCE instance, const LXAdapterFacts& facts);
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
