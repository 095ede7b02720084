// What the handheld's panel offers as a display device: modes, logical pixels, samples, and the
// mode its own driver runs in.
#include "devices/internal_display/internal_display.h"

#include "config/activation.h"
#include "devices/sample_configurations.h"
#include "devices/video_modes.h"
#include "config/escape_codes.h"
#include "util/library.h"
#include "util/platform_helpers.h"
#include "util/registry_helpers.h"

#include <ce/gdi.h>
#include <ce/heap.h>
#include <ce/kernel.h>
#include <ce/metrics.h>

namespace {

constexpr DWORD kMode = sizeof(LXVideoMode);
constexpr DWORD kPanelRefresh = 60;
constexpr DWORD kDefaultMode = 0;

// The two modes a Pocket PC that switches its panel to VGA by "VGAMode" runs in.
constexpr LXVideoMode kVGASwitchModes[] = {
    {kMode, LX_OUTPUT_INTERNAL, 240, 320, 0, 16, kPanelRefresh},
    {kMode, LX_OUTPUT_INTERNAL, 480, 640, 0, 16, kPanelRefresh},
    {},
};

// A VGA panel in its portrait or landscape position gets the doubled density from this system
// version on.
constexpr double kHighDensityVersion = 4.21;
struct HighDensityMode {
    DWORD width;
    DWORD height;
    DWORD orientation;
};
constexpr HighDensityMode kHighDensityModes[] = {
    {480, 640, 0}, {480, 640, 180}, {640, 480, 90}, {640, 480, 270}};
constexpr LXLogicalPixels kHighDensityPixels[] = {{96, 96}, {192, 192}};
constexpr DWORD kHighDensityDefault = 1;

// The rotation angle the panel's driver starts in is kept from this version on.
constexpr double kRotationVersion = 4.0;
constexpr LPCWSTR kRotationKey = u"System\\GDI\\Rotation";
constexpr LPCWSTR kRotationValue = u"Angle";

using ChangeDisplaySettingsFn = decltype(&ChangeDisplaySettingsEx);

// The display's rotation in degrees as the system's test-mode display settings report it; 0 on a
// system without the call or when it fails.
DWORD display_orientation() {
    LXLibrary core(u"coredll.dll");
    auto change = core.function<ChangeDisplaySettingsFn>(u"ChangeDisplaySettingsEx");
    if (!change) return 0;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_DISPLAYORIENTATION;
    if (change(nullptr, &mode, nullptr, CDS_TEST, nullptr) != DISP_CHANGE_SUCCESSFUL) return 0;
    LONG angle = LXRotationCodeToAngle(mode.dmDisplayOrientation);
    return angle < 0 ? 0 : static_cast<DWORD>(angle);
}

// The first mode of the panel's list at its default index.
BOOL default_mode(CLXVideoDriver& display, LXVideoMode* mode) {
    LXVideoMode* modes = nullptr;
    DWORD index = 0;
    DWORD count = display.GetSupportedPhysicalModes(LX_OUTPUT_INTERNAL, &modes, &index);
    BOOL found = modes && index < count;
    if (found) *mode = modes[index];
    if (modes) LocalFree(modes);
    return found;
}

template <class T> T* copy_to_heap(const T* items, DWORD count) {
    auto* copy = static_cast<T*>(LocalAlloc(LMEM_FIXED, count * sizeof(T)));
    if (!copy) return nullptr;
    for (DWORD i = 0; i < count; ++i)
        copy[i] = items[i];
    return copy;
}

} // namespace

DWORD CLXInternalDisplay::GetSupportedPhysicalModes(DWORD output_mask, LXVideoMode** modes,
                                                    DWORD* default_index) {
    if (!(output_mask & LX_OUTPUT_INTERNAL)) return 0;
    if (!modes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD count = 0;
    if (LXIsPocketPCVGAModeSwitchSupported()) {
        count = FilterModes(LX_OUTPUT_INTERNAL, modes, kVGASwitchModes);
    } else {
        LXVideoMode current{};
        if (!GetCurrentPhysicalMode(&current)) return 0;
        LXVideoMode* list = copy_to_heap(&current, 1);
        if (!list) return 0;
        *modes = list;
        count = 1;
    }
    if (count > 0 && default_index) *default_index = kDefaultMode;
    return count;
}

DWORD CLXInternalDisplay::GetSupportedLogicalPixels(LXLogicalPixels** list, DWORD* default_index) {
    bool high_density = false;
    LXVideoMode mode{};
    if (PWIsPocketPC() && PWGetOSVersion() >= kHighDensityVersion && default_mode(*this, &mode))
        for (const auto& h : kHighDensityModes)
            if (h.width == mode.Width && h.height == mode.Height && h.orientation == mode.Orientation)
                high_density = true;
    if (!high_density) return CLXVideoDriver::GetSupportedLogicalPixels(list, default_index);
    if (!list || !default_index) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    constexpr DWORD count = sizeof kHighDensityPixels / sizeof kHighDensityPixels[0];
    LXLogicalPixels* pairs = copy_to_heap(kHighDensityPixels, count);
    if (!pairs) return 0;
    *list = pairs;
    *default_index = kHighDensityDefault;
    return count;
}

BOOL CLXInternalDisplay::GetCurrentPhysicalMode(LXVideoMode* mode) {
    if (!mode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HDC screen = GetDC(nullptr);
    if (!screen) return FALSE;
    BOOL known = TRUE;
    if (LXIsDriverPresent(LX_DEVICE_INTERNAL)) {
        // The running virtual driver knows the mode it put the panel's driver in.
        LXVideoMode answer{};
        known = ExtEscape(screen, static_cast<int>(LX_ESC_PHYSICAL_MODE), 0, nullptr, sizeof answer,
                          reinterpret_cast<LPSTR>(&answer)) > 0;
        if (known) *mode = answer;
    } else {
        *mode = {kMode,
                 LX_OUTPUT_INTERNAL,
                 static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN)),
                 static_cast<DWORD>(GetSystemMetrics(SM_CYSCREEN)),
                 display_orientation(),
                 static_cast<DWORD>(GetDeviceCaps(screen, BITSPIXEL)),
                 kPanelRefresh};
    }
    ReleaseDC(nullptr, screen);
    return known;
}

BOOL CLXInternalDisplay::SetCurrentPhysicalMode(const LXVideoMode* mode) {
    if (!mode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (PWGetOSVersion() >= kRotationVersion) {
        DWORD angle = mode->Orientation;
        RegSetValue(HKEY_LOCAL_MACHINE, kRotationKey, kRotationValue, REG_DWORD, &angle, sizeof angle);
    }
    return TRUE;
}

DWORD CLXInternalDisplay::GetSampleConfigurations(LPCWSTR** names, LXConfiguration** records) {
    LXVideoMode mode{};
    if (!default_mode(*this, &mode)) return 0;
    return LXGetSampleList(LXPanelSamples(mode.Width, mode.Height), names, records);
}
