/*
 * Scans the modes once, keeping the best index so far and replacing it only for a strictly better
 * one.
 */
#include "applet/closest_mode.h"

namespace {

// Unsigned on purpose: the difference wraps, and its square is the same either way.
DWORD squared_distance(const LXVideoMode& mode, DWORD width, DWORD height) {
    // For width 800 and a mode 1024 wide, dx wraps to 2^32 - 224, whose square is still 50176.
    DWORD dx = width - mode.Width, dy = height - mode.Height;
    return dx * dx + dy * dy;
}

DWORD depth_distance(DWORD a, DWORD b) {
    return a > b ? a - b : b - a;
}

} // namespace

int LXClosestMode(const LXVideoMode* modes, DWORD count, DWORD width, DWORD height, DWORD bpp) {
    // Guarantees that modes[0] exists as the first best.
    if (!modes || count == 0) return -1;
    int best = 0;
    for (DWORD i = 1; i < count; ++i) {
        DWORD d = squared_distance(modes[i], width, height),
              best_d = squared_distance(modes[best], width, height);
        if (d < best_d ||
            (d == best_d && depth_distance(modes[i].Bpp, bpp) < depth_distance(modes[best].Bpp, bpp)))
            best = int(i);
    }
    return best;
}
