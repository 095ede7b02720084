// GetSystemMetrics: the screen's size from the display, the sizes of window parts from a table
// at 96 logical pixels per inch, scaled to the display's.
#include "gdi_state.h"
#include "window_frame.h"

#include <ce/metrics.h>

namespace {

constexpr int kBaseLogPixels = 96;

// The Pocket PC's bars are 26 pixels high at 96 logical pixels per inch.
struct ScaledMetric {
    int index;
    int at_base; // pixels at kBaseLogPixels
    bool vertical;
};
constexpr ScaledMetric kScaledMetrics[] = {
    {SM_CYCAPTION, 26, true}, {SM_CXBORDER, 1, false}, {SM_CYBORDER, 1, true},   {SM_CXDLGFRAME, 3, false},
    {SM_CYDLGFRAME, 3, true}, {SM_CXICON, 32, false},  {SM_CYICON, 32, true},    {SM_CYMENU, 26, true},
    {SM_CXEDGE, 2, false},    {SM_CYEDGE, 2, true},    {SM_CXSMICON, 16, false}, {SM_CYSMICON, 16, true},
};

} // namespace

CEAPI int GetSystemMetrics(int index) {
    gwes::GdiLock lock;
    const gwes::Display* display = gwes::current_display();
    if (!display) return 0;
    if (index == SM_CXSCREEN) return int(display->width());
    if (index == SM_CYSCREEN) return int(display->height());
    // The scroll bars' sizes come from the registry at boot (scaled defaults without it).
    if (index == SM_CXVSCROLL) return gwes::frame_sizes().vscroll;
    if (index == SM_CYHSCROLL) return gwes::frame_sizes().hscroll;
    const GDIINFO& info = display->gdi_info();
    for (const ScaledMetric& m : kScaledMetrics) {
        if (m.index != index) continue;
        ULONG log_pixels = m.vertical ? info.ulLogPixelsY : info.ulLogPixelsX;
        if (log_pixels == 0) log_pixels = kBaseLogPixels;
        return int(ULONG(m.at_base) * log_pixels / kBaseLogPixels);
    }
    return 0;
}
