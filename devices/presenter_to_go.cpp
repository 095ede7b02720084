// The Margi Presenter-to-Go, CompactFlash and SD: one driver library, two registry keys.
#include "devices/adapters.h"

namespace {

// Both devices are detected by this one file, so when it is installed the catalogue lists the
// CompactFlash and the SD device alike.
constexpr LPCWSTR kDriverFile = u"PresenterToGo.DLL";

// The last number is the depth of the adapter's physical mode. The 1280x1024 sample has 8 there,
// while the record's own Bpp stays 16.
constexpr LXAdapterSample kCFSamples[] = {
    {u"Margi Presenter-to-Go CF 640x480", 640, 480, 16},
    {u"Margi Presenter-to-Go CF 800x600", 800, 600, 16},
    {u"Margi Presenter-to-Go CF 1024x768", 1024, 768, 16},
    {u"Margi Presenter-to-Go CF 1280x1024", 1280, 1024, 8},
};
// Here 1024x768 is already down to 8 bits, where the CompactFlash list still has 16.
constexpr LXAdapterSample kSDSamples[] = {
    {u"Margi Presenter-to-Go SD 640x480", 640, 480, 16},
    {u"Margi Presenter-to-Go SD 800x600", 800, 600, 16},
    {u"Margi Presenter-to-Go SD 1024x768", 1024, 768, 8},
    {u"Margi Presenter-to-Go SD 1280x1024", 1280, 1024, 8},
};
// Each card needs its own set, because the device id is written into the ExtDisplayDevice of each
// record.
constexpr auto kCFSampleSet = LXMakeSamples(LX_DEVICE_PRESENTERTOGO_CF, kCFSamples);
constexpr auto kSDSampleSet = LXMakeSamples(LX_DEVICE_PRESENTERTOGO_SD, kSDSamples);

constexpr LXAdapterFacts kCF{LX_DEVICE_PRESENTERTOGO_CF,
                             u"Margi Presenter-to-Go CompactFlash",
                             kDriverFile,
                             LX_OUTPUT_VGA,
                             LXReadiness::SystemReadyFor20Seconds,
                             kPresenterToGoModes,
                             &kPresenterToGoCFStore,
                             kCFSampleSet.List()};
// Shares the driver file and mode table with kCF; the store differs, so each card's mode is read
// and written separately.
constexpr LXAdapterFacts kSD{LX_DEVICE_PRESENTERTOGO_SD,
                             u"Margi Presenter-to-Go SD",
                             kDriverFile,
                             LX_OUTPUT_VGA,
                             LXReadiness::SystemReadyFor20Seconds,
                             kPresenterToGoModes,
                             &kPresenterToGoSDStore,
                             kSDSampleSet.List()};

} // namespace

CLXPresenterToGoCF::CLXPresenterToGoCF(HINSTANCE instance) : CLXExternalAdapter(instance, kCF) {}

CLXPresenterToGoSD::CLXPresenterToGoSD(HINSTANCE instance) : CLXExternalAdapter(instance, kSD) {}
