// The scale ratios the transfers can run, for the engine and for the configuration store, which
// refuses a zoom before it is stored rather than have the driver refuse it at the next start.
#pragma once

#include "config/configuration.h"

// Panel pixels per virtual pixel NUM / DEN on an axis whose panel side is TARGET pixels: both
// terms positive, and no virtual pixel wider or taller than the panel. Past that the view is a
// single pixel scaled far beyond the panel on every refresh.
constexpr bool LXRatioRuns(LONG num, LONG den, LONG target) {
    return num > 0 && den > 0 && target > 0 && LONGLONG(num) <= LONGLONG(den) * target;
}

// A configuration's zoom on that axis: 0 (1:1) and the codes take their ratios from the screen's
// and the panel's sides; any other value is a percentage.
constexpr bool LXZoomRuns(LONG zoom, LONG target) {
    return (zoom >= 0 && zoom <= LX_ZOOM_FIT_HEIGHT) || LXRatioRuns(zoom, 100, target);
}
