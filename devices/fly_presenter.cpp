// The LifeView FlyPresenter CompactFlash card, with VGA and television outputs.
#include "devices/adapters.h"

namespace {

// The samples start on VGA, which LXAdapterSampleRecord sets for each adapter sample, although
// this card also has the two television outputs.
constexpr LXAdapterSample kSamples[] = {
    {u"LifeView FlyPresenter 640x480", 640, 480, 16},
    {u"LifeView FlyPresenter 800x600", 800, 600, 16},
    {u"LifeView FlyPresenter 1024x768", 1024, 768, 16},
};
// Must stay at namespace scope: List() returns pointers into this object, and the facts below keep
// them for as long as the program runs.
constexpr auto kSampleSet = LXMakeSamples(LX_DEVICE_FLYPRESENTER, kSamples);

constexpr LXAdapterFacts kFlyPresenter{LX_DEVICE_FLYPRESENTER,
                                       u"LifeView FlyPresenter-CF",
                                       u"DDI_FlyPresenter.DLL",
                                       LX_OUTPUT_VGA | LX_OUTPUT_COMPOSITE | LX_OUTPUT_SVIDEO,
                                       LXReadiness::SystemReadyFor20Seconds,
                                       kFlyPresenterModes,
                                       &kFlyPresenterStore,
                                       kSampleSet.List()};

} // namespace

CLXFlyPresenter::CLXFlyPresenter(HINSTANCE instance) : CLXExternalAdapter(instance, kFlyPresenter) {}
