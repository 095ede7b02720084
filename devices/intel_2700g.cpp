// The Intel 2700G family: the chip's VGA output, found by the chip's driver, and the two Dell
// Axims that carry it, found by their OEM text as well.
#include "devices/adapters.h"

#include "util/platform_helpers.h"

namespace {

// From this system version on the chip's driver has its own name, and so does the X50v's OEM
// text.
constexpr double kNewNamesVersion = 5.0;

constexpr LXAdapterFacts family(LXDeviceType type, LPCWSTR name, LXSampleList samples) {
    return {
        type,   name, nullptr, LX_OUTPUT_VGA, LXReadiness::SystemReady, kIntel2700GModes, &kIntel2700GStore,
        samples};
}

constexpr LXAdapterSample kX50vSamples[] = {
    {u"Axim X50v VGA Out 640x480", 640, 480, 16},
    {u"Axim X50v VGA Out 800x600", 800, 600, 16},
    {u"Axim X50v VGA Out 1024x768", 1024, 768, 16},
    {u"Axim X50v VGA Out 1280x1024", 1280, 1024, 16},
};
constexpr LXAdapterSample kX51vSamples[] = {
    {u"Axim X51v VGA Out 640x480", 640, 480, 16},
    {u"Axim X51v VGA Out 800x600", 800, 600, 16},
    {u"Axim X51v VGA Out 1024x768", 1024, 768, 16},
    {u"Axim X51v VGA Out 1280x1024", 1280, 1024, 16},
};
constexpr auto kX50vSampleSet = LXMakeSamples(LX_DEVICE_AXIM_X50V, kX50vSamples);
constexpr auto kX51vSampleSet = LXMakeSamples(LX_DEVICE_AXIM_X51V, kX51vSamples);

constexpr LXAdapterFacts kIntel2700G =
    family(LX_DEVICE_INTEL_2700G, u"Intel 2700G Multimedia Accelerator", {nullptr, nullptr, 0});
constexpr LXAdapterFacts kX50v =
    family(LX_DEVICE_AXIM_X50V, u"Dell Axim X50v VGA Out", kX50vSampleSet.List());
constexpr LXAdapterFacts kX51v =
    family(LX_DEVICE_AXIM_X51V, u"Dell Axim X51v VGA Out", kX51vSampleSet.List());

bool new_names() {
    return PWGetOSVersion() >= kNewNamesVersion;
}

LPCWSTR chip_driver_file() {
    return new_names() ? u"ddi_2700g.DLL" : u"DDI_PowerVR.DLL";
}

} // namespace

CLXIntel2700G::CLXIntel2700G(HINSTANCE instance) : CLXIntel2700G(instance, kIntel2700G) {}

CLXIntel2700G::CLXIntel2700G(HINSTANCE instance, const LXAdapterFacts& facts)
    : CLXExternalAdapter(instance, facts, chip_driver_file()) {}

CLXAximX50v::CLXAximX50v(HINSTANCE instance) : CLXIntel2700G(instance, kX50v) {
    Present = Present && PWCheckOEMInfo(new_names() ? u"Dell Axim X50v" : u"Dell Axim X50");
}

CLXAximX51v::CLXAximX51v(HINSTANCE instance) : CLXIntel2700G(instance, kX51v) {
    Present = Present && PWCheckOEMInfo(u"Dell Axim X51v");
}
