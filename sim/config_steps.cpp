// The product's configuration store, reached as any program on the device reaches it: HLXVideo.dll
// loaded by name and its export found by name.
#include "steps.h"

#include <config/configuration.h>
#include <config/store.h>

#include <ce/kernel.h>

#include <memory>

namespace cesim {
namespace {

constexpr DWORD kRefreshHz = 60; // the panel's own modes run at 60 Hz

struct ModuleRelease {
    void operator()(HINSTANCE__* module) const { FreeLibrary(module); }
};
using Module = std::unique_ptr<HINSTANCE__, ModuleRelease>;

bool valid_orientation(DWORD degrees) {
    return degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270;
}

// A configuration that runs the panel in the mode WIDTH x HEIGHT, ORIENTATION, BPP at 1:1.
LXConfiguration panel_configuration(DWORD width, DWORD height, DWORD orientation, DWORD bpp) {
    LXConfiguration record{};
    record.Size = sizeof(LXConfiguration);
    record.Width = width;
    record.Height = height;
    record.Orientation = orientation;
    record.ZoomX = 100;
    record.ZoomY = 100;
    record.Bpp = bpp;
    record.TodayScreenZoom = 100;
    record.ScrollBarZoom = 100;
    record.TouchPadSpeed = 5;
    record.DisplayDevice = LX_DISPLAY_INTERNAL;
    record.PhysicalMode = {sizeof(LXVideoMode), LX_OUTPUT_INTERNAL, width, height, orientation, bpp,
                           kRefreshHz};
    record.ExtPhysicalMode.Size = sizeof(LXVideoMode);
    return record;
}

} // namespace

StepStatus run_config_save_current(Session&, const Step& step, std::string& error) {
    const auto& a = step.args;
    if (!valid_orientation(a[2].number)) {
        error = "config save-current: ORIENTATION must be 0, 90, 180 or 270, not " + a[2].text;
        return StepStatus::BadInput;
    }
    Module video(LoadLibraryW(u"HLXVideo.dll"));
    if (!video) {
        error =
            "config save-current: cannot load HLXVideo.dll (error " + std::to_string(GetLastError()) + ")";
        return StepStatus::Failed;
    }
    auto save = reinterpret_cast<decltype(&LXSaveConfiguration)>(
        GetProcAddressW(video.get(), u"LXSaveConfiguration"));
    if (!save) {
        error = "config save-current: HLXVideo.dll has no LXSaveConfiguration";
        return StepStatus::Failed;
    }
    LXConfiguration record = panel_configuration(a[0].number, a[1].number, a[2].number, a[3].number);
    if (!save(LX_DISPLAY_INTERNAL, nullptr, &record)) {
        error =
            "config save-current: LXSaveConfiguration failed (error " + std::to_string(GetLastError()) + ")";
        return StepStatus::Failed;
    }
    return StepStatus::Done;
}

} // namespace cesim
