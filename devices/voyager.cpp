// The Colorgraphic Voyager VGA CompactFlash card, with VGA and television outputs.
#include "devices/adapters.h"

namespace {

// The largest sample has the lowest depth: 1024x768 at 8 bits takes 786,432 bytes a frame, 800x600
// at 16 bits 960,000.
constexpr LXAdapterSample kSamples[] = {
    {u"Colorgraphic Voyager CF 640x480", 640, 480, 16},
    {u"Colorgraphic Voyager CF 800x600", 800, 600, 16},
    {u"Colorgraphic Voyager CF 1024x768", 1024, 768, 8},
};
// Must be constexpr and stand before kVoyager, whose constant initializer calls List() on it.
constexpr auto kSampleSet = LXMakeSamples(LX_DEVICE_VOYAGER, kSamples);

constexpr LXAdapterFacts kVoyager{LX_DEVICE_VOYAGER,
                                  u"Colorgraphic Voyager VGA CF",
                                  u"PCARDVGA.DLL",
                                  LX_OUTPUT_VGA | LX_OUTPUT_COMPOSITE | LX_OUTPUT_SVIDEO,
                                  LXReadiness::SystemReadyFor20Seconds,
                                  kVoyagerModes,
                                  &kVoyagerStore,
                                  kSampleSet.List()};

} // namespace

// All that sets this card apart here is in kVoyager; the base constructor receives it.
CLXVoyagerVGA::CLXVoyagerVGA(HINSTANCE instance) : CLXExternalAdapter(instance, kVoyager) {}
