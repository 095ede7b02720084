// The Toshiba e740 and e800 expansion packs.
#include "devices/adapters.h"

namespace {

constexpr LXAdapterSample kE740Samples[] = {{u"Toshiba E740 EP 640x480", 640, 480, 16}};
constexpr LXAdapterSample kE800Samples[] = {
    {u"Toshiba E800 EP 640x480", 640, 480, 16},
    {u"Toshiba E800 EP 800x600", 800, 600, 16},
};
// Built at compile time and kept at namespace scope, because the facts below take their sample
// list from this object.
constexpr auto kE740SampleSet = LXMakeSamples(LX_DEVICE_TOSHIBA_E740, kE740Samples);
constexpr auto kE800SampleSet = LXMakeSamples(LX_DEVICE_TOSHIBA_E800, kE800Samples);

// The two packs share the VGA output and the readiness rule; identity, driver, modes, registry
// store and samples are their own.
constexpr LXAdapterFacts kE740{LX_DEVICE_TOSHIBA_E740, u"Toshiba e740 Expansion Pack", u"ATIVGA.DLL",
                               LX_OUTPUT_VGA,          LXReadiness::SystemReady,       kToshibaE740Modes,
                               &kToshibaE740Store,     kE740SampleSet.List()};
constexpr LXAdapterFacts kE800{LX_DEVICE_TOSHIBA_E800, u"Toshiba e800 Expansion Pack", u"TOSEXVGA.DLL",
                               LX_OUTPUT_VGA,          LXReadiness::SystemReady,       kToshibaE800Modes,
                               &kToshibaE800Store,     kE800SampleSet.List()};

} // namespace

// The class adds no steps here: the base works from these facts, which are constants and outlive
// the adapter.
CLXToshibaE740::CLXToshibaE740(HINSTANCE instance) : CLXExternalAdapter(instance, kE740) {}

CLXToshibaE800::CLXToshibaE800(HINSTANCE instance) : CLXExternalAdapter(instance, kE800) {}
