#include "devices/sample_configurations.h"

#include <ce/kernel.h>

namespace {

constexpr LONG kStretch = LX_ZOOM_STRETCH;

// clang-format off
// Every panel offers its three turns, named after the shape they give a portrait or a landscape
// panel; the screens larger than the panel come after them.
constexpr LXPanelSample kPortraitTurns[] = {
    {u"Landscape Right-Handed", 0, 0, 90, 0},
    {u"Landscape Left-Handed", 0, 0, 270, 0},
    {u"Upside Down", 0, 0, 180, 0},
};
constexpr LXPanelSample kLandscapeTurns[] = {
    {u"Portrait Right-Handed", 0, 0, 90, 0},
    {u"Portrait Left-Handed", 0, 0, 270, 0},
    {u"Upside Down", 0, 0, 180, 0},
};
constexpr LXPanelSample kQvgaPortrait[] = {
    {u"Landscape 640x480", 640, 480, 90, kStretch},
    {u"Landscape 800x600", 800, 600, 90, kStretch},
};
// A square panel runs the portrait panel's samples and a portrait screen of its own width.
constexpr LXPanelSample kSquare[] = {
    {u"Landscape 640x480", 640, 480, 90, kStretch},
    {u"Landscape 800x600", 800, 600, 90, kStretch},
    {u"Pocket PC 240x320", 240, 320, 0, 0},
};
constexpr LXPanelSample kVgaPortrait[] = {
    {u"Landscape 1280x960", 1280, 960, 90, kStretch},
};
constexpr LXPanelSample kQvgaWide[] = {
    {u"Landscape 640x480", 640, 480, 0, kStretch},
    {u"Landscape 800x600", 800, 600, 0, kStretch},
};
constexpr LXPanelSample kVgaLandscape[] = {
    {u"Landscape 1280x960", 1280, 960, 0, kStretch},
};
constexpr LXPanelSample kSvgaLandscape[] = {
    {u"Landscape 1600x1200", 1600, 1200, 0, kStretch},
};
// clang-format on

// TURNS, then SCREENS.
template <size_t N, size_t M>
constexpr LXSampleSet<N + M> panel_set(const LXPanelSample (&turns)[N], const LXPanelSample (&screens)[M]) {
    LXSampleSet<N + M> set{};
    for (size_t i = 0; i < N + M; ++i) {
        const LXPanelSample& sample = i < N ? turns[i] : screens[i - N];
        set.Names[i] = sample.Name;
        set.Records[i] = LXPanelSampleRecord(sample);
    }
    return set;
}

constexpr auto kQvgaPortraitSet = panel_set(kPortraitTurns, kQvgaPortrait);
constexpr auto kSquareSet = panel_set(kPortraitTurns, kSquare);
constexpr auto kVgaPortraitSet = panel_set(kPortraitTurns, kVgaPortrait);
constexpr auto kQvgaWideSet = panel_set(kLandscapeTurns, kQvgaWide);
constexpr auto kVgaLandscapeSet = panel_set(kLandscapeTurns, kVgaLandscape);
constexpr auto kSvgaLandscapeSet = panel_set(kLandscapeTurns, kSvgaLandscape);
constexpr auto kAnyOtherSet = LXMakeSamples(kLandscapeTurns);

struct PanelEntry {
    DWORD width;
    DWORD height;
    LXSampleList samples;
};
// Width comes before height: 480x640 and 640x480 are different panels with different lists.
constexpr PanelEntry kPanels[] = {
    {240, 320, kQvgaPortraitSet.List()}, {240, 240, kSquareSet.List()},
    {480, 640, kVgaPortraitSet.List()},  {640, 240, kQvgaWideSet.List()},
    {640, 480, kVgaLandscapeSet.List()}, {800, 600, kSvgaLandscapeSet.List()},
};

} // namespace

DWORD LXGetSampleList(const LXSampleList& list, LPCWSTR** names, LXConfiguration** records) {
    if (!names || !records) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // An empty list, such as the Intel 2700G base's, gives 0 without setting an error, and both
    // out pointers stay untouched.
    if (list.Count == 0) return 0;
    // The slot hands out writable pointers; the lists are constant and callers only read them.
    *names = const_cast<LPCWSTR*>(list.Names);
    *records = const_cast<LXConfiguration*>(list.Records);
    return list.Count;
}

LXSampleList LXPanelSamples(DWORD width, DWORD height) {
    // Both sides must match exactly: 320x240 is not taken for a turned 240x320 and gets the three
    // rotations.
    for (const auto& p : kPanels)
        if (p.width == width && p.height == height) return p.samples;
    return kAnyOtherSet.List();
}
