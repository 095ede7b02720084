// The product's configuration store, reached as any program on the device reaches it: HLXVideo.dll
// loaded by name and its export found by name.
#include "steps.h"

#include <config/configuration.h>
#include <config/store.h>
#include <config/validation.h>

#include <ce/kernel.h>

#include <memory>
#include <string_view>
#include <utility>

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

// A field of the current configuration a scenario may change: the virtual screen's width, height,
// orientation and depth (any number of bits: the product decides what it runs), zoom (both axes,
// percent), darken (percent) and panel (the orientation of the panel's own mode, its sides turned
// with it).
struct ConfigField {
    std::string_view name;
    bool (*valid)(DWORD value);
    void (*set)(LXConfiguration& record, DWORD value);
};

bool valid_side(DWORD pixels) {
    return pixels >= 1 && pixels <= 4096;
}

constexpr ConfigField kConfigFields[] = {
    {"width", valid_side, [](LXConfiguration& r, DWORD v) { r.Width = v; }},
    {"height", valid_side, [](LXConfiguration& r, DWORD v) { r.Height = v; }},
    {"orientation", valid_orientation, [](LXConfiguration& r, DWORD v) { r.Orientation = v; }},
    {"bpp", [](DWORD v) { return v >= 1 && v <= 32; }, [](LXConfiguration& r, DWORD v) { r.Bpp = v; }},
    // A percentage, or the codes 1 (stretch to the panel), 2 (fit its width) and 3 (its height).
    {"zoom", [](DWORD v) { return (v >= 1 && v <= 3) || (v >= 10 && v <= 400); },
     [](LXConfiguration& r, DWORD v) { r.ZoomX = r.ZoomY = LONG(v); }},
    {"darken", [](DWORD v) { return v <= 100; }, [](LXConfiguration& r, DWORD v) { r.Darken = v; }},
    {"panel", valid_orientation,
     [](LXConfiguration& r, DWORD v) {
         DWORD from = r.PhysicalMode.Orientation, to = v;
         if ((from % 180) != (to % 180)) std::swap(r.PhysicalMode.Width, r.PhysicalMode.Height);
         r.PhysicalMode.Orientation = to;
     }},
    {"options", [](DWORD) { return true; }, [](LXConfiguration& r, DWORD v) { r.Options = v; }},
};

const ConfigField* find_field(std::string_view name) {
    for (const ConfigField& f : kConfigFields)
        if (f.name == name) return &f;
    return nullptr;
}

template <class Function> Function* video_export(const Module& video, LPCWSTR name) {
    return reinterpret_cast<Function*>(GetProcAddressW(video.get(), name));
}

} // namespace

StepStatus run_config_set(Session&, const Step& step, std::string& error) {
    const auto& a = step.args;
    const ConfigField* field = find_field(a[0].text);
    if (!field) {
        error =
            "config set: FIELD is width, height, orientation, bpp, zoom, darken, panel or options, not \"" +
            a[0].text + "\"";
        return StepStatus::BadInput;
    }
    if (!field->valid(a[1].number)) {
        error = "config set: " + a[1].text + " is not a value for " + a[0].text;
        return StepStatus::BadInput;
    }
    Module video(LoadLibraryW(u"HLXVideo.dll"));
    auto read = video ? video_export<decltype(LXReadConfiguration)>(video, u"LXReadConfiguration") : nullptr;
    auto save = video ? video_export<decltype(LXSaveConfiguration)>(video, u"LXSaveConfiguration") : nullptr;
    if (!read || !save) {
        error = "config set: cannot reach HLXVideo.dll's configuration store";
        return StepStatus::Failed;
    }
    LXConfiguration record{};
    if (!read(LX_DISPLAY_INTERNAL, LXSpecialName(LX_NAME_CURRENT), &record)) {
        error = "config set: there is no current configuration (config save-current first)";
        return StepStatus::Failed;
    }
    field->set(record, a[1].number);
    if (!save(LX_DISPLAY_INTERNAL, LXSpecialName(LX_NAME_CURRENT), &record)) {
        error = "config set: LXSaveConfiguration failed (error " + std::to_string(GetLastError()) + ")";
        return StepStatus::Failed;
    }
    return StepStatus::Done;
}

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
    // Completed as the settings would save it (the panel's logical pixels, ...); the panel mode
    // given stays as it is.
    auto validate = reinterpret_cast<decltype(&LXValidateConfiguration)>(
        GetProcAddressW(video.get(), u"LXValidateConfiguration"));
    if (validate) validate(LX_DISPLAY_INTERNAL, &record);
    if (!save(LX_DISPLAY_INTERNAL, nullptr, &record)) {
        error =
            "config save-current: LXSaveConfiguration failed (error " + std::to_string(GetLastError()) + ")";
        return StepStatus::Failed;
    }
    return StepStatus::Done;
}

} // namespace cesim
