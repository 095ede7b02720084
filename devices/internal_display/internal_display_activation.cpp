// The internal display's start: what it adds to the engine's enable chain, to reading the
// configuration and to activating the virtual screen.
#include "devices/internal_display/internal_display.h"

#include "devices/input/input_callbacks.h"

#include "devices/onscreen_control.h"
#include "devices/touch_pad.h"

#include "config/activation.h"
#include "config/driver_entries.h"
#include "config/store.h"
#include "ui/today_monitor.h"

#include <cstring>

namespace {

// The system's standard arrow.
constexpr DWORD kArrowCursor = 32512;

} // namespace

BOOL CLXInternalDisplay::FirstActivation = TRUE;

void CLXInternalDisplay::DriverEnabled() {
    Registered = this;
    // Unless the configuration is to survive a soft reset, the next start runs the device's own
    // driver, so a virtual screen that cannot start cannot keep the device from starting.
    if (!(Config.Options & LX_OPTION_PRESERVEONSOFTRESET)) {
        const LXDriverEntry& display = LX_DRIVER_DISPLAY;
        LXActivateDriver(HKEY_LOCAL_MACHINE, display.Key, display.Value, display.OldValue, nullptr, nullptr,
                         FALSE);
    }
    PreviousScrollBarZoom = ApplyScrollBarZoom(Config.ScrollBarZoom);
    StartInputServices();
}

void CLXInternalDisplay::StartInputServices() {
    LXStartUsbMouseReader();
    LXStartInputThread(*this);
    StartTodayScreenMonitor();
}

void CLXInternalDisplay::ScrollView(LONG dx, LONG dy) {
    CLXVideoDriver::ScrollView(dx, dy);
    // The scroll took the pointer along to another virtual place; the external display shows it there.
    RepeatOverlayPlace(PointerOverlay);
    LXReapplyTouchCalibration(*this);
}

ULONG CLXInternalDisplay::DrvGetModes(HANDLE driver, ULONG size, DEVMODEW* modes) {
    BOOL frozen = ModeFrozen;
    ULONG bytes = CLXVideoDriver::DrvGetModes(driver, size, modes);
    if (bytes && modes && !frozen) ResetVGAModeSwitch();
    return bytes;
}

DHPDEV CLXInternalDisplay::DrvEnablePDEV(DEVMODEW* mode, LPWSTR log_address, ULONG patterns,
                                         HSURF* pattern_surfaces, ULONG caps_size, ULONG* gdi_info,
                                         ULONG dev_info_size, DEVINFO* dev_info, HDEV device,
                                         LPWSTR device_name, HANDLE driver) {
    DHPDEV pdev =
        CLXVideoDriver::DrvEnablePDEV(mode, log_address, patterns, pattern_surfaces, caps_size, gdi_info,
                                      dev_info_size, dev_info, device, device_name, driver);
    // A second instance made for an external display leaves the system alone.
    if (!pdev || Registered != this) return pdev;
    AnnouncePowerManagement();
    if (mode && GwesScreenWidth == 0 && GwesScreenHeight == 0) {
        bool turned = Config.Orientation == 90 || Config.Orientation == 270;
        bool swap = DynamicModeChanges && turned;
        GwesScreenWidth = LONG(swap ? mode->dmPelsHeight : mode->dmPelsWidth);
        GwesScreenHeight = LONG(swap ? mode->dmPelsWidth : mode->dmPelsHeight);
    }
    DisableWindowAnimation();
    return pdev;
}

// The record held before is kept as the previous configuration whenever a new one replaces it;
// the first read of a new object replaces nothing, so the value from before the start stays.
BOOL CLXInternalDisplay::ReadConfiguration() {
    LXConfiguration held = Config;
    BOOL read = CLXVideoDriver::ReadConfiguration();
    bool changed = std::memcmp(&held, &Config, sizeof held) != 0;
    if (changed && ConfigurationHeld) LXSaveConfiguration(DeviceType, LXSpecialName(LX_NAME_PREVIOUS), &held);
    if (read || changed) ConfigurationHeld = TRUE;
    return read;
}

BOOL CLXInternalDisplay::ActivateVirtualScreen(BOOL full, SURFOBJ* surface) {
    BOOL was_active = Activated;
    if (!CLXVideoDriver::ActivateVirtualScreen(full, surface)) return FALSE;
    // A new view or zoom moves every touch.
    LXReapplyTouchCalibration(*this);
    if (was_active) return TRUE;

    LXPlaceOnscreenControl(*this, FirstActivation,
                           !(Config.Options & LX_OPTION_HIDECONTROL) && !LXTouchPadMode(Config));
    if ((Config.Options & LX_OPTION_SHOWCURSOR) && !LXTouchPadMode(Config)) {
        SetOverlayCursor(PointerOverlay, kArrowCursor);
        if (FirstActivation) MoveOverlay(PointerOverlay, 0, 0);
        SetOverlayEnabled(LONG(PointerOverlay), TRUE);
    }
    // GWES has read the sizes it starts with; the system's own come back for everyone else.
    LXDrawTouchPadButtons(*this);
    ApplyScrollBarZoom(PreviousScrollBarZoom);
    FirstActivation = FALSE;
    return TRUE;
}
