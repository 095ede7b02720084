// The Icuiti M920 head-mounted display on its CompactFlash card.
#include "devices/adapters.h"

namespace {

// With a single sample the set has one record and two name slots, the second being the null that
// ends the names.
constexpr LXAdapterSample kSamples[] = {{u"Icuiti M920 640x480", 640, 480, 16}};
constexpr auto kSampleSet = LXMakeSamples(LX_DEVICE_ICUITI_M920, kSamples);

// The base constructor looks for this driver file in "\Windows", and its presence alone sets
// Present.
constexpr LXAdapterFacts kIcuiti{LX_DEVICE_ICUITI_M920,
                                 u"Icuiti M920 CF",
                                 u"SSD.DLL",
                                 LX_OUTPUT_VGA,
                                 LXReadiness::SystemReadyFor20Seconds,
                                 kIcuitiModes,
                                 &kIcuitiStore,
                                 kSampleSet.List()};

} // namespace

CLXIcuitiM920::CLXIcuitiM920(HINSTANCE instance) : CLXExternalAdapter(instance, kIcuiti) {}
